#pragma once
// A box of system information: a full-width background with a severity icon
// at its left and wrapped text at the icon's right. Points given to the
// operations are item coordinates; lines live in content coordinates, whose
// origin is the text's top-left corner inside the box.

#include "ILumBubbleItem.h"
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

class LumBubbleSystemInfo : public ILumBubbleItem {
public:
    LumBubbleSystemInfo(int textScale, SeverityLevel level);
    ~LumBubbleSystemInfo() override;

    LumBubbleSystemInfo(const LumBubbleSystemInfo&) = delete;
    LumBubbleSystemInfo& operator=(const LumBubbleSystemInfo&) = delete;

    int type() const override;
    std::unique_ptr<LumBubbleLink> linkAt(const QPoint& p) override;
    int height() const override;
    int layout(int width) override;
    void paint(QPainter* painter) override;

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
    const std::vector<LumBubbleLine*>& lineList() const { return lines; }

private:
    // The style key of the level's icon; null for levels without one.
    static const char* iconKey(SeverityLevel level);

    // Layout steps.
    void deleteLines();
    int lineWidthFor(int boxWidth) const;
    int stackLines();

    // Painting steps; each returns the translation it made, for undoing.
    QPointF paintBox(QPainter* painter);
    void paintIcon(QPainter* painter);
    QPointF paintText(QPainter* painter);

    LumBubbleLine* lineAt(const QPoint& q) const;

    int boxHeight;
    int boxWidth;
    QPixmap icon;
    std::vector<std::shared_ptr<ILumBubbleBlock>> blocks;
    std::vector<LumBubbleLine*> lines;
    std::vector<QTextLayout*> textLayouts;
    // Like every item, the box has no height before its first layout.
    bool laidOut;
};
