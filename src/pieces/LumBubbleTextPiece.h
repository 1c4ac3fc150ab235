#pragma once
// One laid-out line of a text or link block's text. The text line belongs to
// a layout that the item owns until its next layout, which the piece does not
// outlive. Character positions are those of the block's whole text.

#include "LumBubbleGlyphs.h"
#include "LumBubbleLinePiece.h"

#include <QColor>
#include <QTextLine>

class LumBubbleTextPiece : public LumBubbleLinePiece {
public:
    // `glyphs`: the line's glyphs as laid out, drawn in place of the line;
    // when empty, the line shapes and draws its text itself.
    LumBubbleTextPiece(const QTextLine& line, const QColor& colour, std::shared_ptr<ILumBubbleBlock> block,
                       LumBubbleGlyphs glyphs = LumBubbleGlyphs());
    ~LumBubbleTextPiece() override;

    int height() const override;
    // The natural text width less the trimmed width.
    int width() const override;
    void setPosition(const QPoint& topLeft) override;
    bool contains(const QPoint& p) const override;
    void selectRange(int fromX, int toX) override;
    void clearSelection() override;
    // Only plain text is word-selected, never link text.
    void selectWordAt(const QPoint& p) override;
    // The text, then the highlight of the block's selected characters on this
    // line, over the full height of the line.
    void draw(QPainter* painter, int lineTop, int lineHeight) override;
    void drawSelection(QPainter* painter, const QRect& rect) override;
    std::weak_ptr<ILumBubbleBlock> block() const override;

    // Pixels that width() leaves out, for a text line that stays wider than
    // the line limit even when laid out at the full width.
    void setTrimmedWidth(int pixels);

private:
    QTextLine line;
    LumBubbleGlyphs glyphs;
    QColor colour;
    std::weak_ptr<ILumBubbleBlock> owner;
    int trimmedWidth;
};
