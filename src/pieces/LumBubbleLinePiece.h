#pragma once
// Common base of the concrete pieces. A piece refers to its block weakly and
// never keeps it alive: whatever needs the block locks it first and leaves the
// block's part out when it has gone.

#include "ILumBubbleLinePiece.h"

#include <QBrush>

#include <memory>

class ILumBubbleBlock;

class LumBubbleLinePiece : public ILumBubbleLinePiece {
public:
    // A selection range ending here runs to the end of the line; a marker,
    // never a real coordinate.
    static constexpr int ToLineEnd = 0x7FFF;

    // A copy of the piece's weak reference to the block that made it.
    virtual std::weak_ptr<ILumBubbleBlock> block() const = 0;

protected:
    // The block, or an empty pointer when it has gone.
    std::shared_ptr<ILumBubbleBlock> lockedBlock() const;

    // A solid brush of the style's "msg_bubble_selection_color", read now.
    static QBrush selectionBrush();
    // Sets `brush` on the painter (it stays set) and fills `rect` with it.
    static void fillSelection(QPainter* painter, const QRect& rect, const QBrush& brush);
};
