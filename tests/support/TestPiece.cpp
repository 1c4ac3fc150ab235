/*
 * Records the calls it gets and draws nothing. Of the records only the positions feed back: the
 * latest one places the rectangle that contains() tests, unless hit forces the answer.
 */
#include "TestPiece.h"

namespace lumtest {

TestPiece::TestPiece(int width, int height, std::shared_ptr<ILumBubbleBlock> block)
    : w(width)
    , h(height)
    , owner(block)
{
}

int TestPiece::height() const
{
    return h;
}

int TestPiece::width() const
{
    return w;
}

void TestPiece::setPosition(const QPoint& topLeft)
{
    positions.push_back(topLeft);
}

bool TestPiece::contains(const QPoint& p) const
{
    switch (hit) {
    // The two forced answers hold even for a piece that was never placed.
    case Hit::Never:
        return false;
    case Hit::Always:
        return true;
    case Hit::Rect:
        break;
    }
    return rect().contains(p);
}

void TestPiece::selectRange(int fromX, int toX)
{
    ranges.push_back(Range{fromX, toX});
}

void TestPiece::clearSelection()
{
    ++clears;
}

void TestPiece::hide()
{
    ++hides;
}

void TestPiece::selectWordAt(const QPoint& p)
{
    wordPoints.push_back(p);
}

void TestPiece::draw(QPainter*, int lineTop, int lineHeight)
{
    draws.push_back(Draw{lineTop, lineHeight});
}

void TestPiece::drawSelection(QPainter*, const QRect&)
{
}

std::weak_ptr<ILumBubbleBlock> TestPiece::block() const
{
    // The caller must lock this and allow for a block that has gone.
    return owner;
}

QRect TestPiece::rect() const
{
    // Unplaced pieces cover nothing.
    if (positions.empty())
        return QRect();
    // Earlier positions stay in the list but no longer count: after (0, 0) and then (5, 0), a
    // piece 10 wide covers x 5 to 14.
    return QRect(positions.back(), QSize(w, h));
}

} // namespace lumtest
