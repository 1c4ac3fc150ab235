/*
 * Joins a row of blocks into one string and maps ranges of that string back to links, selections
 * and rectangles. The functions that take blocks walk them in the same order and count alike: a
 * text or link block takes its own length, anything else, a null pointer included, takes one
 * position. Positions got from one function therefore hold in the others as long as the blocks
 * stay unchanged. Both rectangle functions find ranges by binary search, which relies on their
 * being sorted without overlap.
 */
#include "LumBubbleSearchText.h"

#include "ILumBubbleBlock.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleTextPiece.h"

#include <QHash>
#include <QTextLayout>

#include <algorithm>

namespace {

// Null tells callers to count the block as a single position; the kind is checked first, so only
// text and link blocks reach the cast.
const LumBubbleLinkBlock* textBlock(const ILumBubbleBlock* block)
{
    if (!block || (block->type() != ILumBubbleBlock::TextKind && block->type() != ILumBubbleBlock::LinkKind))
        return nullptr;
    return dynamic_cast<const LumBubbleLinkBlock*>(block);
}

// Whether x order is logical order all through the text.
bool leftToRightOnly(const QString& text)
{
    for (const QChar c : text) {
        // One right-to-left character, or one embedding, override or isolate control of that
        // direction, settles the answer for the whole text.
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace

QString LumBubbleSearchText::textOf(const std::shared_ptr<ILumBubbleBlock>* first, size_t count)
{
    QString text;
    for (size_t i = 0; i < count; ++i) {
        const ILumBubbleBlock* block = first[i].get();
        if (const LumBubbleLinkBlock* shown = textBlock(block))
            text += shown->wholeText();
        else if (block && block->type() == ILumBubbleBlock::NewLineKind)
            text += QChar(LineBreak);
        else
            text += QChar(ObjectMark);
    }
    return text;
}

// Appends without clearing `links`. For a text block "see " followed by a link "docs", `at` is 4
// at the link, which gives [4, 8).
void LumBubbleSearchText::linksOf(const std::shared_ptr<ILumBubbleBlock>* first, size_t count, Links& links)
{
    int at = 0;
    for (size_t i = 0; i < count; ++i) {
        const LumBubbleLinkBlock* shown = textBlock(first[i].get());
        // Has to equal the length of what textOf() appends for this block, or every later position
        // shifts.
        const int length = shown ? shown->textLength() : 1;
        if (shown && shown->type() == ILumBubbleBlock::LinkKind)
            links.emplace_back(std::make_pair(at, at + length), first[i]);
        at += length;
    }
}

// The result may span unselected blocks: with "abc" selected from 1 to 3, an unselected picture
// and "de" selected from 0 to 1, the parts are [1, 3) and [4, 5), giving [1, 5).
void LumBubbleSearchText::selectionOf(const std::shared_ptr<ILumBubbleBlock>* first, size_t count, int& start,
                                      int& end)
{
    start = end = 0;
    bool any = false;
    int at = 0;
    for (size_t i = 0; i < count; ++i) {
        const ILumBubbleBlock* block = first[i].get();
        const LumBubbleLinkBlock* shown = textBlock(block);
        const int length = shown ? shown->textLength() : 1;
        int from = 0;
        int to = 0;
        if (shown) {
            if (shown->isSelected() && shown->selectionStart() < shown->selectionEnd()) {
                from = at + shown->selectionStart();
                to = at + shown->selectionEnd();
            }
        } else if (block && block->isSelected()) {
            from = at;
            to = at + 1;
        }
        if (from < to) {
            // The first part sets `start` outright; the initial 0 would otherwise win every
            // std::min.
            start = any ? std::min(start, from) : from;
            end = std::max(end, to);
            any = true;
        }
        at += length;
    }
}

void LumBubbleSearchText::rangeRects(const std::shared_ptr<ILumBubbleBlock>* first, size_t count,
                                     const std::vector<LumBubbleLine*>& lines, const Ranges& ranges,
                                     const QPoint& offset, RangeRects& rects)
{
    if (ranges.empty())
        return;
    // Where each text block starts in the text; only blocks that a range
    // meets can have anything to show.
    QHash<const ILumBubbleBlock*, int> starts;
    int at = 0;
    for (size_t i = 0; i < count; ++i) {
        const LumBubbleLinkBlock* shown = textBlock(first[i].get());
        const int length = shown ? shown->textLength() : 1;
        // Finds the first range ending after `at`. With ranges [2, 5) and [8, 10) and a block over
        // [5, 9), the search for 6 passes over the first, which only touches the block, and stops
        // at the second; 8 < 9, so the block is met.
        const auto met = std::lower_bound(ranges.begin(), ranges.end(), at + 1,
                                          [](const std::pair<int, int>& r, int end) { return r.second < end; });
        if (shown && met != ranges.end() && met->first < at + length)
            starts.insert(shown, at);
        at += length;
    }
    if (starts.isEmpty())
        return;

    std::vector<QRect> pieceRects;
    for (const LumBubbleLine* line : lines) {
        const int lineHeight = line->height();
        for (const auto& piece : line->pieceList()) {
            const auto* text = dynamic_cast<const LumBubbleTextPiece*>(piece.get());
            if (!text)
                continue;
            // An expired block locks to null, which is never a key in `starts`, so its piece is
            // skipped.
            const auto block = text->block().lock();
            const auto start = starts.constFind(block.get());
            if (start == starts.constEnd())
                continue;
            // The piece's characters, in the text's positions.
            const int from = start.value() + text->textLine().textStart();
            const int to = from + text->textLine().textLength();
            auto r = std::lower_bound(ranges.begin(), ranges.end(), from + 1,
                                      [](const std::pair<int, int>& range, int end) { return range.second < end; });
            for (; r != ranges.end() && r->first < to; ++r) {
                pieceRects.clear();
                // Positions become relative to the block and are not clipped: for a block starting
                // at 10, the range [8, 13) is passed as -2 to 3.
                text->rangeRects(r->first - start.value(), r->second - start.value(), line->top(), lineHeight,
                                 pieceRects);
                for (const QRect& rect : pieceRects)
                    rects.emplace_back(int(r - ranges.begin()), rect.translated(offset));
            }
        }
    }
}

void LumBubbleSearchText::layoutRangeRects(const QTextLayout& layout, const Ranges& ranges, RangeRects& rects)
{
    if (ranges.empty())
        return;
    const bool leftToRight = leftToRightOnly(layout.text()) && !layout.text().isRightToLeft();
    const QPointF origin = layout.position();
    std::vector<QRect> lineRects;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int from = line.textStart();
        const int to = from + line.textLength();
        // A range that wraps is met again on each line it covers, and its rectangles there carry
        // the same index.
        auto r = std::lower_bound(ranges.begin(), ranges.end(), from + 1,
                                  [](const std::pair<int, int>& range, int end) { return range.second < end; });
        for (; r != ranges.end() && r->first < to; ++r) {
            lineRects.clear();
            // Line positions are relative to the layout, so its origin is added to both
            // coordinates.
            LumBubbleTextPiece::textLineRangeRects(line, leftToRight, r->first, r->second, origin.x(),
                                                   int(origin.y() + line.y()), int(line.height()), lineRects);
            for (const QRect& rect : lineRects)
                rects.emplace_back(int(r - ranges.begin()), rect);
        }
    }
}
