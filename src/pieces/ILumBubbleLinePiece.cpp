#include "ILumBubbleLinePiece.h"

ILumBubbleLinePiece::~ILumBubbleLinePiece() = default;

void ILumBubbleLinePiece::hide()
{
}

void ILumBubbleLinePiece::selectWordAt(const QPoint&)
{
}
