#pragma once
// A block for line-building tests that stands for a run of text: one piece of
// a fixed size appended to the current line, without any line break. Its
// piece selects the block when any part of it is covered and records the
// ranges it was given.

#include "ILumBubbleBlock.h"
#include "TestLayout.h"

#include <QList>
#include <QPair>
#include <QSize>

class ILumBubbleLinePiece;

namespace lumtest {

class TestFixedBlock : public ILumBubbleBlock {
public:
    static std::shared_ptr<TestFixedBlock> create(const QSize& size);

    explicit TestFixedBlock(const QSize& size);

    int type() const override;
    void buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts, int maxWidth,
                    bool isSelf) override;
    void clearSelection() override;
    void setSelected(bool selected) override;
    bool isSelected() const override;

    QSize size;
    bool selected = false;
    // Every range the block's pieces were asked to select.
    QList<QPair<int, int>> ranges;
};

// The block that made a laid-out piece, or an empty pointer when it has gone.
std::shared_ptr<ILumBubbleBlock> blockOf(const std::shared_ptr<ILumBubbleLinePiece>& piece);

// The lines and text layouts of one layout, owned as an item owns them.
using TestLineSet = TestLayout;

} // namespace lumtest
