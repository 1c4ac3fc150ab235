/*
 * Computes a scroll bar value from a rectangle's rows and a viewport height, without moving the
 * bar.
 */
#include "LumBubbleScrollTarget.h"

#include <QScrollBar>

int LumBubbleScrollTarget::valueShowing(const QScrollBar& bar, int viewHeight, const QRect& rect,
                                        QAbstractItemView::ScrollHint hint)
{
    const qint64 view = viewHeight;
    const qint64 top = rect.top();
    // Exclusive end; QRect::bottom() would be one row less.
    const qint64 bottom = qint64(rect.top()) + rect.height();
    qint64 value = bar.value();
    switch (hint) {
    case QAbstractItemView::EnsureVisible:
        // With a view of 100 at value 50, rows 120 to 180 end past 150, giving 80.
        if (top < value || bottom - top > view)
            value = top;
        else if (bottom > value + view)
            value = bottom - view;
        break;
    case QAbstractItemView::PositionAtTop:
        value = top;
        break;
    case QAbstractItemView::PositionAtBottom:
        value = bottom - view;
        break;
    case QAbstractItemView::PositionAtCenter:
        value = top + (bottom - top - view) / 2;
        break;
    }
    return int(qBound<qint64>(bar.minimum(), value, bar.maximum()));
}
