#include "LumBubbleAccessibleEvents.h"

void LumBubbleAccessibleEvents::focusMoved(LumBubbleHistoryWidget&)
{
}
