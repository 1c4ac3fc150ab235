#pragma once
// A run of plain text in a colour chosen by its item. Shares the link block's
// text handling; only the kind, colour, font treatment and link differ.

#include "LumBubbleLinkBlock.h"

class LumBubbleTextBlock : public LumBubbleLinkBlock {
public:
    LumBubbleTextBlock(const QString& text, const QColor& colour);
    ~LumBubbleTextBlock() override;

    static std::shared_ptr<ILumBubbleBlock> create(const QString& text, const QColor& colour);

    int type() const override;
    void buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts, int maxWidth,
                    bool isSelf) override;
    // Taken exactly as given.
    void setFont(const QFont& font) override;
    std::unique_ptr<LumBubbleLink> link() const override;

    // Double click: replaces the range by the run of letters and digits on
    // both sides of `position`; not selected when that run is empty.
    void selectWordAt(int position);

private:
    QColor colour;
};
