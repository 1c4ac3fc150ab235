/*
 * Stands in a line as a movable rectangle and forwards selection, hiding and word picks to its
 * block. It holds the block weakly, so each forwarded call first locks it and does nothing once
 * the block is gone.
 */
#include "FixedPiece.h"

#include "FixedBlock.h"

#include <QPainter>

FixedPiece::FixedPiece(const QSize& size, std::shared_ptr<ILumBubbleBlock> block)
    : area(QPoint(0, 0), size)
    , owner(block)
{
}

int FixedPiece::height() const
{
    return area.height();
}

int FixedPiece::width() const
{
    return area.width();
}

void FixedPiece::setPosition(const QPoint& topLeft)
{
    area.moveTopLeft(topLeft);
}

bool FixedPiece::contains(const QPoint& p) const
{
    // QRect counts its edge pixels as inside: width 10 at x 0 covers x 0 to 9.
    return area.contains(p);
}

void FixedPiece::selectRange(int fromX, int toX)
{
    if (auto b = lockedBlock())
        b->addSelection(fromX, toX);
}

void FixedPiece::clearSelection()
{
    if (auto b = lockedBlock())
        b->clearSelection();
}

void FixedPiece::hide()
{
    // The cast is unchecked, so the owner must be a FixedBlock although the constructor takes any
    // ILumBubbleBlock.
    if (auto b = std::static_pointer_cast<FixedBlock>(lockedBlock()))
        b->hidden();
}

void FixedPiece::selectWordAt(const QPoint& p)
{
    if (auto b = std::static_pointer_cast<FixedBlock>(lockedBlock()))
        b->wordSelectedAt(p);
}

void FixedPiece::draw(QPainter* painter, int, int)
{
    if (auto b = std::static_pointer_cast<FixedBlock>(lockedBlock()))
        painter->fillRect(area, b->colour);
}

void FixedPiece::drawSelection(QPainter* painter, const QRect& rect)
{
    fillSelection(painter, rect, selectionBrush());
}

std::weak_ptr<ILumBubbleBlock> FixedPiece::block() const
{
    return owner;
}
