#pragma once
// A block of fixed-size test pieces that records the calls it gets. Its pieces
// break lines like emoji: a new line when one would pass maxWidth.

#include "ILumBubbleBlock.h"

#include <QSize>

#include <memory>
#include <vector>

namespace lumtest {

class TestPiece;

class TestBlock : public ILumBubbleBlock {
public:
    struct Selection {
        int start;
        int end;
    };

    static std::shared_ptr<TestBlock> create(std::vector<QSize> pieceSizes, int kind = EmojiKind);

    int type() const override;
    void buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts, int maxWidth,
                    bool isSelf) override;
    void addSelection(int start, int end) override;
    void clearSelection() override;
    void setSelected(bool selected) override;
    bool isSelected() const override;

    // The pieces of the last layout.
    std::vector<std::shared_ptr<TestPiece>> pieces;
    std::vector<Selection> additions;
    std::vector<bool> setSelectedCalls;
    int clears = 0;
    int layouts = 0;
    bool lastIsSelf = false;

private:
    TestBlock(std::vector<QSize> pieceSizes, int kind);

    std::vector<QSize> sizes;
    int kind;
    bool selected = false;
};

} // namespace lumtest
