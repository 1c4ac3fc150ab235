#include "LumUiBase.h"

#include <QImage>
#include <QMargins>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace {

// Shrinks two opposite borders in proportion when together they exceed
// `room`, so that their strips meet instead of overlapping.
void fitBorders(int* first, int* second, int room)
{
    *first = std::max(*first, 0);
    *second = std::max(*second, 0);
    room = std::max(room, 0);
    const qint64 sum = qint64(*first) + *second;
    if (sum <= room)
        return;
    // Round to nearest, the first border winning a tie.
    *first = int((qint64(*first) * room + sum / 2) / sum);
    *second = room - *first;
}

int devicePixels(int logical, qreal ratio)
{
    return int(std::lround(logical * ratio));
}

} // namespace

void drawNineGridPixmap(QPainter* painter, const QPixmap& pixmap, const QRectF& target, int left, int top, int right,
                        int bottom)
{
    if (!painter || !painter->isActive() || pixmap.isNull())
        return;

    // Round the edges, not the size, so that neighbouring targets still meet.
    const int x0 = int(std::lround(target.left()));
    const int y0 = int(std::lround(target.top()));
    const int width = int(std::lround(target.left() + target.width())) - x0;
    const int height = int(std::lround(target.top() + target.height())) - y0;
    if (width <= 0 || height <= 0)
        return;

    // Borders are in the picture's logical pixels. Each axis keeps at least one
    // pixel of the picture for its centre strip, so every stretched part has
    // something to stretch.
    const qreal ratio = pixmap.devicePixelRatioF();
    const int imageWidth = int(pixmap.width() / ratio);
    const int imageHeight = int(pixmap.height() / ratio);
    fitBorders(&left, &right, imageWidth - 1);
    fitBorders(&top, &bottom, imageHeight - 1);
    const QMargins source(devicePixels(left, ratio), devicePixels(top, ratio), devicePixels(right, ratio),
                          devicePixels(bottom, ratio));

    // A target smaller than the borders gets proportionally smaller corners.
    fitBorders(&left, &right, width);
    fitBorders(&top, &bottom, height);
    const QMargins targetMargins(left, top, right, bottom);

    qDrawBorderPixmap(painter, QRect(x0, y0, width, height), targetMargins, pixmap, pixmap.rect(), source);
}

QPixmap convertImgWithRoundCorner(const QPixmap& pixmap, int radius)
{
    if (pixmap.isNull())
        return QPixmap();

    QImage rounded(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    rounded.setDevicePixelRatio(pixmap.devicePixelRatioF());
    rounded.fill(Qt::transparent);

    const QSizeF size = QSizeF(pixmap.size()) / pixmap.devicePixelRatioF();
    const qreal r = std::clamp<qreal>(radius, 0, std::min(size.width(), size.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), size), r, r);

    // A clip path is not antialiased by the raster engine, so the shape is
    // painted as an antialiased mask and the picture is kept only inside it.
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawPixmap(QPointF(0, 0), pixmap);
    painter.end();

    // Keep the alpha channel even when nothing was cut off (radius 0), so the
    // result always has the same kind of pixels.
    return QPixmap::fromImage(rounded, Qt::NoOpaqueDetection);
}
