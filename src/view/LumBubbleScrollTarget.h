#pragma once
// Where a scroll bar goes to show rows of the widget it scrolls.

#include <QAbstractItemView>
#include <QRect>

class QScrollBar;

class LumBubbleScrollTarget {
public:
    // The value of `bar` that shows `rect` in a viewport `viewHeight` tall as
    // `hint` asks, within the bar's range. EnsureVisible moves as little as
    // shows it, and to its top when it is taller than the viewport.
    static int valueShowing(const QScrollBar& bar, int viewHeight, const QRect& rect,
                            QAbstractItemView::ScrollHint hint);
};
