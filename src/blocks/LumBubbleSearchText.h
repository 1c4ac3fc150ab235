#pragma once
// The text an item's blocks show, as finding reads it: the texts of text and
// link blocks in order, with a mark wherever the reading breaks (a line
// break, a picture, an emoji, a control), so that no found text runs across
// one. Positions are those of that text; the rectangles of a found range
// come from the pieces of the blocks it covers, in content coordinates.

#include <QChar>
#include <QRect>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QTextLayout;
class ILumBubbleBlock;
class LumBubbleLine;

class LumBubbleSearchText {
public:
    // Stands for a line break.
    static constexpr QChar::SpecialCharacter LineBreak = QChar::ParagraphSeparator;
    // Stands for anything else that is not text.
    static constexpr QChar::SpecialCharacter ObjectMark = QChar::ObjectReplacementCharacter;
    // Whether c stands for something that breaks the reading.
    static bool isBreak(QChar c) { return c == QChar(LineBreak) || c == QChar(ObjectMark); }

    // Ranges [start, end) of the text, sorted and not overlapping.
    using Ranges = std::vector<std::pair<int, int>>;
    // A rectangle and the index of the range it shows.
    using RangeRects = std::vector<std::pair<int, QRect>>;

    // The text of `count` blocks from `first`.
    static QString textOf(const std::shared_ptr<ILumBubbleBlock>* first, size_t count);
    // The link blocks among them, in order, each with its range of that text.
    using Links = std::vector<std::pair<std::pair<int, int>, std::shared_ptr<ILumBubbleBlock>>>;
    static void linksOf(const std::shared_ptr<ILumBubbleBlock>* first, size_t count, Links& links);
    // The smallest range [start, end) of that text holding everything the
    // blocks hold selected; start == end when they hold nothing.
    static void selectionOf(const std::shared_ptr<ILumBubbleBlock>* first, size_t count, int& start, int& end);
    // The rectangles of `ranges` on `lines`, made of the blocks [first,
    // first + count) as they are laid out now, moved by `offset` (content
    // to item coordinates); appended to `rects`, each over the full height
    // of its line as a selection is highlighted.
    static void rangeRects(const std::shared_ptr<ILumBubbleBlock>* first, size_t count,
                           const std::vector<LumBubbleLine*>& lines, const Ranges& ranges, const QPoint& offset,
                           RangeRects& rects);
    // The same for an item that lays its whole text out in one text layout
    // (the text is the layout's), in the layout's coordinates moved by its
    // position.
    static void layoutRangeRects(const QTextLayout& layout, const Ranges& ranges, RangeRects& rects);
};
