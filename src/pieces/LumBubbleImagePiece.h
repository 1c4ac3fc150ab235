#pragma once
// An emoji or a picture on a line, already scaled by its block. The rectangle
// is in the item's content coordinates; its size is fixed at construction and
// the line moves it into place.

#include "LumBubbleLinePiece.h"

#include <QImage>
#include <QRect>

#include <memory>

class LumBubbleImagePiece : public LumBubbleLinePiece {
public:
    LumBubbleImagePiece(const QRect& rect, const QImage& image, std::shared_ptr<ILumBubbleBlock> block);

    int height() const override;
    int width() const override;
    void setPosition(const QPoint& topLeft) override;
    bool contains(const QPoint& p) const override;
    // Selects the block only when the range covers the whole image.
    void selectRange(int fromX, int toX) override;
    void clearSelection() override;
    void draw(QPainter* painter, int lineTop, int lineHeight) override;
    void drawSelection(QPainter* painter, const QRect& area) override;
    std::weak_ptr<ILumBubbleBlock> block() const override;

private:
    QRect rect;
    QImage image;
    std::weak_ptr<ILumBubbleBlock> imageBlock;
};
