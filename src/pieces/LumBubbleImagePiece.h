#pragma once
// An emoji or a picture on a line, already scaled by its block. The rectangle
// is in the item's content coordinates; its size is fixed at construction and
// the line moves it into place. The piece holds the image itself, or only
// says which file it shows at its size and takes the pixels from the cache of
// shown images when it paints, so that laid-out lines keep no pixels.

#include "LumBubbleImageSource.h"
#include "LumBubbleLinePiece.h"

#include <QImage>
#include <QRect>

#include <memory>

class LumBubbleImagePiece : public LumBubbleLinePiece {
public:
    LumBubbleImagePiece(const QRect& rect, const QImage& image, std::shared_ptr<ILumBubbleBlock> block);
    // Shows `source` at the rectangle's size.
    LumBubbleImagePiece(const QRect& rect, const LumBubbleImageSource& source, std::shared_ptr<ILumBubbleBlock> block);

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
    // Used when the piece was given no image.
    LumBubbleImageSource source;
    bool fromCache = false;
};
