#pragma once
// An explicit line break: ends the current line with a break piece and starts
// a new one. Copies as a line feed when selected.

#include "ILumBubbleBlock.h"

#include <QFont>

class LumBubbleNewLineBlock : public ILumBubbleBlock {
public:
    LumBubbleNewLineBlock();
    ~LumBubbleNewLineBlock() override;

    static std::shared_ptr<ILumBubbleBlock> create();

    int type() const override;
    void buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts, int maxWidth,
                    bool isSelf) override;
    void clearSelection() override;
    bool copySelection(QTextCursor& cursor) override;
    bool copySelection(LumBubbleCopyWriter& writer) override;
    void setSelected(bool selected) override;
    bool selectWhole() override;
    QString wholeText() const override;
    bool isSelected() const override;
    // "\n" when selected.
    QString selectedText() const override;
    void setFont(const QFont& font) override;

    // Sets the height of the break's line and the width of its highlight.
    const QFont& font() const;

private:
    // The item's font, shared with the other blocks that have it.
    const QFont* blockFont;
    bool selected;
};
