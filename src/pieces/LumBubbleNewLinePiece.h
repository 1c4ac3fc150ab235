#pragma once
// The piece of an explicit line break: no width, at least one text line of
// height, and a one-space highlight at the end of its line when selected.

#include "LumBubbleLinePiece.h"

class QFont;

class LumBubbleNewLinePiece : public LumBubbleLinePiece {
public:
    LumBubbleNewLinePiece(const QFont& font, std::shared_ptr<ILumBubbleBlock> block);
    ~LumBubbleNewLinePiece() override;

    // The height of the block's font when the piece was made.
    int height() const override;
    int width() const override;
    // Only x is kept: the highlight spans the line's own top and height.
    void setPosition(const QPoint& topLeft) override;
    // Never: the pointer over a line break hits nothing.
    bool contains(const QPoint& p) const override;
    // Selects the break only when the range runs on past the end of its line.
    void selectRange(int fromX, int toX) override;
    void clearSelection() override;
    void draw(QPainter* painter, int lineTop, int lineHeight) override;
    void drawSelection(QPainter* painter, const QRect& rect) override;
    std::weak_ptr<ILumBubbleBlock> block() const override;
    // On a line that reads right to left the break stands at the line's left
    // end, and its highlight lies left of it.
    void setHighlightLeftward(bool on);

private:
    std::weak_ptr<ILumBubbleBlock> owner;
    int fontHeight;
    int x;
    bool leftward;
};
