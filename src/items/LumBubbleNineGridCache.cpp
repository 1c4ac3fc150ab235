/*
 * Draws a picture stretched between fixed borders and spares the host's drawing where the result
 * would have the same pixels. draw() first asks whether the target falls on whole device pixels;
 * if so, a one-colour centre is filled directly and only the border ring goes through the host.
 * Other pictures are drawn by the host the first time a size is seen and copied from a kept pixmap
 * after the second. Whatever does not qualify goes straight to the host. The kept pixmaps, the
 * sizes seen and the analysed centres live in one process-wide State.
 */
#include "LumBubbleNineGridCache.h"

#include "LumBubbleHostImages.h"
#include "LumUiBase.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QSet>
#include <QTransform>

#include <cmath>
#include <iterator>
#include <limits>

namespace {

// Pictures analysed for a plain centre; a theme has a handful.
constexpr int AnalysedPictureLimit = 64;
// Sizes seen once, waiting for a second draw before they are kept.
constexpr int RecordedSizeLimit = 4096;
constexpr int OpaqueAlpha = 255;

// Whatever can change the pixels of a kept copy. The target's position is left out, so equal
// bubbles at different places share one copy.
struct SizeKey {
    // QPixmap::cacheKey(), which changes when the pixmap is altered; copies of the old contents
    // are then no longer found and age out of the cache.
    qint64 picture;
    int width;
    int height;
    qreal ratio;
    QMargins border;
    int hints;

    bool operator==(const SizeKey& o) const
    {
        return picture == o.picture && width == o.width && height == o.height && ratio == o.ratio
               && border == o.border && hints == o.hints;
    }
};

uint hashOf(const QMargins& m, uint seed)
{
    const int sides[] = {m.left(), m.top(), m.right(), m.bottom()};
    return qHashRange(std::begin(sides), std::end(sides), seed);
}

uint qHash(const SizeKey& k, uint seed = 0)
{
    const qint64 parts[] = {k.picture, k.width, k.height, k.hints};
    // The :: is needed: inside this namespace the qHash functions declared here hide Qt's global
    // ones.
    return hashOf(k.border, qHashRange(std::begin(parts), std::end(parts), ::qHash(k.ratio, seed)));
}

// The border belongs to the key because it decides which part of the picture is the centre; the
// target's size does not matter to the colour.
struct PictureKey {
    qint64 picture;
    QMargins border;

    bool operator==(const PictureKey& o) const { return picture == o.picture && border == o.border; }
};

uint qHash(const PictureKey& k, uint seed = 0)
{
    return hashOf(k.border, ::qHash(k.picture, seed));
}

// The centre's colour when it is one opaque colour.
struct Centre {
    bool plain = false;
    // Has a meaning only while plain is true.
    QRgb colour = 0;
};

struct State {
    // Owns its pixmaps and drops the least recently used ones when their cost, counted in bytes,
    // exceeds the limit.
    QCache<SizeKey, QPixmap> kept;
    QSet<SizeKey> recorded;
    QHash<PictureKey, Centre> centres;
    LumBubbleNineGridCache::Way lastWay = LumBubbleNineGridCache::Direct;
    bool enabled = true;

    State()
    {
        kept.setMaxCost(int(LumBubbleNineGridCache::DefaultByteLimit));
        // Kept pixmaps go with the application, not after it.
        qAddPostRoutine(LumBubbleNineGridCache::clear);
    }
};

State& state()
{
    static State s;
    return s;
}

bool whole(qreal v)
{
    // The finite test is needed because an infinity equals its own floor.
    return std::isfinite(v) && std::floor(v) == v;
}

// The device's pixel ratio when the painter puts `target` on whole device
// pixels without any effect that a copy made elsewhere would not have: then
// the host draws the same pixels into a pixmap of the target's size as into
// the painter. Zero when it does not.
qreal wholePixelRatio(const QPainter* painter, const QRectF& target)
{
    // Activity is tested first, since an inactive painter has no device or engine to ask.
    if (!painter->isActive() || !painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster)
        return 0;
    if (painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return 0;
    const QPaintDevice* device = painter->device();
    if (!device)
        return 0;
    const qreal ratio = device->devicePixelRatioF();
    const QTransform world = painter->worldTransform();
    // Moving by whole units is harmless, but a scaled or rotated painter would resample a kept
    // copy instead of drawing the picture afresh.
    if (world.type() > QTransform::TxTranslate || !whole(world.dx()) || !whole(world.dy()))
        return 0;
    if (!whole(target.left()) || !whole(target.top()) || !whole(target.width()) || !whole(target.height())
        || target.width() <= 0 || target.height() <= 0)
        return 0;
    const QTransform toDevice = painter->deviceTransform();
    // The device transform also holds the window and viewport mapping, which the world transform
    // does not show; any scale in it beyond the device's own ratio is refused here.
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio || toDevice.m22() != ratio)
        return 0;
    const QPointF origin = toDevice.map(target.topLeft());
    // At ratio 1.5 a target 40 wide covers 60 pixels and passes, while one 41 wide would end at
    // 61.5 and is refused.
    if (!whole(origin.x()) || !whole(origin.y()) || !whole(target.width() * ratio)
        || !whole(target.height() * ratio))
        return 0;
    return ratio;
}

Centre analyse(const QPixmap& picture, const QMargins& border)
{
    Centre centre;
    const qreal ratio = picture.devicePixelRatioF();
    const QSize logical(int(picture.width() / ratio), int(picture.height() / ratio));
    // Borders that fill the picture leave a centre the host would shrink
    // them for; only a centre that the borders leave alone is analysed.
    if (border.left() < 0 || border.top() < 0 || border.right() < 0 || border.bottom() < 0
        || border.left() + border.right() >= logical.width() || border.top() + border.bottom() >= logical.height())
        return centre;
    // Borders are in logical units, the scan in pixels: 60 pixels at ratio 2 with borders of 10 on
    // both sides leave columns 20 to 39.
    const QRect inner = picture.rect().adjusted(int(std::lround(border.left() * ratio)),
                                                int(std::lround(border.top() * ratio)),
                                                -int(std::lround(border.right() * ratio)),
                                                -int(std::lround(border.bottom() * ratio)));
    if (inner.isEmpty())
        return centre;
    // In this format a row can be read directly as QRgb values, with the alpha not multiplied into
    // the colours.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb first = image.pixel(inner.topLeft());
    // Testing one pixel's alpha is enough, as the loop below demands that the others equal it.
    if (qAlpha(first) != OpaqueAlpha)
        return centre;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = inner.left(); x <= inner.right(); ++x) {
            if (row[x] != first)
                return centre;
        }
    }
    centre.plain = true;
    centre.colour = first;
    return centre;
}

const Centre& centreOf(const QPixmap& picture, const QMargins& border)
{
    QHash<PictureKey, Centre>& centres = state().centres;
    const PictureKey key{picture.cacheKey(), border};
    auto found = centres.find(key);
    if (found != centres.end())
        return *found;
    // Emptying the whole table also ends references returned earlier, so a result must be used
    // before the next call.
    if (centres.size() >= AnalysedPictureLimit)
        centres.clear();
    // A centre that is not plain is remembered too, which saves scanning a patterned picture at
    // every draw.
    return *centres.insert(key, analyse(picture, border));
}

void drawHost(QPainter* painter, const QPixmap& picture, const QRectF& target, const QMargins& border)
{
    drawNineGridPixmap(painter, picture, target, border.left(), border.top(), border.right(), border.bottom());
}

// Returns false before anything is painted, so the caller can go on to another way.
bool drawSolidCentre(QPainter* painter, const QPixmap& picture, const QRectF& target, const QMargins& border)
{
    // Loses nothing: wholePixelRatio() has already required whole coordinates.
    const QRect area = target.toRect();
    // A target no larger than its borders has them shrunk by the host.
    if (area.width() <= border.left() + border.right() || area.height() <= border.top() + border.bottom())
        return false;
    const Centre& centre = centreOf(picture, border);
    if (!centre.plain)
        return false;
    // A target of 100 by 40 with borders of 10 at the sides and 8 above and below leaves 80 by 24
    // to fill.
    const QRect inner = area.marginsRemoved(border);
    painter->save();
    // Intersecting keeps the caller's own clip in force, so a partial repaint stays within its
    // region.
    painter->setClipRegion(QRegion(area).subtracted(QRegion(inner)), Qt::IntersectClip);
    drawHost(painter, picture, target, border);
    painter->restore();
    // Must follow restore(): the ring's clip leaves out exactly this rectangle.
    painter->fillRect(inner, QColor(centre.colour));
    return true;
}

// Returns true once the picture is on the painter, whether copied or drawn by the host; false
// means nothing was painted.
bool drawKept(QPainter* painter, const QPixmap& picture, const QRectF& target, const QMargins& border, qreal ratio)
{
    State& s = state();
    const SizeKey key{picture.cacheKey(), int(target.width()), int(target.height()), ratio, border,
                      int(painter->renderHints())};
    if (const QPixmap* kept = s.kept.object(key)) {
        painter->drawPixmap(target.topLeft(), *kept);
        s.lastWay = LumBubbleNineGridCache::Kept;
        return true;
    }
    // A size drawn once is often never drawn again (a page scrolled past):
    // keeping it would cost a pixmap and a copy for nothing.
    if (!s.recorded.contains(key)) {
        // After this, sizes not yet kept need two more draws again; pixmaps already kept are not
        // affected.
        if (s.recorded.size() >= RecordedSizeLimit)
            s.recorded.clear();
        s.recorded.insert(key);
        drawHost(painter, picture, target, border);
        s.lastWay = LumBubbleNineGridCache::Recorded;
        return true;
    }
    const QSize pixels(int(target.width() * ratio), int(target.height() * ratio));
    // A target of 200 by 60 at ratio 2 takes 400 * 120 * 4 = 192000 bytes. The first factor is
    // widened so that the product cannot overflow an int.
    const qint64 bytes = qint64(pixels.width()) * pixels.height() * 4;
    // QCache deletes at once an object dearer than its whole limit, so such a copy is not made.
    // With a limit of 0 none is.
    if (bytes > s.kept.maxCost())
        return false;
    auto* kept = new QPixmap(pixels);
    // Set before painting, so that the host draws in logical units as it does on the real device.
    kept->setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, and what the picture leaves transparent must stay so
    // in the copy.
    kept->fill(Qt::transparent);
    {
        // The block ends this painter before the pixmap is used as a source below.
        QPainter onKept(kept);
        onKept.setRenderHints(painter->renderHints());
        drawHost(&onKept, picture, QRectF(QPointF(0, 0), target.size()), border);
    }
    // Drawn before the insertion, which hands the pixmap over to the cache.
    painter->drawPixmap(target.topLeft(), *kept);
    // Should the copy be dropped later, the size must again be seen twice before it is kept.
    s.recorded.remove(key);
    s.kept.insert(key, kept, int(bytes));
    s.lastWay = LumBubbleNineGridCache::Kept;
    return true;
}

} // namespace

void LumBubbleNineGridCache::draw(QPainter* painter, const QPixmap& plain, const QRectF& target,
                                  const QMargins& border)
{
    // A dense screen gets the picture's @2x or @3x file where the host has one.
    const QPixmap picture = LumBubbleHostImages::forPainter(plain, painter);
    State& s = state();
    // Set ahead of the attempts, so that each path ending in the host's plain drawing reports
    // Direct.
    s.lastWay = Direct;
    if (s.enabled && painter && !picture.isNull()) {
        if (const qreal ratio = wholePixelRatio(painter, target)) {
            // Tried first because it needs no pixmap per size: a bubble growing line by line would
            // otherwise record a new size each time.
            if (drawSolidCentre(painter, picture, target, border)) {
                s.lastWay = SolidCentre;
                return;
            }
            if (drawKept(painter, picture, target, border, ratio))
                return;
        }
    }
    drawHost(painter, picture, target, border);
}

LumBubbleNineGridCache::Way LumBubbleNineGridCache::lastWay()
{
    return state().lastWay;
}

qint64 LumBubbleNineGridCache::keptBytes()
{
    return state().kept.totalCost();
}

qint64 LumBubbleNineGridCache::byteLimit()
{
    return state().kept.maxCost();
}

void LumBubbleNineGridCache::setByteLimit(qint64 bytes)
{
    // QCache counts in int, so a negative limit becomes 0 and one above 2147483647 is cut to that.
    // A lower limit drops surplus pixmaps at once.
    const qint64 limit = qBound<qint64>(0, bytes, std::numeric_limits<int>::max());
    state().kept.setMaxCost(int(limit));
}

bool LumBubbleNineGridCache::isEnabled()
{
    return state().enabled;
}

void LumBubbleNineGridCache::setEnabled(bool on)
{
    // Turning it off only bypasses the caches; what they hold stays until clear() and serves again
    // once turned on.
    state().enabled = on;
}

void LumBubbleNineGridCache::clear()
{
    // The byte limit, the switch and the last way are left as they are; drawing may go on
    // afterwards and fills the caches anew.
    State& s = state();
    s.kept.clear();
    s.recorded.clear();
    s.centres.clear();
}
