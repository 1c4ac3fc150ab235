#include "LumBubbleScrollAnchoring.h"

#include "LumBubbleBrowserView.h"
#include "LumBubbleHistoryWidget.h"

#include <QScrollBar>

#include <cstdlib>

LumBubbleScrollAnchoring::LumBubbleScrollAnchoring(LumBubbleBrowserView* view, LumBubbleHistoryWidget* history)
    : QObject(view)
    , view(view)
    , widget(history)
{
    // After the view's own connections: by the time the place is taken, the
    // widget knows the new scroll value.
    QScrollBar* vertical = view->verticalScrollBar();
    connect(vertical, &QScrollBar::valueChanged, this, &LumBubbleScrollAnchoring::onValueChanged);
    connect(vertical, &QScrollBar::rangeChanged, this, &LumBubbleScrollAnchoring::onRangeChanged);
}

LumBubbleScrollAnchoring* LumBubbleScrollAnchoring::of(const LumBubbleBrowserView* view)
{
    return view ? view->findChild<LumBubbleScrollAnchoring*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

LumBubbleScrollAnchoring* LumBubbleScrollAnchoring::anchoringFor(const LumBubbleHistoryWidget* widget)
{
    LumBubbleScrollAnchoring* anchoring = of(widget->hostingView());
    return anchoring && anchoring->enabled && anchoring->widget == widget ? anchoring : nullptr;
}

void LumBubbleScrollAnchoring::setEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    // From here on the place is kept; it is where the view stands now.
    if (on && changeDepth == 0 && !settlePending)
        takePlace();
}

QScrollBar* LumBubbleScrollAnchoring::bar() const
{
    return view->verticalScrollBar();
}

bool LumBubbleScrollAnchoring::atBottom() const
{
    const QScrollBar* vertical = bar();
    return std::llabs(qint64(vertical->maximum()) - vertical->value()) <= BottomTolerance;
}

bool LumBubbleScrollAnchoring::atTop() const
{
    return bar()->value() <= bar()->minimum();
}

int LumBubbleScrollAnchoring::contentHeight() const
{
    return widget ? widget->history.contentHeight() : 0;
}

LumBubbleScrollAnchoring::Change::Change(LumBubbleScrollAnchoring* anchoring)
    : anchoring(anchoring)
    , contentHeightBefore(0)
{
    if (!anchoring)
        return;
    // A change still unanswered is answered first: this one starts from
    // the place it leaves.
    if (anchoring->changeDepth == 0 && anchoring->settlePending)
        anchoring->settle();
    ++anchoring->changeDepth;
    if (anchoring->enabled)
        contentHeightBefore = anchoring->contentHeight();
}

LumBubbleScrollAnchoring::Change::~Change()
{
    if (!anchoring || --anchoring->changeDepth > 0)
        return;
    anchoring->settle();
}

bool LumBubbleScrollAnchoring::Change::contentHeightChanged() const
{
    return anchoring && anchoring->enabled && anchoring->contentHeight() != contentHeightBefore;
}

void LumBubbleScrollAnchoring::viewShown()
{
    if (shownBefore)
        return;
    shownBefore = true;
    if (enabled && widget && !widget->history.entries().isEmpty())
        placeAtBottom = true;
}

void LumBubbleScrollAnchoring::settle()
{
    restorePlace();
    if (changeDepth > 0)
        return;
    settlePending = false;
    takePlace();
    report();
}

void LumBubbleScrollAnchoring::restorePlace()
{
    if (!enabled || !widget)
        return;
    QScrollBar* vertical = bar();
    qint64 value = vertical->value();
    if (placeAtBottom)
        value = vertical->maximum();
    else if (!place.restoredValue(widget->history, value))
        return;
    restoring = true;
    vertical->setValue(int(qBound<qint64>(vertical->minimum(), value, vertical->maximum())));
    restoring = false;
}

void LumBubbleScrollAnchoring::takePlace()
{
    placeAtBottom = atBottom();
    if (enabled && widget)
        place = LumBubbleScrollAnchor(widget->history, bar()->value());
}

void LumBubbleScrollAnchoring::report()
{
    // A host's slot may change the content or scroll (loading earlier
    // history, say): each state is read when it is told.
    const bool top = atTop();
    if (top != toldAtTop) {
        toldAtTop = top;
        if (top)
            Q_EMIT view->reachedTop();
    }
    const bool bottom = atBottom();
    if (bottom != toldAtBottom) {
        toldAtBottom = bottom;
        Q_EMIT view->atBottomChanged(bottom);
    }
}

void LumBubbleScrollAnchoring::onValueChanged()
{
    // Moves made while the content changes are the library's; the place is
    // taken once the change is answered.
    if (changeDepth > 0 || restoring || settlePending)
        return;
    takePlace();
    report();
}

void LumBubbleScrollAnchoring::onRangeChanged()
{
    if (changeDepth > 0 || restoring)
        return;
    scheduleSettle();
}

void LumBubbleScrollAnchoring::scheduleSettle()
{
    if (settlePending)
        return;
    settlePending = true;
    // From the event loop: the range may change inside the history's paint,
    // which must not scroll the widget it paints.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (settlePending && changeDepth == 0)
                settle();
        },
        Qt::QueuedConnection);
}
