#pragma once
// The piece of a FixedBlock: a rectangle of a fixed size, filled with the
// block's colour; a selection range covering any part of it is handed to the
// block unchanged.

#include "LumBubbleLinePiece.h"

#include <QRect>
#include <QSize>

#include <memory>

class FixedPiece : public LumBubbleLinePiece {
public:
    FixedPiece(const QSize& size, std::shared_ptr<ILumBubbleBlock> block);

    int height() const override;
    int width() const override;
    void setPosition(const QPoint& topLeft) override;
    bool contains(const QPoint& p) const override;
    void selectRange(int fromX, int toX) override;
    void clearSelection() override;
    void hide() override;
    void selectWordAt(const QPoint& p) override;
    void draw(QPainter* painter, int lineTop, int lineHeight) override;
    void drawSelection(QPainter* painter, const QRect& rect) override;
    std::weak_ptr<ILumBubbleBlock> block() const override;

    QRect rect() const { return area; }

private:
    QRect area;
    std::weak_ptr<ILumBubbleBlock> owner;
};
