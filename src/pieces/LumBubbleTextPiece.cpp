#include "LumBubbleTextPiece.h"

#include "ILumBubbleBlock.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleTextBlock.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

LumBubbleTextPiece::LumBubbleTextPiece(const QTextLine& line, const QColor& colour,
                                       std::shared_ptr<ILumBubbleBlock> block, LumBubbleGlyphs glyphs)
    : line(line)
    , glyphs(std::move(glyphs))
    , colour(colour)
    , owner(block)
    , trimmedWidth(0)
{
}

LumBubbleTextPiece::~LumBubbleTextPiece() = default;

int LumBubbleTextPiece::height() const
{
    return int(line.height());
}

int LumBubbleTextPiece::width() const
{
    return int(line.naturalTextWidth() - trimmedWidth);
}

void LumBubbleTextPiece::setPosition(const QPoint& topLeft)
{
    line.setPosition(QPointF(topLeft));
}

bool LumBubbleTextPiece::contains(const QPoint& p) const
{
    return line.naturalTextRect().contains(QPointF(p));
}

void LumBubbleTextPiece::selectRange(int fromX, int toX)
{
    const int start = line.xToCursor(fromX, QTextLine::CursorBetweenCharacters);
    int end = line.xToCursor(toX, QTextLine::CursorBetweenCharacters);
    if (toX == ToLineEnd && start >= end) {
        // The range starts at or past the line's end. The line's character
        // count (not its end position) is what the block is given then: on a
        // first line that makes the range empty, on later lines it lies
        // before start and widens nothing.
        end = line.textLength();
    }
    if (start == end)
        return;
    if (const auto b = lockedBlock())
        b->addSelection(start, end);
}

void LumBubbleTextPiece::clearSelection()
{
    if (const auto b = lockedBlock())
        b->clearSelection();
}

void LumBubbleTextPiece::selectWordAt(const QPoint& p)
{
    if (!contains(p))
        return;
    const int position = line.xToCursor(p.x(), QTextLine::CursorBetweenCharacters);
    const auto b = lockedBlock();
    if (!b || b->type() != ILumBubbleBlock::TextKind)
        return;
    if (auto* text = dynamic_cast<LumBubbleTextBlock*>(b.get()))
        text->selectWordAt(position);
}

void LumBubbleTextPiece::draw(QPainter* painter, int lineTop, int lineHeight)
{
    painter->setPen(QPen(colour));
    if (glyphs.isEmpty())
        line.draw(painter, QPointF(0, 0), nullptr);
    else
        glyphs.draw(painter, line.position());

    const auto b = lockedBlock();
    if (!b || (b->type() != ILumBubbleBlock::TextKind && b->type() != ILumBubbleBlock::LinkKind))
        return;
    const auto* text = dynamic_cast<const LumBubbleLinkBlock*>(b.get());
    if (!text || !text->isSelected())
        return;

    int s = std::max(line.textStart(), text->selectionStart());
    int e = std::min(line.textStart() + line.textLength(), text->selectionEnd());
    if (s >= e)
        return;
    const int x1 = int(line.cursorToX(&s, QTextLine::Leading));
    const int x2 = int(line.cursorToX(&e, QTextLine::Leading) - 1.0);
    drawSelection(painter, QRect(QPoint(x1, lineTop), QPoint(x2, lineTop + lineHeight - 1)));
}

void LumBubbleTextPiece::drawSelection(QPainter* painter, const QRect& rect)
{
    fillSelection(painter, rect, selectionBrush());
}

std::weak_ptr<ILumBubbleBlock> LumBubbleTextPiece::block() const
{
    return owner;
}

void LumBubbleTextPiece::setTrimmedWidth(int pixels)
{
    trimmedWidth = pixels;
}
