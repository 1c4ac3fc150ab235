#pragma once
// Records what the library tells assistive technologies, through Qt's update
// handler (one per process: one log at a time). Each event is kept as its
// type, the unique id of its interface and what that interface answered then.

#include <QAccessible>
#include <QList>
#include <QString>

namespace lumtest {

class AccessibleEventLog {
public:
    struct Event {
        QAccessible::Event type;
        QAccessible::Id id;
        QAccessible::Role role;
        QString name;
        // Index among its parent's children (-1 when it has none or was gone).
        int index;
        // For text selection events.
        int selectionStart;
        int selectionEnd;
    };

    AccessibleEventLog();
    ~AccessibleEventLog();

    AccessibleEventLog(const AccessibleEventLog&) = delete;
    AccessibleEventLog& operator=(const AccessibleEventLog&) = delete;

    QList<Event> events;
    // The events of one type.
    QList<Event> ofType(QAccessible::Event type) const;
    void clear() { events.clear(); }

private:
    static void record(QAccessibleEvent* event);
    static AccessibleEventLog* current;
    QAccessible::UpdateHandler previous;
};

} // namespace lumtest
