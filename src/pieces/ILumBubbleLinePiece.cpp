/*
 * Defaults that a line piece inherits unless it overrides them, for hiding, word selection and
 * text direction.
 */
#include "ILumBubbleLinePiece.h"

ILumBubbleLinePiece::~ILumBubbleLinePiece() = default;

void ILumBubbleLinePiece::hide()
{
}

void ILumBubbleLinePiece::selectWordAt(const QPoint&)
{
}

void ILumBubbleLinePiece::selectFromLineStart(int toX)
{
    // Keeps fromX <= toX: a toX of -5 selects -5 to 0.
    if (toX < 0)
        selectRange(toX, 0);
    else
        selectRange(0, toX);
}

bool ILumBubbleLinePiece::isLeftToRight() const
{
    return true;
}
