/*
 * Stands for a line break at the x its line gives it, and highlights one space there. The selected
 * state lives in the block, which selectRange() sets and draw() reads.
 */
#include "LumBubbleNewLinePiece.h"

#include "LumBubbleNewLineBlock.h"

#include <QFontMetrics>
#include <QPoint>
#include <QRect>

LumBubbleNewLinePiece::LumBubbleNewLinePiece(const QFont& font, std::shared_ptr<ILumBubbleBlock> block)
    : owner(block)
    , fontHeight(QFontMetrics(font).height())
    , x(0)
    , leftward(false)
{
}

LumBubbleNewLinePiece::~LumBubbleNewLinePiece() = default;

int LumBubbleNewLinePiece::height() const
{
    return fontHeight;
}

int LumBubbleNewLinePiece::width() const
{
    return 0;
}

void LumBubbleNewLinePiece::setPosition(const QPoint& topLeft)
{
    x = topLeft.x();
}

bool LumBubbleNewLinePiece::contains(const QPoint&) const
{
    return false;
}

void LumBubbleNewLinePiece::selectRange(int, int toX)
{
    // A range that ends at a real coordinate stops on this line and so leaves the break out.
    if (toX != ToLineEnd)
        return;
    if (const auto b = lockedBlock())
        b->setSelected(true);
}

void LumBubbleNewLinePiece::clearSelection()
{
    if (const auto b = lockedBlock())
        b->clearSelection();
}

void LumBubbleNewLinePiece::draw(QPainter* painter, int lineTop, int lineHeight)
{
    const auto b = lockedBlock();
    // The cast of a null pointer is null, so a block that has gone ends here too.
    const auto* lineBreak = dynamic_cast<const LumBubbleNewLineBlock*>(b.get());
    if (!lineBreak || !lineBreak->isSelected())
        return;
    const int w = QFontMetrics(lineBreak->font()).horizontalAdvance(QLatin1Char(' '));
    // With x 50 and a space 4 wide the highlight covers 50 to 53, or 46 to 49 when leftward.
    const int from = leftward ? x - w : x;
    drawSelection(painter, QRect(QPoint(from, lineTop), QPoint(from + w - 1, lineTop + lineHeight - 1)));
}

void LumBubbleNewLinePiece::drawSelection(QPainter* painter, const QRect& rect)
{
    fillSelection(painter, rect, selectionBrush());
}

void LumBubbleNewLinePiece::setHighlightLeftward(bool on)
{
    leftward = on;
}

std::weak_ptr<ILumBubbleBlock> LumBubbleNewLinePiece::block() const
{
    return owner;
}
