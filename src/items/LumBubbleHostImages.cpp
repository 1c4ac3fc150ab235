#include "LumBubbleHostImages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace {

struct Known {
    QString path;
    // When it was last loaded or drawn, in calls.
    quint64 used = 0;
    // Index factor - 2: the dense file for that factor, null when there is
    // none; `looked` says which were looked for.
    QPixmap dense[LumBubbleHostImages::MaxFactor - 1];
    bool looked[LumBubbleHostImages::MaxFactor - 1] = {};
};

struct Table {
    // By the plain pixmap's cache key: pixmaps the style objects copy share it.
    QHash<qint64, Known> images;
    quint64 calls = 0;

    Table()
    {
        // Pixmaps go with the application, not after it.
        if (QCoreApplication::instance())
            qAddPostRoutine(LumBubbleHostImages::clear);
    }
};

Table& table()
{
    static Table t;
    return t;
}

// Keeps the half drawn most recently: the style objects' images are drawn
// at every paint.
void trim(Table& t)
{
    std::vector<quint64> uses;
    uses.reserve(size_t(t.images.size()));
    for (const Known& k : qAsConst(t.images))
        uses.push_back(k.used);
    auto middle = uses.begin() + uses.size() / 2;
    std::nth_element(uses.begin(), middle, uses.end());
    const quint64 oldestKept = *middle;
    for (auto it = t.images.begin(); it != t.images.end();) {
        if (it->used < oldestKept)
            it = t.images.erase(it);
        else
            ++it;
    }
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
    Table& t = table();
    if (t.images.size() >= LumBubbleHostImages::KnownImageLimit && !t.images.contains(plain.cacheKey()))
        trim(t);
    Known& image = t.images[plain.cacheKey()];
    image.path = path;
    image.used = ++t.calls;
    return plain;
}

QPixmap LumBubbleHostImages::forRatio(const QPixmap& plain, qreal ratio)
{
    if (ratio <= 1.0 || plain.isNull())
        return plain;
    Table& t = table();
    const auto found = t.images.find(plain.cacheKey());
    if (found == t.images.end())
        return plain;
    found->used = ++t.calls;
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
    table().images.clear();
}
