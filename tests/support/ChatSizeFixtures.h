#pragma once
// What the tests of chat-fitting sizes, on and off, build their messages
// and files from.

#include "LumBubbleInfo.h"

#include <QString>

namespace lumtest {

// Ada, as herself or as the other user, in a bubble or not, with a copy
// header.
LumBubbleInfo senderInfo(bool isSelf, bool hasBubble = true);

// The current data row's tag made fit for a file name: every run of
// characters other than lower-case letters and digits becomes "_".
QString fileTag();

} // namespace lumtest
