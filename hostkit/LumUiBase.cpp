#include "LumUiBase.h"

#include <QPainter>
#include <QPixmap>

void drawNineGridPixmap(QPainter* painter, const QPixmap& pixmap, const QRectF& target, int, int, int, int)
{
    if (!pixmap.isNull())
        painter->drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

QPixmap convertImgWithRoundCorner(const QPixmap& pixmap, int)
{
    return pixmap;
}
