/*
 * Gives the pieces their shared access to the block and their highlight painting; the brush is
 * built anew on each call, so a changed style shows at the next paint.
 */
#include "LumBubbleLinePiece.h"

#include "LumUiBase.h"

#include <QColor>
#include <QPainter>
#include <QRect>

std::shared_ptr<ILumBubbleBlock> LumBubbleLinePiece::lockedBlock() const
{
    return block().lock();
}

QBrush LumBubbleLinePiece::selectionBrush()
{
    const QColor colour(QString::fromUtf8(getStyleString("msg_bubble_selection_color").c_str()));
    return QBrush(colour, Qt::SolidPattern);
}

void LumBubbleLinePiece::fillSelection(QPainter* painter, const QRect& rect, const QBrush& brush)
{
    painter->setBrush(brush);
    painter->fillRect(rect, brush);
}
