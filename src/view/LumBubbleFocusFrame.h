#pragma once
// The frame that shows where the keyboard is in a history: lines around the
// focus entry's band, and around each rectangle of the focused link or
// avatar. Its colour is the style's "msg_bubble_focus_color"; a host whose
// style service names none gets the palette's highlight colour, since a
// keyboard user must always see the frame.

#include <QColor>
#include <QRect>

#include <vector>

class QPainter;
class QPalette;

class LumBubbleFocusFrame {
public:
    // Width of every frame line.
    static constexpr int LineWidth = 2;

    // Read from the style now.
    static QColor colour(const QPalette& palette);

    // Lines just inside `band`, and just outside each of `targets`. Leaves
    // pen and brush as they were.
    static void paint(QPainter* painter, const QRect& band, const std::vector<QRect>& targets, const QColor& colour);

    // The rectangle whose edges paint() strokes for `rect`: the band itself
    // (`inside`), or a target grown by the line width.
    static QRect outline(const QRect& rect, bool inside);
};
