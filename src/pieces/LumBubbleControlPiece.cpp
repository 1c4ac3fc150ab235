/*
 * Ties a control's native widget to a rectangle on a line. The control pointer is taken from the
 * block once, at construction, while selection goes through the weakly held block and is skipped
 * when that cannot be locked. Setting the position changes only the rectangle; the widget follows
 * at the next draw().
 */
#include "LumBubbleControlPiece.h"

#include "LumBubbleControlBlock.h"
#include "LumOleControlInterface.h"

#include <QPainter>
#include <QTransform>
#include <QWidget>

LumBubbleControlPiece::LumBubbleControlPiece(const QRect& rect, std::shared_ptr<ILumBubbleBlock> block)
    : controlBlock(block)
    , control(nullptr)
    , rect(rect)
{
    // A null block or one of another type leaves the control null: the piece still takes up its
    // room but has no widget to move.
    if (const auto* owner = dynamic_cast<const LumBubbleControlBlock*>(block.get()))
        control = owner->control();
}

int LumBubbleControlPiece::height() const
{
    return rect.bottom() - rect.top() + 1;
}

int LumBubbleControlPiece::width() const
{
    return rect.right() - rect.left() + 1;
}

void LumBubbleControlPiece::setPosition(const QPoint& topLeft)
{
    rect.moveTopLeft(topLeft);
}

bool LumBubbleControlPiece::contains(const QPoint&) const
{
    return false;
}

void LumBubbleControlPiece::selectRange(int fromX, int toX)
{
    // Edges are inclusive: with left 10 and right 29, the range 10 to 29 selects and 11 to 40 does
    // not. A range that falls short leaves an earlier selection as it is.
    if (fromX > rect.left() || toX < rect.right())
        return;
    if (const auto b = lockedBlock())
        b->setSelected(true);
}

void LumBubbleControlPiece::clearSelection()
{
    if (const auto b = lockedBlock())
        b->clearSelection();
}

void LumBubbleControlPiece::hide()
{
    if (QWidget* w = controlWidget())
        w->hide();
}

void LumBubbleControlPiece::draw(QPainter* painter, int, int)
{
    // The history and the item reach the piece by translating the painter, so
    // its translation turns content coordinates into the painted widget's.
    const QTransform transform = painter->transform();
    const QPoint target(int(transform.dx()) + rect.left(), int(transform.dy()) + rect.top());
    // Moved before it is shown, so a hidden widget does not appear at its old place first.
    if (QWidget* w = controlWidget())
        w->move(target);
    if (QWidget* w = controlWidget())
        w->show();
}

QBrush& LumBubbleControlPiece::keptSelectionBrush()
{
    static QBrush brush = selectionBrush();
    return brush;
}

void LumBubbleControlPiece::drawSelection(QPainter* painter, const QRect& area)
{
    fillSelection(painter, area, keptSelectionBrush());
}

void LumBubbleControlPiece::reloadSelectionBrush()
{
    keptSelectionBrush() = selectionBrush();
}

std::weak_ptr<ILumBubbleBlock> LumBubbleControlPiece::block() const
{
    return controlBlock;
}

QWidget* LumBubbleControlPiece::controlWidget() const
{
    return control ? control->widget() : nullptr;
}
