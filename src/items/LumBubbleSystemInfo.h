#pragma once
// A box of system information: a full-width background with a severity icon
// at its left and wrapped text at the icon's right. Points given to the
// operations are item coordinates; lines live in content coordinates, whose
// origin is the text's top-left corner inside the box.
//
// The lines are built again only when the line width or the blocks changed
// since the last layout; while the item is not in use they may be released
// and are then rebuilt, identically, on demand.

#include "ILumBubbleItem.h"
#include "ILumBubbleLayoutHolder.h"
#include "LumBubbleLayoutRetention.h"
#include "SystemInfoMessageInfo.h"

#include <QPixmap>
#include <QPointF>
#include <QSize>

#include <memory>
#include <vector>

class QColor;
class QTextLayout;
class ILumBubbleBlock;
class LumBubbleLine;

class LumBubbleSystemInfo : public ILumBubbleItem, private ILumBubbleLayoutHolder {
public:
    LumBubbleSystemInfo(int textScale, SeverityLevel level);
    ~LumBubbleSystemInfo() override;

    LumBubbleSystemInfo(const LumBubbleSystemInfo&) = delete;
    LumBubbleSystemInfo& operator=(const LumBubbleSystemInfo&) = delete;

    int type() const override;
    using ILumBubbleItem::copySelection;
    // Copies nothing.
    bool copySelection(LumBubbleCopyWriter& writer) override;
    // Its text and link texts.
    QString plainText() const override;
    std::unique_ptr<LumBubbleLink> linkAt(const QPoint& p) override;
    int height() const override;
    int layout(int width) override;
    void paint(QPainter* painter) override;
    // Loads the icon again, gives every block the new font (and text blocks
    // the new colour); the next layout builds every line again.
    void restyle() override;
    QString searchText() const override;
    void searchTextRects(const std::vector<std::pair<int, int>>& ranges,
                         std::vector<std::pair<int, QRect>>& rects) override;
    void searchTextLinks(TextLinks& links) const override;

    SeverityLevel severity() const { return level; }
    // Gives the block the item's font, then keeps it.
    void addBlock(std::shared_ptr<ILumBubbleBlock> block);
    // The colour of the text blocks made for this item.
    const QColor& textColor() const;
    // Item coordinates to content coordinates.
    QPoint contentPoint(int x, int y) const;
    QPoint contentPoint(const QPoint& p) const { return contentPoint(p.x(), p.y()); }

    // Geometry of the last layout: the box and the widest a line may be.
    QSize boxSize() const { return QSize(boxWidth, boxHeight); }
    int maxLineWidth() const;
    // The lines of the last layout (built again first when released).
    const std::vector<LumBubbleLine*>& lineList() const;

private:
    // The style key of the level's icon; null for levels without one.
    static const char* iconKey(SeverityLevel level);
    // The level's icon as the style names it now; null for levels without one.
    static QPixmap loadIcon(SeverityLevel level);

    // Layout steps.
    void deleteLines();
    // The box's room around its lines: both background margins, the icon and
    // the space after it.
    int boxFrameWidth() const;
    int lineWidthFor(int boxWidth) const;
    // Builds blocks [from, to) onto the lines; from 0 starts afresh.
    void buildBlockLines(size_t from, size_t to, int lineWidth);
    int stackLines();
    void arrangeLine(LumBubbleLine* line) const;
    // x of the content origin inside the box.
    int contentLeftInBox() const;
    // The lines of the last layout are there, built again if released.
    void ensureLines();
    void releaseLayout() override;

    // Painting steps; each returns the translation it made, for undoing.
    QPointF paintBox(QPainter* painter);
    void paintIcon(QPainter* painter);
    QPointF paintText(QPainter* painter);

    int boxHeight;
    int boxWidth;
    SeverityLevel level;
    QPixmap icon;
    std::vector<std::shared_ptr<ILumBubbleBlock>> blocks;
    std::vector<LumBubbleLine*> lines;
    std::vector<QTextLayout*> textLayouts;
    // Like every item, the box has no height before its first layout.
    bool laidOut;
    // What the lines were built from: the line width and how many blocks.
    int builtLineWidth;
    size_t builtBlocks;
    bool linesHeld;
    // The style was read again since the lines were built by a layout.
    bool styleChanged;
    // The content's first strong character reads right to left: its lines
    // are aligned to the right end of the line width.
    bool rightToLeft = false;
    LumBubbleLayoutRetention retention;
};
