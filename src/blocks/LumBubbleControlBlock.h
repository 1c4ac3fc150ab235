#pragma once
// An embedded control of the host inside a message. The block reserves the
// room the control asks for on a line; the control piece moves the control's
// widget there when the line is painted. The control keeps its own selection.

#include "ILumBubbleBlock.h"

class LumOleControlInterface;

class LumBubbleControlBlock : public ILumBubbleBlock {
public:
    static std::shared_ptr<ILumBubbleBlock> create(LumOleControlInterface* control);

    // The control is not owned: the host keeps it alive as long as the
    // history may use it.
    explicit LumBubbleControlBlock(LumOleControlInterface* control);

    int type() const override;
    void buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts, int maxWidth,
                    bool isSelf) override;
    void clearSelection() override;
    // Inserts the image the control names, when the control reports itself
    // selected.
    bool copySelection(QTextCursor& cursor) override;
    bool copySelection(LumBubbleCopyWriter& writer) override;
    void setSelected(bool selected) override;
    // The character a copied image leaves in the plain text; the control is
    // not asked for its image.
    QString wholeText() const override;

    LumOleControlInterface* control() const;

private:
    LumOleControlInterface* embedded;
};
