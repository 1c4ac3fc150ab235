#pragma once
// A chat message: a bubble of content blocks with the sender's avatar and
// name (other users, on the left) or without them (the local user, on the
// right). Points given to the operations are item coordinates; lines and
// pieces live in content coordinates, whose origin is the content's top-left
// corner inside the bubble (contentPoint() converts).
//
// The lines, pieces and text layouts are built again only when the line limit
// or the blocks changed since the last layout; a message that holds embedded
// controls builds them at every layout, since a control may want another size.
// While a message is not in use its lines may be released; they are rebuilt,
// identically, on demand (the selection lives in the blocks). A released
// message laid out at another line limit is measured on lines it drops at
// once. Lines built by a layout leave their glyphs to their first paint;
// lines rebuilt on demand take them at once.

#include "ILumBubbleItem.h"
#include "ILumBubbleLayoutHolder.h"
#include "LumBubbleAvatar.h"
#include "LumBubbleBlockList.h"
#include "LumBubbleCompactText.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLayoutRetention.h"

#include <QColor>
#include <QPointF>
#include <QRect>

#include <memory>
#include <vector>

class QPixmap;
class QTextLayout;
class ILumBubbleBlock;
class LumBubbleLine;

class LumBubbleMessage : public ILumBubbleItem, private ILumBubbleLayoutHolder {
public:
    LumBubbleMessage(const LumBubbleInfo* info, int textScale);
    ~LumBubbleMessage() override;

    LumBubbleMessage(const LumBubbleMessage&) = delete;
    LumBubbleMessage& operator=(const LumBubbleMessage&) = delete;

    int type() const override;
    void select(const QPoint& from, const QPoint& to, std::vector<QRect>& rects) override;
    // Marks the blocks, without a layout, where the style keeps every line
    // inside the item's band (so such a drag covers each line whole) and the
    // blocks can tell; otherwise select().
    bool selectWhole(const QPoint& from, const QPoint& to, std::vector<QRect>& rects) override;
    void wholeSelectionRects(std::vector<QRect>& rects) override;
    void clearSelection() override;
    bool copySelection(QTextCursor& cursor) override;
    bool copySelection(LumBubbleCopyWriter& writer) override;
    QString plainText() const override;
    void selectWordAt(int x, int y) override;
    std::unique_ptr<LumBubbleLink> linkAt(const QPoint& p) override;
    int height() const override;
    int layout(int width) override;
    void hideControls() override;
    void paint(QPainter* painter) override;
    // Gives every block the new font of the message's side (and text blocks
    // its colour); the next layout builds every line again.
    void restyle() override;
    QString searchText() const override;
    void searchTextRects(const std::vector<std::pair<int, int>>& ranges,
                         std::vector<std::pair<int, QRect>>& rects) override;
    void searchTextLinks(TextLinks& links) const override;
    void searchTextSelection(int& start, int& end) const override;

    // Gives the block the font of the message's side, then keeps it.
    void addBlock(std::shared_ptr<ILumBubbleBlock> block);
    // The text colour of the message's side, for the text blocks made for it.
    const QColor& textColor() const;
    // The time the message was ended with. Where the style shows it, it
    // stands under the bubble's trailing edge from the next layout on;
    // elsewhere it is not kept.
    void setTimeText(const QString& text);
    // True, with the sender's id, when p lies on the avatar's inscribed circle.
    bool avatarAt(const QPoint& p, quint64& userId) const;
    // The square the avatar is drawn in, in item coordinates; null where the
    // message shows none.
    QRect avatarRect() const;
    quint64 senderId() const { return info.userId; }
    // Who sent it, and the time text it shows (empty when none).
    const QString& senderName() const { return info.name; }
    bool isOwn() const { return info.isSelf; }
    const QString& shownTime() const { return timeText; }
    // Item coordinates to content coordinates, by the last layout.
    QPoint contentPoint(int x, int y) const;
    QPoint contentPoint(const QPoint& p) const { return contentPoint(p.x(), p.y()); }

    // Geometry of the last layout, in item coordinates: the bubble's rectangle
    // and the widest a content line may be.
    QRect bubbleRect() const;
    int maxLineWidth() const { return contentWidth; }
    // Whether the content reads right to left (its first strong character
    // does): lines are then filled from the right and aligned to the
    // bubble's right edge.
    bool readsRightToLeft() const { return rightToLeft; }
    // The lines of the last layout (built again first when released).
    const std::vector<LumBubbleLine*>& lineList() const;
    // Whether the lines of the last layout are held now (not released).
    bool holdsLines() const { return held != nullptr; }
    // Takes now the glyphs the held lines left to their first paint, so that
    // the paint does not shape their text again.
    void takeGlyphs();
    // The next layout is for a paint that follows at once: it keeps its
    // lines, released or not, and takes their glyphs while it builds them.
    void layOutNextForPaint() { forPaint = true; }
    // Whether a block is an embedded control, which is asked for its size at
    // every layout and shown and hidden with the message.
    bool holdsEmbeddedControls() const { return holdsControls; }

private:
    // Side rules.
    int leadingMargin() const;
    int leadingPadding() const;
    int leadingArrow() const;
    int contentOffsetX() const;
    int contentOffsetY() const;
    // The room inside the bubble, between its padding (or its arrow).
    int innerWidth() const;
    // x of the content origin in item coordinates, for an item `width` wide.
    int contentLeft(int width) const;
    // The bubble's left edge in item coordinates, for an item `width` wide.
    int bubbleLeft(int width) const;
    int nameLineHeight() const;
    bool showsAvatar() const;
    const QPixmap& bubbleImage() const;
    int fontKind() const;

    // Layout steps.
    void deleteLines();
    void fitOuterWidth(int width);
    // Builds blocks [from, to) onto the lines; from 0 starts afresh. The
    // caller lists the message for retention (controls never are: they must
    // see every layout, so their lines are never released).
    void buildContentLines(size_t from, size_t to);
    void sizeBubbleAroundLines();
    void arrangeLine(LumBubbleLine* line) const;
    void addNameLine();
    // The row of the time text under the bubble; 0 without one.
    int timeLineHeight() const;
    // Everything but the bubble: name line, margins and time row.
    void addRowsAroundBubble();
    // The lines of the last layout are there, built again if released.
    void ensureLines();
    void releaseLayout() override;
    // The held lines, or none.
    const std::vector<LumBubbleLine*>& heldLines() const;

    // Painting steps; each returns the translation it made, for undoing.
    QPointF paintHorizontalStart(QPainter* painter);
    void paintAvatar(QPainter* painter);
    QPointF paintName(QPainter* painter);
    QPointF paintBubble(QPainter* painter);
    // With the painter at the bubble's top-left corner.
    void paintTime(QPainter* painter);
    // The mirrored history's look: the whole message mirrored, but for its
    // text, avatar picture and name.
    void paintMirrored(QPainter* painter);

    // A drag from `from` to `to` covers every line whole, and the highlight
    // of each lies in the item's rows.
    bool coversEveryLine(const QPoint& from, const QPoint& to) const;
    // Selection of one touched line: a and b are the drag's content points, o
    // the content position of the item's origin.
    void selectLine(LumBubbleLine* line, int top, int bottom, const QPoint& a, const QPoint& b,
                    const QPoint& o, std::vector<QRect>& rects);
    // The same for content that reads right to left.
    void selectRightToLeftLine(LumBubbleLine* line, int top, int bottom, const QPoint& a, const QPoint& b,
                               const QPoint& o, std::vector<QRect>& rects);

    // The sender record as a message keeps it: names and avatar paths are
    // shared with every other message of the sender, the copy header (most
    // often unique) is kept compact.
    struct Sender {
        explicit Sender(const LumBubbleInfo& info);
        quint64 userId;
        QString name;
        QString avatarPath;
        LumBubbleCompactText copyHeader;
        bool hasBubble;
        bool hideAvatar;
        bool isSelf;
    };
    // The name line's geometry, from the style once laid out.
    int nameX() const;
    int nameBaseline() const;

    Sender info;
    int bubbleWidth;
    int bubbleHeight;
    int outerWidth;
    int itemHeight;
    int layoutWidth;
    int contentWidth;
    // What the lines were built from: the line limit and how many blocks.
    int builtContentWidth;
    quint32 builtBlocks;
    const bool showName;
    bool selectedFromAbove;
    bool rightToLeft;
    // True while layout() runs; see there.
    bool layingOut;
    bool laidOut;
    bool holdsControls;
    bool forPaint;
    // The time text changed since the height was summed.
    bool timeChanged;
    // The style was read again since the lines were built by a layout.
    bool styleChanged;
    LumBubbleBlockList blocks;
    // The lines and text layouts of the last layout, while held. Most
    // messages of a long history hold none, and then keep no room for them.
    struct HeldLines {
        std::vector<LumBubbleLine*> lines;
        std::vector<QTextLayout*> textLayouts;
    };
    std::unique_ptr<HeldLines> held;
    LumBubbleAvatar avatar;
    LumBubbleLayoutRetention retention;
    // Empty unless the style shows it. Shared: messages of one minute show
    // the same time.
    QString timeText;
};
