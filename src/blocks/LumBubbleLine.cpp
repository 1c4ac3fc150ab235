/*
 * Collects pieces into one line, positions them and passes painting, selection and hit tests on to
 * them. Blocks append pieces first, which adds up the width; arrange() or arrangeRightToLeft()
 * then sets the positions, and it has to come after the last append because the bottom edge
 * depends on the tallest piece. The static lookups work over an item's whole list of lines, going
 * from a point to a line, then to a piece and its block.
 */
#include "LumBubbleLine.h"

#include "ILumBubbleBlock.h"
#include "LumBubbleLinePiece.h"
#include "LumBubbleLink.h"
#include "LumBubbleNewLinePiece.h"
#include "LumBubbleTextPiece.h"

#include <QTextLayout>

#include <algorithm>

LumBubbleLine::LumBubbleLine(int top)
    : lineTop(top)
    , lineWidth(0)
    , lineLeft(0)
    , closed(false)
{
}

LumBubbleLine::~LumBubbleLine() = default;

int LumBubbleLine::top() const
{
    return lineTop;
}

int LumBubbleLine::height() const
{
    // Walks the pieces on each call, unlike width(), so callers that loop over pieces read it once
    // beforehand.
    int h = 0;
    for (const auto& piece : pieces)
        h = std::max(h, piece->height());
    return h;
}

int LumBubbleLine::width() const
{
    return lineWidth;
}

void LumBubbleLine::append(std::shared_ptr<ILumBubbleLinePiece> piece)
{
    // The width has to be read before the move, which leaves `piece` empty.
    lineWidth += piece->width();
    pieces.append(std::move(piece));
}

void LumBubbleLine::close()
{
    closed = true;
}

bool LumBubbleLine::isClosed() const
{
    return closed;
}

void LumBubbleLine::arrange()
{
    const int h = height();
    int x = 0;
    for (const auto& piece : pieces) {
        // The y offset lines up the bottoms: with the line's top at 40 and pieces 20 and 12 high,
        // they go to y 40 and 48.
        piece->setPosition(QPoint(x, lineTop + h - piece->height()));
        x += piece->width();
    }
}

void LumBubbleLine::arrangeRightToLeft(int right)
{
    const int h = height();
    int x = right;
    for (const auto& piece : pieces) {
        x -= piece->width();
        // Text ends at the right of its place, where it starts reading; a
        // blank drawn beyond it is not seen.
        int shift = 0;
        if (auto* text = dynamic_cast<LumBubbleTextPiece*>(piece.get()))
            shift = text->blankAtRight();
        // The shift moves the piece but not x, so neighbours still adjoin by claimed width. With
        // right = 100, a first piece 30 wide with a blank of 4 is set at x 74, and a second one 20
        // wide at x 50.
        piece->setPosition(QPoint(x + shift, lineTop + h - piece->height()));
        // A line break ends the line at its left: its highlight goes there.
        if (auto* lineBreak = dynamic_cast<LumBubbleNewLinePiece*>(piece.get()))
            lineBreak->setHighlightLeftward(true);
    }
    lineLeft = x;
    fromRight = true;
}

int LumBubbleLine::left() const
{
    return lineLeft;
}

int LumBubbleLine::rightOverhang() const
{
    // Only the first piece stands at the line's right end; the blanks of the
    // others lie over their neighbours' places.
    if (!fromRight || pieces.isEmpty())
        return 0;
    const auto* text = dynamic_cast<const LumBubbleTextPiece*>(pieces.front().get());
    return text ? text->blankAtRight() : 0;
}

void LumBubbleLine::paint(QPainter* painter)
{
    const int h = height();
    for (const auto& piece : pieces)
        piece->draw(painter, lineTop, h);
}

void LumBubbleLine::takeGlyphs()
{
    for (const auto& piece : pieces) {
        if (auto* text = dynamic_cast<LumBubbleTextPiece*>(piece.get()))
            text->takeGlyphs();
    }
}

std::shared_ptr<ILumBubbleLinePiece> LumBubbleLine::pieceAt(const QPoint& p) const
{
    for (const auto& piece : pieces) {
        if (piece->contains(p))
            return piece;
    }
    return nullptr;
}

void LumBubbleLine::selectRange(int fromX, int toX)
{
    for (const auto& piece : pieces)
        piece->selectRange(fromX, toX);
}

void LumBubbleLine::selectFromLineStart(int toX)
{
    for (const auto& piece : pieces)
        piece->selectFromLineStart(toX);
}

bool LumBubbleLine::isLeftToRight() const
{
    // True for a line without pieces as well.
    return std::all_of(pieces.begin(), pieces.end(), [](const auto& piece) { return piece->isLeftToRight(); });
}

void LumBubbleLine::selectRightToLeft(int fromX, int toX, bool pastEnd)
{
    for (const auto& piece : pieces) {
        // A line break takes a selection that runs past the line's end, as a
        // range to the end marker tells it; every other piece its x range.
        if (dynamic_cast<LumBubbleNewLinePiece*>(piece.get()))
            piece->selectRange(fromX, pastEnd ? LumBubbleLinePiece::ToLineEnd : toX);
        else
            piece->selectRange(fromX, toX);
    }
}

void LumBubbleLine::clearSelection()
{
    for (const auto& piece : pieces)
        piece->clearSelection();
}

void LumBubbleLine::hide()
{
    for (const auto& piece : pieces)
        piece->hide();
}

void LumBubbleLine::selectWordAt(const QPoint& p)
{
    for (const auto& piece : pieces) {
        if (piece->contains(p))
            piece->selectWordAt(p);
    }
}

LumBubbleLine* LumBubbleLine::lineAt(const std::vector<LumBubbleLine*>& lines, const QPoint& q)
{
    int top = 0;
    for (LumBubbleLine* line : lines) {
        // Bands are summed from the heights, without using top(). The bottom is exclusive: with
        // heights 20 and 30, y = 20 belongs to the second line, and a line of height 0 is never
        // found.
        const int bottom = top + line->height();
        if (top <= q.y() && q.y() < bottom)
            return line;
        top = bottom;
    }
    return nullptr;
}

std::unique_ptr<LumBubbleLink> LumBubbleLine::linkAt(const std::vector<LumBubbleLine*>& lines, const QPoint& q)
{
    if (const LumBubbleLine* line = lineAt(lines, q)) {
        const auto piece = std::dynamic_pointer_cast<LumBubbleLinePiece>(line->pieceAt(q));
        if (piece) {
            // The piece does not keep its block alive, so the block may be gone by now; that case
            // ends in the base link too, as does a point outside all lines or pieces.
            if (const auto block = piece->block().lock())
                return block->link();
        }
    }
    return std::unique_ptr<LumBubbleLink>(new LumBubbleLink());
}

void LumBubbleLine::deleteAll(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts)
{
    // Both vectors own their pointers. The layouts go first, so a piece destroyed along with its
    // line must not use its text line in its destructor.
    for (QTextLayout* textLayout : textLayouts)
        delete textLayout;
    textLayouts.clear();
    for (LumBubbleLine* line : lines)
        delete line;
    lines.clear();
}
