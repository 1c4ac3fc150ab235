#pragma once
// One laid-out line of an item's content. Pieces stand left to right without
// spacing, aligned at the line's bottom edge. All points are in the item's
// content coordinates, the space of top() and of the piece positions.

#include <QVector>
#include <QPoint>

#include <memory>
#include <vector>

class QPainter;
class ILumBubbleLinePiece;
class LumBubbleLink;
class QTextLayout;

class LumBubbleLine {
public:
    explicit LumBubbleLine(int top);
    ~LumBubbleLine();

    LumBubbleLine(const LumBubbleLine&) = delete;
    LumBubbleLine& operator=(const LumBubbleLine&) = delete;

    int top() const;
    // The tallest piece; 0 for an empty line.
    int height() const;
    // The sum of the piece widths; 0 for an empty line. Kept as pieces are
    // appended (a piece keeps its width once it is on a line), since blocks
    // ask it for every piece they add: summing anew made a line of many
    // narrow pieces quadratic to build.
    int width() const;

    void append(std::shared_ptr<ILumBubbleLinePiece> piece);
    // A line whose last piece paints past the width it claims (a text line
    // wider than the limit even on a line of its own) takes no more text:
    // whatever came next would be painted over it.
    void close();
    bool isClosed() const;
    // Gives every piece its position: left to right from x = 0, bottom-aligned.
    void arrange();
    // For content that reads right to left: the first piece ends at x =
    // right, each next one stands left of the one before; bottom-aligned.
    void arrangeRightToLeft(int right);
    // x of the first piece's left edge (arrange()) or of the last one's
    // (arrangeRightToLeft()); 0 before either.
    int left() const;
    // How far text reaches right of the line's right end after
    // arrangeRightToLeft(): the blank a wrapped right-to-left text line
    // draws at its right, which its highlight covers. 0 otherwise.
    int rightOverhang() const;
    void paint(QPainter* painter);
    // Takes the glyphs its text pieces deferred, as their first paint would.
    void takeGlyphs();

    // The first piece that contains p, or an empty pointer.
    std::shared_ptr<ILumBubbleLinePiece> pieceAt(const QPoint& p) const;
    void selectRange(int fromX, int toX);
    // The selection began on a line above and ends at toX on this one.
    void selectFromLineStart(int toX);
    // Every piece maps x order to logical order.
    bool isLeftToRight() const;
    // Selection of a line arranged right to left, whose start lies at its
    // right end: the pieces between x = fromX and x = toX (fromX <= toX),
    // where fromX may lie left of the line and toX right of it. `pastEnd`
    // when the selection runs on past the line's end (its left end), which
    // selects its line break.
    void selectRightToLeft(int fromX, int toX, bool pastEnd);
    void clearSelection();
    void hide();
    // Every piece that contains p gets the double click, not only the first.
    void selectWordAt(const QPoint& p);

    const QVector<std::shared_ptr<ILumBubbleLinePiece>>& pieceList() const { return pieces; }

    // Lookups over an item's lines, top to bottom from content y = 0: the
    // line whose band holds q.y, or null; and the link of the block whose
    // piece holds q, or a base link when there is none.
    static LumBubbleLine* lineAt(const std::vector<LumBubbleLine*>& lines, const QPoint& q);
    static std::unique_ptr<LumBubbleLink> linkAt(const std::vector<LumBubbleLine*>& lines, const QPoint& q);
    // Deletes an item's text layouts and lines and empties both vectors; text
    // pieces refer to lines of the layouts, so the two always go together.
    static void deleteAll(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts);

private:
    // Stored in place, not one allocation per piece: items keep their lines
    // between layouts.
    QVector<std::shared_ptr<ILumBubbleLinePiece>> pieces;
    int lineTop;
    int lineWidth;
    int lineLeft;
    bool closed;
    // Arranged by arrangeRightToLeft().
    bool fromRight = false;
};
