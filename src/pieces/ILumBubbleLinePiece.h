#pragma once
// One laid-out piece on a line: a run of text, an image, a line break or an
// embedded control. Coordinates are whole pixels in the space in which the item
// paints its content; rectangles have inclusive right and bottom edges.

class QPainter;
class QPoint;
class QRect;

class ILumBubbleLinePiece {
public:
    virtual ~ILumBubbleLinePiece();

    virtual int height() const = 0;
    // Horizontal advance: the line places the next piece this far right.
    virtual int width() const = 0;
    virtual void setPosition(const QPoint& topLeft) = 0;
    virtual bool contains(const QPoint& p) const = 0;
    // The selection covers this line from fromX to toX (fromX <= toX);
    // toX == LumBubbleLinePiece::ToLineEnd means to the end of the line.
    virtual void selectRange(int fromX, int toX) = 0;
    virtual void clearSelection() = 0;
    // The item is no longer shown; a piece with a native widget hides it.
    virtual void hide();
    virtual void selectWordAt(const QPoint& p);
    // lineTop and lineHeight are those of the piece's line, for highlights
    // that span the whole line.
    virtual void draw(QPainter* painter, int lineTop, int lineHeight) = 0;
    virtual void drawSelection(QPainter* painter, const QRect& rect) = 0;
    // The selection began on a line above and ends at x on this one. Where
    // the line starts is the piece's business (a right-to-left line starts at
    // its right); by default the range from x 0 to toX, in x order.
    virtual void selectFromLineStart(int toX);
    // x order is logical order on this piece: what lies between two x values
    // is what a range between them selects.
    virtual bool isLeftToRight() const;
};
