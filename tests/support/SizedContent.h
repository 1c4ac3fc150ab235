#pragma once
// What the tests of emoji, picture and time sizes share: a patterned image
// (any scaling shows in its pixels), where a block's piece lies in its
// message, and renders of a message or a whole history.

#include <QColor>
#include <QImage>
#include <QRect>

class LumBubbleHistory;
class LumBubbleMessage;

namespace lumtest {

// Neighbouring pixels differ, and no two rows or columns are alike.
QImage patternedImage(int width, int height);

// The rectangle, in item coordinates of the message's last layout, of the
// piece of the `ordinal`-th block of `kind` (counted from 0); null when
// there is none.
QRect pieceRectOf(const LumBubbleMessage& message, int kind, int ordinal = 0);

// The message painted on `paper`, `width` wide and as high as the message.
QImage renderMessage(LumBubbleMessage& message, int width, const QColor& paper);
// The whole history painted on `paper`, laid out at `width`.
QImage renderHistory(LumBubbleHistory& history, int width, const QColor& paper);

} // namespace lumtest
