/*
 * Turns a list of sizes into pieces on the shared lines and records the calls it gets. Each layout
 * replaces the pieces, so a test must read them again after it.
 */
#include "TestBlock.h"

#include "LumBubbleLine.h"
#include "TestPiece.h"

namespace lumtest {

TestBlock::TestBlock(std::vector<QSize> pieceSizes, int kind)
    : sizes(std::move(pieceSizes))
    , kind(kind)
{
}

std::shared_ptr<TestBlock> TestBlock::create(std::vector<QSize> pieceSizes, int kind)
{
    // buildLines() calls shared_from_this(), which needs a shared owner; make_shared could not
    // reach the private constructor.
    return std::shared_ptr<TestBlock>(new TestBlock(std::move(pieceSizes), kind));
}

int TestBlock::type() const
{
    return kind;
}

void TestBlock::buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>&, int maxWidth,
                           bool isSelf)
{
    ++layouts;
    lastIsSelf = isSelf;
    pieces.clear();
    for (const QSize& size : sizes) {
        auto piece = std::make_shared<TestPiece>(size.width(), size.height(), shared_from_this());
        LumBubbleLine* line = currentLine(lines);
        // An exact fit stays: at maxWidth 100 and line width 80, a piece of 20 is appended, one of
        // 21 starts a new line.
        if (line->width() + piece->width() > maxWidth)
            line = startNewLine(lines);
        line->append(piece);
        pieces.push_back(piece);
    }
}

void TestBlock::addSelection(int start, int end)
{
    // Only recorded; isSelected() does not change.
    additions.push_back(Selection{start, end});
}

void TestBlock::clearSelection()
{
    ++clears;
    selected = false;
}

void TestBlock::setSelected(bool value)
{
    setSelectedCalls.push_back(value);
    selected = value;
}

bool TestBlock::isSelected() const
{
    return selected;
}

} // namespace lumtest
