#pragma once
// Sender records the tests build their messages with.

#include "LumBubbleInfo.h"

#include <QString>

namespace lumtest {

// Ada, as herself or as the other user, in a bubble or not, with a copy
// header.
LumBubbleInfo senderInfo(bool isSelf, bool hasBubble = true);

// "Person <id>" with the avatar at `avatarPath`, in a bubble, with a copy
// header of the same name.
LumBubbleInfo person(quint64 id, bool self, const QString& avatarPath);

} // namespace lumtest
