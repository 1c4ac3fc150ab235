/*
 * Puts one piece per block on the current line, whatever the width. The line holds the piece, the
 * piece refers weakly to its block, and selection made on the piece is passed to the block, where
 * a test reads it.
 */
#include "TestFixedBlock.h"

#include "LumBubbleLine.h"
#include "LumBubbleLinePiece.h"

#include <QPainter>
#include <QRect>
#include <QTextLayout>

namespace lumtest {

namespace {

// Outlives its block without harm: each call locks the weak pointer first and does nothing when
// the block has gone.
class TestFixedPiece : public LumBubbleLinePiece {
public:
    TestFixedPiece(const QSize& size, std::shared_ptr<TestFixedBlock> owner)
        : rect(QPoint(0, 0), size)
        , owner(owner)
    {
    }

    int height() const override { return rect.height(); }
    int width() const override { return rect.width(); }
    void setPosition(const QPoint& topLeft) override { rect.moveTopLeft(topLeft); }
    bool contains(const QPoint& p) const override { return rect.contains(p); }
    void selectRange(int fromX, int toX) override
    {
        if (const auto b = owner.lock()) {
            b->ranges.append(qMakePair(fromX, toX));
            // Both ends count, and right() is the last pixel inside. A piece 50 wide at x 10
            // covers 10 to 59, so a range from 59 to 80 selects the block and one from 60 to 80
            // does not. A miss leaves an earlier selection as it was.
            if (fromX <= rect.right() && toX >= rect.left())
                b->setSelected(true);
        }
    }
    void clearSelection() override
    {
        if (const auto b = owner.lock())
            b->clearSelection();
    }
    void draw(QPainter*, int, int) override {}
    void drawSelection(QPainter* painter, const QRect& area) override
    {
        fillSelection(painter, area, selectionBrush());
    }
    std::weak_ptr<ILumBubbleBlock> block() const override { return owner; }

private:
    QRect rect;
    std::weak_ptr<TestFixedBlock> owner;
};

} // namespace

std::shared_ptr<TestFixedBlock> TestFixedBlock::create(const QSize& size)
{
    return std::shared_ptr<TestFixedBlock>(new TestFixedBlock(size));
}

TestFixedBlock::TestFixedBlock(const QSize& size)
    : size(size)
{
}

int TestFixedBlock::type() const
{
    return TextKind;
}

void TestFixedBlock::buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>&, int, bool)
{
    // shared_from_this() gives the base type, hence the cast. It also needs a block held by a
    // shared pointer, as create() returns, not one on the stack.
    currentLine(lines)->append(std::make_shared<TestFixedPiece>(
        size, std::static_pointer_cast<TestFixedBlock>(shared_from_this())));
}

void TestFixedBlock::clearSelection()
{
    selected = false;
}

void TestFixedBlock::setSelected(bool s)
{
    selected = s;
}

bool TestFixedBlock::isSelected() const
{
    return selected;
}

std::shared_ptr<ILumBubbleBlock> blockOf(const std::shared_ptr<ILumBubbleLinePiece>& piece)
{
    const auto linePiece = std::dynamic_pointer_cast<LumBubbleLinePiece>(piece);
    // Also null for a piece of a class outside LumBubbleLinePiece.
    return linePiece ? linePiece->block().lock() : nullptr;
}

} // namespace lumtest
