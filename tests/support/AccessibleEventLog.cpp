/*
 * Collects accessibility events by installing a static function as Qt's update handler. A plain
 * function pointer carries no object, so the function finds the log through `current`. The
 * replaced handler is not called meanwhile, and the destructor puts it back.
 */
#include "AccessibleEventLog.h"

namespace lumtest {

AccessibleEventLog* AccessibleEventLog::current = nullptr;

AccessibleEventLog::AccessibleEventLog()
    : previous(QAccessible::installUpdateHandler(&AccessibleEventLog::record))
{
    current = this;
}

AccessibleEventLog::~AccessibleEventLog()
{
    QAccessible::installUpdateHandler(previous);
    current = nullptr;
}

QList<AccessibleEventLog::Event> AccessibleEventLog::ofType(QAccessible::Event type) const
{
    QList<Event> found;
    for (const Event& e : events) {
        if (e.type == type)
            found.append(e);
    }
    return found;
}

void AccessibleEventLog::record(QAccessibleEvent* event)
{
    if (!current)
        return;
    // These defaults stay when the event has no interface: id 0, no role, an empty name and -1 for
    // the numbers.
    Event e{event->type(), 0, QAccessible::NoRole, QString(), -1, -1, -1};
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
        // Copied now, because the interface may be gone by the time a test looks.
        e.id = QAccessible::uniqueId(iface);
        e.role = iface->role();
        e.name = iface->text(QAccessible::Name);
        if (QAccessibleInterface* parent = iface->parent())
            e.index = parent->indexOfChild(iface);
    }
    if (event->type() == QAccessible::TextSelectionChanged) {
        auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        e.selectionStart = selection->selectionStart();
        e.selectionEnd = selection->selectionEnd();
    }
    current->events.append(e);
}

} // namespace lumtest
