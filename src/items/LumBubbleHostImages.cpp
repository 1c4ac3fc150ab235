#include "LumBubbleHostImages.h"

#include <QFileInfo>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {

// A theme has a handful of images; past this many the tables start afresh
// (the style objects keep the plain images they hold).
constexpr int KnownImageLimit = 256;

struct Known {
    QString path;
    // Index factor - 2: the dense file for that factor, null when there is
    // none; `looked` says which were looked for.
    QPixmap dense[LumBubbleHostImages::MaxFactor - 1];
    bool looked[LumBubbleHostImages::MaxFactor - 1] = {};
};

// By the plain pixmap's cache key: pixmaps the style objects copy share it.
QHash<qint64, Known>& known()
{
    static QHash<qint64, Known> images;
    return images;
}

const QPixmap& denseFile(Known& image, int factor)
{
    const int index = factor - 2;
    if (!image.looked[index]) {
        image.looked[index] = true;
        const QString path = LumBubbleHostImages::densePath(image.path, factor);
        if (QFileInfo::exists(path)) {
            QPixmap dense(path);
            if (!dense.isNull())
                dense.setDevicePixelRatio(factor);
            image.dense[index] = dense;
        }
    }
    return image.dense[index];
}

} // namespace

QPixmap LumBubbleHostImages::load(const QString& path)
{
    const QPixmap plain(path);
    if (plain.isNull() || path.isEmpty())
        return plain;
    QHash<qint64, Known>& images = known();
    if (images.size() >= KnownImageLimit && !images.contains(plain.cacheKey()))
        images.clear();
    images[plain.cacheKey()].path = path;
    return plain;
}

QPixmap LumBubbleHostImages::forRatio(const QPixmap& plain, qreal ratio)
{
    if (ratio <= 1.0 || plain.isNull())
        return plain;
    QHash<qint64, Known>& images = known();
    const auto found = images.find(plain.cacheKey());
    if (found == images.end())
        return plain;
    // As Qt picks its @Nx files: the ratio rounded up, else the next smaller.
    for (int factor = std::min(qCeil(ratio), int(MaxFactor)); factor >= 2; --factor) {
        const QPixmap& dense = denseFile(*found, factor);
        if (!dense.isNull())
            return dense;
    }
    return plain;
}

QPixmap LumBubbleHostImages::forPainter(const QPixmap& plain, const QPainter* painter)
{
    const QPaintDevice* device = painter ? painter->device() : nullptr;
    return forRatio(plain, device ? device->devicePixelRatioF() : 1.0);
}

QString LumBubbleHostImages::densePath(const QString& path, int factor)
{
    const int nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart)
        dot = path.size();
    QString dense = path;
    dense.insert(dot, QStringLiteral("@%1x").arg(factor));
    return dense;
}

void LumBubbleHostImages::clear()
{
    known().clear();
}
