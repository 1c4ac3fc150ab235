#include "LumBubbleBlockImage.h"

#include <QImageReader>

#include <algorithm>

QImage LumBubbleBlockImage::load(const QString& path, qint64 maxPixels)
{
    QImageReader reader(path);
    // Ask the header first: decoding allocates the whole image before a single
    // row is read.
    const QSize announced = reader.size();
    if (announced.isValid() && !withinLimit(announced, maxPixels))
        return QImage();

    QImage image;
    if (!reader.read(&image))
        return QImage();
    // Formats that cannot tell their size up front are checked once decoded.
    if (!announced.isValid() && !withinLimit(image.size(), maxPixels))
        return QImage();
    return image;
}

QImage LumBubbleBlockImage::scaledForLine(const QImage& image, int maxWidth)
{
    if (image.isNull())
        return image;
    const int targetWidth = std::min(image.width(), maxWidth);
    return image.scaled(targetWidth, image.height(), Qt::KeepAspectRatio, Qt::FastTransformation);
}

bool LumBubbleBlockImage::withinLimit(const QSize& size, qint64 maxPixels)
{
    if (size.width() < 0 || size.height() < 0)
        return false;
    return qint64(size.width()) * qint64(size.height()) <= maxPixels;
}
