/*
 * Passes a history widget's changes on to the accessible list made for that widget. Calls that
 * announce something look the list up through a helper that may create it, and do nothing while
 * accessibility is off. Calls that release entry interfaces take only a list that already exists,
 * so cleaning up never creates one.
 */
#include "LumBubbleAccessibleEvents.h"

#include "LumBubbleAccessibleHistory.h"
#include "LumBubbleHistoryWidget.h"

#include <QAccessible>

namespace {
// The widget's interface, made if need be; null while no assistive
// technology is active.
LumBubbleAccessibleHistory* activeInterface(LumBubbleHistoryWidget& widget)
{
    // Asked before the query below, because the query itself would create the interface.
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<LumBubbleAccessibleHistory*>(QAccessible::queryAccessibleInterface(&widget));
}
} // namespace

void LumBubbleAccessibleEvents::focusMoved(LumBubbleHistoryWidget& widget)
{
    if (LumBubbleAccessibleHistory* list = activeInterface(widget))
        list->announceFocus();
}

void LumBubbleAccessibleEvents::entriesListed(LumBubbleHistoryWidget& widget)
{
    if (LumBubbleAccessibleHistory* list = activeInterface(widget)) {
        list->announceListed();
    } else if (LumBubbleAccessibleHistory* shown = LumBubbleAccessibleHistory::existing(&widget)) {
        // Qt made the interface as the widget was shown: what is listed
        // meanwhile is read by walking, once an assistive technology comes.
        shown->skipListed();
    }
}

void LumBubbleAccessibleEvents::entriesRemoved(LumBubbleHistoryWidget& widget)
{
    // The flag decides only whether the destruction is announced; the interfaces of removed
    // entries are deleted either way.
    if (LumBubbleAccessibleHistory* list = LumBubbleAccessibleHistory::existing(&widget))
        list->dropRemoved(QAccessible::isActive());
}

void LumBubbleAccessibleEvents::entryRemoved(LumBubbleHistoryWidget& widget, quint64 id)
{
    if (LumBubbleAccessibleHistory* list = LumBubbleAccessibleHistory::existing(&widget))
        list->dropIfRemoved(id, QAccessible::isActive());
}

void LumBubbleAccessibleEvents::entryGrew(LumBubbleHistoryWidget& widget)
{
    if (LumBubbleAccessibleHistory* list = activeInterface(widget))
        list->announceGrown();
}

void LumBubbleAccessibleEvents::selectionChanged(LumBubbleHistoryWidget& widget)
{
    if (LumBubbleAccessibleHistory* list = activeInterface(widget))
        list->announceSelection();
}

void LumBubbleAccessibleEvents::widgetGoing(LumBubbleHistoryWidget& widget)
{
    // A query here could build a new interface for a widget that is being destroyed, so only an
    // existing one is detached.
    if (LumBubbleAccessibleHistory* list = LumBubbleAccessibleHistory::existing(&widget))
        list->detach();
}
