#pragma once
// Room for an embedded control on a line. The piece paints nothing: when its
// line is painted it moves the control's widget to the piece's place in the
// painted widget and shows it. The rectangle is in content coordinates.

#include "LumBubbleLinePiece.h"

#include <QBrush>
#include <QRect>

#include <memory>

class LumOleControlInterface;

class LumBubbleControlPiece : public LumBubbleLinePiece {
public:
    // `block` is the control block; the piece copies its control pointer.
    LumBubbleControlPiece(const QRect& rect, std::shared_ptr<ILumBubbleBlock> block);

    int height() const override;
    int width() const override;
    void setPosition(const QPoint& topLeft) override;
    // Always false: the control's widget receives its own mouse events.
    bool contains(const QPoint& p) const override;
    // Selects the control only when the range covers all of it.
    void selectRange(int fromX, int toX) override;
    void clearSelection() override;
    void hide() override;
    void draw(QPainter* painter, int lineTop, int lineHeight) override;
    // The brush is built on first use and kept for the process (until the
    // style is read again).
    void drawSelection(QPainter* painter, const QRect& area) override;
    std::weak_ptr<ILumBubbleBlock> block() const override;

    // Builds the kept brush again from the style.
    static void reloadSelectionBrush();

private:
    QWidget* controlWidget() const;
    static QBrush& keptSelectionBrush();

    std::weak_ptr<ILumBubbleBlock> controlBlock;
    LumOleControlInterface* control;
    QRect rect;
};
