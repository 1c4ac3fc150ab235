/*
 * Plays a history item with canned answers: a test sets the public fields, lets the history work,
 * then reads the recorded calls. Only layout() changes what height() gives, and the search
 * rectangles take their height from it, so they are flat before the first layout.
 */
#include "TestItem.h"

#include "TestItemLink.h"

#include <QPainter>
#include <QTextCursor>

namespace lumtest {

TestItem::TestItem(int fixedHeight, int kind)
    : ILumBubbleItem(100)
    , fixedHeight(fixedHeight)
    , kind(kind)
{
}

int TestItem::type() const
{
    return kind;
}

void TestItem::select(const QPoint& from, const QPoint& to, std::vector<QRect>& rects)
{
    selectCalls.append({from, to});
    // The same rectangle is added whatever the points are; those already in the list stay.
    rects.push_back(selectionRect);
}

void TestItem::clearSelection()
{
    ++clearSelectionCalls;
}

bool TestItem::copySelection(QTextCursor& cursor)
{
    ++copyCalls;
    // Each insertion moves the cursor on, so the parts follow one another in this order. With all
    // three empty the document is untouched and the result is false.
    if (!copyText.isEmpty())
        cursor.insertText(copyText);
    if (!copyHtml.isEmpty())
        cursor.insertHtml(copyHtml);
    if (!copyImage.isEmpty())
        cursor.insertImage(copyImage);
    return !copyText.isEmpty() || !copyHtml.isEmpty() || !copyImage.isEmpty();
}

void TestItem::selectWordAt(int x, int y)
{
    wordSelections.append(QPoint(x, y));
}

std::unique_ptr<LumBubbleLink> TestItem::linkAt(const QPoint& p)
{
    linkQueries.append(p);
    // A new link for each call, owned by the caller, even when the value is empty.
    return std::unique_ptr<LumBubbleLink>(new TestItemLink(linkType, linkValue));
}

int TestItem::height() const
{
    return laidOutHeight;
}

int TestItem::layout(int width)
{
    layoutWidths.append(width);
    laidOutHeight = fixedHeight;
    return laidOutHeight;
}

void TestItem::hideControls()
{
    ++hideControlsCalls;
}

void TestItem::paint(QPainter* painter)
{
    // Records where the history had moved the painter to; nothing is drawn.
    const QTransform t = painter->transform();
    paintOrigins.append(QPointF(t.dx(), t.dy()));
}

QString TestItem::searchText() const
{
    ++searchTextCalls;
    return shownText;
}

void TestItem::searchTextRects(const std::vector<std::pair<int, int>>& ranges,
                               std::vector<std::pair<int, QRect>>& rects)
{
    searchTextRectsCalls.append(ranges);
    // The first of each pair is the index of the range, not a position. A range 3 to 7 gives a
    // rectangle at x 3, 4 wide.
    for (size_t i = 0; i < ranges.size(); ++i)
        rects.emplace_back(int(i), QRect(ranges[i].first, 0, ranges[i].second - ranges[i].first, height()));
}

} // namespace lumtest
