#pragma once
// One laid-out line of a text or link block's text. The text line belongs to
// a layout that the item owns until its next layout, which the piece does not
// outlive. Character positions are those of the block's whole text.
//
// x order is logical order only on a left-to-right line without any
// right-to-left run; there the piece maps x to positions directly. Other lines
// order the two ends of a range by position, and their highlight follows the
// glyphs of the selected characters, one rectangle per visual run.

#include "LumBubbleGlyphs.h"
#include "LumBubbleLinePiece.h"

#include <QColor>
#include <QRect>
#include <QTextLine>

#include <vector>

class LumBubbleTextPiece : public LumBubbleLinePiece {
public:
    // How the line's characters run, set by the block's layout pass.
    enum class Bidi : quint8 {
        LeftToRight,   // a left-to-right paragraph, no right-to-left character on the line
        Mixed,         // a left-to-right paragraph with right-to-left runs on the line
        RightToLeft,   // a right-to-left paragraph
    };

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
    void selectFromLineStart(int toX) override;
    bool isLeftToRight() const override;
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
    // Rectangles over the characters [s, e) of the block's text that lie on
    // this line, as the selection of them is highlighted: over the full
    // height of the line, one per visual run; none when none lie here.
    void rangeRects(int s, int e, int lineTop, int lineHeight, std::vector<QRect>& rects) const;
    // The same for any text line drawn `dx` to the right of its layout's
    // origin: `leftToRight` when x order is logical order on it (the glyph
    // clusters are followed otherwise).
    static void textLineRangeRects(const QTextLine& line, bool leftToRight, int s, int e, qreal dx, int lineTop,
                                   int lineHeight, std::vector<QRect>& rects);
    void setBidi(Bidi bidi);
    // Pixels of blank that a right-to-left line draws right of its text:
    // the text engine leaves the blanks where such a line wraps at the side
    // where it starts reading. 0 for every other line. Measured on each
    // call, from the block's text and font.
    int blankAtRight() const;
    const QTextLine& textLine() const { return line; }
    // The line's glyphs are taken at its first paint (or by takeGlyphs())
    // rather than given: see LumBubbleGlyphs::Deferral.
    void deferGlyphs();
    // Takes the glyphs now if they were deferred; true when it did.
    bool takeGlyphs();
    bool glyphsDeferred() const { return glyphsPending; }

private:
    // The position an x of a range stands for: past the line's end (in the
    // paragraph's direction) its end, textStart() + textLength(), which
    // xToCursor() leaves one short on every line but a layout's last.
    int cursorAt(int x) const;
    void selectBidiRange(int fromX, int toX);
    // Rectangles over the characters [s, e) of a line that is not pure
    // left-to-right: the merged extents of their glyph clusters.
    static void bidiRangeRects(const QTextLine& line, int s, int e, qreal dx, int lineTop, int lineHeight,
                               std::vector<QRect>& rects);

    QTextLine line;
    LumBubbleGlyphs glyphs;
    QColor colour;
    std::weak_ptr<ILumBubbleBlock> owner;
    int trimmedWidth;
    Bidi bidi;
    bool glyphsPending;
};
