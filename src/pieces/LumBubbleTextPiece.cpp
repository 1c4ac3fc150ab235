#include "LumBubbleTextPiece.h"

#include "ILumBubbleBlock.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleTextBlock.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <utility>
#include <vector>

LumBubbleTextPiece::LumBubbleTextPiece(const QTextLine& line, const QColor& colour,
                                       std::shared_ptr<ILumBubbleBlock> block, LumBubbleGlyphs glyphs)
    : line(line)
    , glyphs(std::move(glyphs))
    , colour(colour)
    , owner(block)
    , trimmedWidth(0)
    , bidi(Bidi::LeftToRight)
    , glyphsPending(false)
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
    if (bidi != Bidi::LeftToRight) {
        selectBidiRange(fromX, toX);
        return;
    }
    const int start = cursorAt(fromX);
    int end = cursorAt(toX);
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

int LumBubbleTextPiece::cursorAt(int x) const
{
    const int lineEnd = line.textStart() + line.textLength();
    if (bidi == Bidi::LeftToRight) {
        // A line of no width (a lone mark, a format character) starts where
        // it ends; x at its start stays there.
        int end = lineEnd;
        if (x > line.x() && x >= line.cursorToX(&end, QTextLine::Leading))
            return lineEnd;
        return line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    }
    if (x == ToLineEnd)
        return lineEnd;
    // Beyond the side where the paragraph starts: the line's start, so that
    // a line of no width is not past its end as well.
    const qreal left = line.x();
    const qreal right = left + line.naturalTextWidth();
    if (bidi == Bidi::RightToLeft) {
        if (x >= right)
            return line.textStart();
        if (x <= left)
            return lineEnd;
    } else {
        if (x <= left)
            return line.textStart();
        if (x >= right)
            return lineEnd;
    }
    return line.xToCursor(x, QTextLine::CursorBetweenCharacters);
}

void LumBubbleTextPiece::selectFromLineStart(int toX)
{
    if (bidi != Bidi::RightToLeft) {
        LumBubbleLinePiece::selectFromLineStart(toX);
        return;
    }
    // The line's start lies at its right end.
    const int end = cursorAt(toX);
    if (end == line.textStart())
        return;
    if (const auto block = lockedBlock())
        block->addSelection(line.textStart(), end);
}

bool LumBubbleTextPiece::isLeftToRight() const
{
    return bidi == Bidi::LeftToRight;
}

void LumBubbleTextPiece::selectBidiRange(int fromX, int toX)
{
    // x order is not logical order here: the two ends are ordered by position.
    const int a = cursorAt(fromX);
    const int b = cursorAt(toX);
    if (a == b)
        return;
    if (const auto block = lockedBlock())
        block->addSelection(std::min(a, b), std::max(a, b));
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
    takeGlyphs();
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

    const int s = std::max(line.textStart(), text->selectionStart());
    const int e = std::min(line.textStart() + line.textLength(), text->selectionEnd());
    std::vector<QRect> rects;
    rangeRects(s, e, lineTop, lineHeight, rects);
    for (const QRect& rect : rects)
        drawSelection(painter, rect);
}

void LumBubbleTextPiece::rangeRects(int s, int e, int lineTop, int lineHeight, std::vector<QRect>& rects) const
{
    textLineRangeRects(line, bidi == Bidi::LeftToRight, s, e, 0.0, lineTop, lineHeight, rects);
}

void LumBubbleTextPiece::textLineRangeRects(const QTextLine& line, bool leftToRight, int s, int e, qreal dx,
                                            int lineTop, int lineHeight, std::vector<QRect>& rects)
{
    s = std::max(s, line.textStart());
    e = std::min(e, line.textStart() + line.textLength());
    if (s >= e)
        return;
    if (!leftToRight) {
        bidiRangeRects(line, s, e, dx, lineTop, lineHeight, rects);
        return;
    }
    const int x1 = int(line.cursorToX(&s, QTextLine::Leading) + dx);
    const int x2 = int(line.cursorToX(&e, QTextLine::Leading) + dx - 1.0);
    rects.push_back(QRect(QPoint(x1, lineTop), QPoint(x2, lineTop + lineHeight - 1)));
}

void LumBubbleTextPiece::bidiRangeRects(const QTextLine& line, int s, int e, qreal dx, int lineTop,
                                        int lineHeight, std::vector<QRect>& rects)
{
    // Each cursor position's glyph cluster, from its leading to its trailing
    // edge; positions inside a cluster are not cursor positions and are
    // covered by the cluster's own.
    std::vector<std::pair<qreal, qreal>> spans;
    for (int i = s; i < e; ++i) {
        int leading = i;
        const qreal x1 = line.cursorToX(&leading, QTextLine::Leading) + dx;
        if (leading != i)
            continue;
        int trailing = i;
        const qreal x2 = line.cursorToX(&trailing, QTextLine::Trailing) + dx;
        spans.emplace_back(std::min(x1, x2), std::max(x1, x2));
    }
    std::sort(spans.begin(), spans.end());
    // Clusters side by side in one visual run make one rectangle.
    constexpr qreal Adjacent = 0.5;
    size_t i = 0;
    while (i < spans.size()) {
        qreal lo = spans[i].first;
        qreal hi = spans[i].second;
        for (++i; i < spans.size() && spans[i].first <= hi + Adjacent; ++i)
            hi = std::max(hi, spans[i].second);
        const int x1 = int(lo);
        const int x2 = int(hi - 1.0);
        if (x2 >= x1)
            rects.push_back(QRect(QPoint(x1, lineTop), QPoint(x2, lineTop + lineHeight - 1)));
    }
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

void LumBubbleTextPiece::deferGlyphs()
{
    glyphsPending = true;
}

bool LumBubbleTextPiece::takeGlyphs()
{
    if (!glyphsPending)
        return false;
    glyphsPending = false;
    glyphs = LumBubbleGlyphs::take(line);
    return true;
}

void LumBubbleTextPiece::setBidi(Bidi value)
{
    bidi = value;
}

int LumBubbleTextPiece::blankAtRight() const
{
    if (bidi != Bidi::RightToLeft)
        return 0;
    const auto b = lockedBlock();
    const auto* text = dynamic_cast<const LumBubbleLinkBlock*>(b.get());
    return text ? text->wrappedBlank(line) : 0;
}
