/*
 * Puts one image on a line and ties it to the block behind it. Drawing takes the pixels from the
 * piece or from the image cache, then lays the highlight over them if the block, locked for the
 * moment, says it is selected.
 */
#include "LumBubbleImagePiece.h"

#include "ILumBubbleBlock.h"
#include "LumBubbleImageCache.h"

#include <QPainter>

LumBubbleImagePiece::LumBubbleImagePiece(const QRect& rect, const QImage& image,
                                         std::shared_ptr<ILumBubbleBlock> block)
    : rect(rect)
    , image(image)
    , imageBlock(block)
{
}

LumBubbleImagePiece::LumBubbleImagePiece(const QRect& rect, const LumBubbleImageSource& source,
                                         std::shared_ptr<ILumBubbleBlock> block)
    : rect(rect)
    , imageBlock(block)
    , source(source)
    , fromCache(true)
{
}

int LumBubbleImagePiece::height() const
{
    // QRect's bottom() is the last row inside, hence the 1: rows 10 to 29 are 20 high.
    return rect.bottom() - rect.top() + 1;
}

int LumBubbleImagePiece::width() const
{
    return rect.right() - rect.left() + 1;
}

void LumBubbleImagePiece::setPosition(const QPoint& topLeft)
{
    rect.moveTopLeft(topLeft);
}

bool LumBubbleImagePiece::contains(const QPoint& p) const
{
    return rect.contains(p);
}

void LumBubbleImagePiece::selectRange(int fromX, int toX)
{
    // Both edges are inclusive: an image over x 10 to 29 is selected by the range 10 to 29, but
    // not by 11 to 40.
    if (fromX > rect.left() || toX < rect.right())
        return;
    if (const auto b = lockedBlock())
        b->setSelected(true);
}

void LumBubbleImagePiece::clearSelection()
{
    if (const auto b = lockedBlock())
        b->clearSelection();
}

void LumBubbleImagePiece::draw(QPainter* painter, int, int)
{
    if (!fromCache) {
        painter->drawImage(rect, image);
    } else {
        const QImage shown = LumBubbleImageCache::instance().shownImage(source, rect.size(), painter, rect);
        // With no image from the cache nothing is painted here, yet a selected block still gets
        // its highlight below.
        if (!shown.isNull())
            painter->drawImage(rect, shown);
    }
    // The highlight covers the image only, not the whole line, and lies over it.
    const auto b = lockedBlock();
    if (b && b->isSelected())
        drawSelection(painter, rect);
}

void LumBubbleImagePiece::drawSelection(QPainter* painter, const QRect& area)
{
    fillSelection(painter, area, selectionBrush());
}

std::weak_ptr<ILumBubbleBlock> LumBubbleImagePiece::block() const
{
    return imageBlock;
}
