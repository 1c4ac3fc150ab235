#pragma once
// A chat message: a bubble of content blocks with the sender's avatar and
// name (other users, on the left) or without them (the local user, on the
// right). Points given to the operations are item coordinates; lines and
// pieces live in content coordinates, whose origin is the content's top-left
// corner inside the bubble (contentPoint() converts).

#include "ILumBubbleItem.h"
#include "LumBubbleInfo.h"

#include <QColor>
#include <QPointF>
#include <QRect>

#include <memory>
#include <vector>

class QPixmap;
class QTextLayout;
class ILumBubbleBlock;
class LumBubbleLine;

class LumBubbleMessage : public ILumBubbleItem {
public:
    LumBubbleMessage(const LumBubbleInfo* info, int textScale);
    ~LumBubbleMessage() override;

    LumBubbleMessage(const LumBubbleMessage&) = delete;
    LumBubbleMessage& operator=(const LumBubbleMessage&) = delete;

    int type() const override;
    void select(const QPoint& from, const QPoint& to, std::vector<QRect>& rects) override;
    void clearSelection() override;
    bool copySelection(QTextCursor& cursor) override;
    void selectWordAt(int x, int y) override;
    std::unique_ptr<LumBubbleLink> linkAt(const QPoint& p) override;
    int height() const override;
    int layout(int width) override;
    void hideControls() override;
    void paint(QPainter* painter) override;

    // Gives the block the font of the message's side, then keeps it.
    void addBlock(std::shared_ptr<ILumBubbleBlock> block);
    // The text colour of the message's side, for the text blocks made for it.
    const QColor& textColor() const;
    // True, with the sender's id, when p lies on the avatar's inscribed circle.
    bool avatarAt(const QPoint& p, quint64& userId) const;
    // Item coordinates to content coordinates, by the last layout.
    QPoint contentPoint(int x, int y) const;
    QPoint contentPoint(const QPoint& p) const { return contentPoint(p.x(), p.y()); }

    // Geometry of the last layout, in item coordinates: the bubble's rectangle
    // and the widest a content line may be.
    QRect bubbleRect() const;
    int maxLineWidth() const { return contentWidth; }
    const std::vector<LumBubbleLine*>& lineList() const { return lines; }

private:
    // Side rules.
    int leadingMargin() const;
    int leadingPadding() const;
    int leadingArrow() const;
    int contentOffsetX() const;
    int contentOffsetY() const;
    int nameLineHeight() const;
    bool showsAvatar() const;
    const QPixmap& bubbleImage() const;
    int fontKind() const;

    // Layout steps.
    void deleteLines();
    void fitOuterWidth(int width);
    void buildContentLines();
    void sizeBubbleAroundLines();
    void addNameLine();

    // Painting steps; each returns the translation it made, for undoing.
    QPointF paintHorizontalStart(QPainter* painter);
    void paintAvatar(QPainter* painter);
    QPointF paintName(QPainter* painter);
    QPointF paintBubble(QPainter* painter);

    // Selection of one touched line: a and b are the drag's content points, o
    // the content position of the item's origin.
    void selectLine(LumBubbleLine* line, int top, int bottom, const QPoint& a, const QPoint& b,
                    const QPoint& o, std::vector<QRect>& rects);
    // The line under a content point; null when there is none.
    LumBubbleLine* lineAt(const QPoint& q) const;

    LumBubbleInfo info;
    int bubbleWidth;
    int bubbleHeight;
    int outerWidth;
    int itemHeight;
    int layoutWidth;
    int contentWidth;
    const bool showName;
    int nameX;
    int nameBaseline;
    bool selectedFromAbove;
    std::vector<std::shared_ptr<ILumBubbleBlock>> blocks;
    std::vector<LumBubbleLine*> lines;
    std::vector<QTextLayout*> textLayouts;
};
