#pragma once
// A run of plain text in a colour chosen by its item. Shares the link block's
// text handling; only the kind, colour, font treatment and link differ.

#include "LumBubbleLinkBlock.h"

#include <utility>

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
    // Takes both: plain text is drawn in its item's text colour.
    void restyle(const QFont& font, const QColor& textColour) override;

    // Double click: replaces the range by the word at `position`, as Unicode
    // word segmentation gives it (whole code points with their marks), cut at
    // underscores; the word after `position` comes before the one that ends
    // there. Not selected when there is no word.
    void selectWordAt(int position);

private:
    // The selected range for a double click at `position`; empty at position
    // when there is no word.
    std::pair<int, int> wordAt(int position) const;
    // The part of `range` of `text` around `position` between separators.
    template <typename Separator>
    static std::pair<int, int> connectedPart(const QString& text, std::pair<int, int> range, int position,
                                             Separator isSeparator);

    // Shared with the other blocks of that colour.
    const QColor* colour;
};
