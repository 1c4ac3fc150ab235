#pragma once
// Fills an item with text the way the history does: the text is split at line
// feeds into text blocks in the item's colour, with a line break between parts.

#include <QString>

class LumBubbleMessage;
class LumBubbleSystemInfo;

namespace lumtest {

void appendText(LumBubbleMessage& message, const QString& text);
void appendText(LumBubbleSystemInfo& item, const QString& text);

} // namespace lumtest
