/*
 * Decodes image files under a pixel limit and works out the sizes at which images are shown.
 * load(), loadForSize() and decodeWhole() all go through decode(), which checks the size in the
 * header before it reads any pixels. Only load() uses the table of shared images, which has no
 * lock, so calls to load() must not overlap on different threads. The sizing functions work on
 * numbers alone, so a layout can settle a size before anything is decoded.
 */
#include "LumBubbleBlockImage.h"

#include "LumBubbleFileStamp.h"
#include "LumBubbleImageFile.h"

#include <QHash>
#include <QImageReader>

#include <algorithm>

namespace {

// Past this many files the table of shared images starts afresh; blocks keep
// the images they have.
constexpr int SharedImageLimit = 64;

struct SharedImage {
    LumBubbleFileStamp stamp;
    // Part of the match in load(): a file accepted under one limit may have to be refused under a
    // smaller one.
    qint64 maxPixels = 0;
    QImage image;
};

QHash<QString, SharedImage>& sharedImages()
{
    static QHash<QString, SharedImage> images;
    return images;
}

} // namespace

QImage LumBubbleBlockImage::load(const QString& path, qint64 maxPixels)
{
    // Taken before decoding: if the file changes during the read, the entry carries the old stamp
    // and the next call decodes again.
    const LumBubbleFileStamp stamp = LumBubbleFileStamp::of(path);
    if (!stamp.exists())
        return decode(path, maxPixels, QSize());
    QHash<QString, SharedImage>& images = sharedImages();
    const auto found = images.constFind(path);
    if (found != images.constEnd() && found->stamp == stamp && found->maxPixels == maxPixels)
        return found->image;

    const QImage image = decode(path, maxPixels, QSize());
    // A failed decode has 0 bytes and passes, so the failure is remembered too, until the stamp or
    // the limit differs. A 512 x 512 image of 32-bit pixels is exactly at the limit and is still
    // shared.
    if (image.sizeInBytes() > SharedBytesLimit)
        return image;
    // Replacing the entry of a known path does not grow the table, so only a new path can empty
    // it.
    if (images.size() >= SharedImageLimit && !images.contains(path))
        images.clear();
    SharedImage& entry = images[path];
    entry.stamp = stamp;
    entry.maxPixels = maxPixels;
    entry.image = image;
    return image;
}

QImage LumBubbleBlockImage::loadForSize(const QString& path, const QSize& shown, qint64 maxPixels)
{
    return decode(path, maxPixels, shown);
}

QImage LumBubbleBlockImage::decodeWhole(const QString& path, qint64 maxPixels)
{
    return decode(path, maxPixels, QSize());
}

QSize LumBubbleBlockImage::announcedSize(const QString& path, qint64 maxPixels)
{
    LumBubbleImageFile file(path);
    if (!file.openRegular())
        return QSize(0, 0);
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize announced = reader.size();
    if (!announced.isValid())
        return QSize();
    if (!withinLimit(announced, maxPixels))
        return QSize(0, 0);
    // The header gives the size as stored; the turn upright comes after.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    // The Rotate90 bit is also set for the 270 degree turn and the mirrored quarter turns, so
    // every turn that swaps the sides is caught.
    return turned ? announced.transposed() : announced;
}

QImage LumBubbleBlockImage::decode(const QString& path, qint64 maxPixels, const QSize& shown)
{
    LumBubbleImageFile file(path);
    if (!file.openRegular())
        return QImage();
    QImageReader reader(&file);
    // Cameras store a photo as the sensor saw it and say in its metadata
    // which way is up.
    reader.setAutoTransform(true);
    // Ask the header first: decoding allocates the whole image before a single
    // row is read.
    const QSize announced = reader.size();
    // With the default limit of 67,108,864, a header of 10000 x 8000 (80,000,000 pixels) is
    // refused here.
    if (announced.isValid() && !withinLimit(announced, maxPixels))
        return QImage();
    if (!shown.isEmpty() && announced.isValid() && !withinLimit(announced, WholeDecodeLimit)
        && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The reduction comes before the turn upright.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        // The reader scales the pixels as stored, while `shown` is upright: a turned photo to be
        // shown at 300 x 400 is asked for at 400 x 300.
        reader.setScaledSize(turned ? shown.transposed() : shown);
    }

    QImage image;
    if (!reader.read(&image))
        return QImage();
    // Formats that cannot tell their size up front are checked once decoded.
    if (!announced.isValid() && !withinLimit(image.size(), maxPixels))
        return QImage();
    return image;
}

QImage LumBubbleBlockImage::scaledForLine(const QImage& image, int maxWidth, Qt::TransformationMode scaling)
{
    if (image.isNull())
        return image;
    // The box is as high as the image itself, so only the width can shrink it: 800 x 600 at a
    // limit of 400 gives 400 x 300, and 200 x 100 stays as it is.
    const int targetWidth = std::min(image.width(), maxWidth);
    return image.scaled(targetWidth, image.height(), Qt::KeepAspectRatio, scaling);
}

QSize LumBubbleBlockImage::scaledSizeForLine(const QSize& size, int maxWidth)
{
    if (size.isEmpty())
        return QSize(0, 0);
    const int targetWidth = std::min(size.width(), maxWidth);
    if (targetWidth <= 0)
        return QSize(0, 0);
    const QSize scaled = size.scaled(targetWidth, size.height(), Qt::KeepAspectRatio);
    // Whole-number scaling can reach 0: 1000 x 2 at a limit of 100 gives a height of 0, raised to
    // 1.
    return QSize(std::max(scaled.width(), 1), std::max(scaled.height(), 1));
}

QSize LumBubbleBlockImage::scaledSizeWithin(const QSize& size, int maxWidth, int maxHeight)
{
    const QSize shown = scaledSizeForLine(size, maxWidth);
    if (maxHeight <= 0 || shown.height() <= maxHeight)
        return shown;
    // Starts again from the original size, which avoids rounding twice: 1000 x 500 within 400 x
    // 100 is first 400 x 200, then 200 x 100.
    const QSize lower = size.scaled(shown.width(), maxHeight, Qt::KeepAspectRatio);
    return QSize(std::max(lower.width(), 1), std::max(lower.height(), 1));
}

QImage LumBubbleBlockImage::scaledToShown(const QImage& whole, const QSize& shown, Qt::TransformationMode scaling)
{
    // Rounding can make the two ways differ by a pixel: 1000 x 333 held to a height of 100 is 300
    // x 100, but a width of 300 alone gives 300 x 99, so that image is scaled to the exact size.
    if (whole.isNull() || shown.isEmpty() || scaledSizeForLine(whole.size(), shown.width()) == shown)
        return scaledForLine(whole, shown.width(), scaling);
    return whole.scaled(shown, Qt::IgnoreAspectRatio, scaling);
}

bool LumBubbleBlockImage::withinLimit(const QSize& size, qint64 maxPixels)
{
    // Two negative sides would multiply to a positive count and pass.
    if (size.width() < 0 || size.height() < 0)
        return false;
    return qint64(size.width()) * qint64(size.height()) <= maxPixels;
}
