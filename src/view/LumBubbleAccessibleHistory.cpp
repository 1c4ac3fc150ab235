/*
 * Presents a history widget as an accessible list whose children are entry interfaces, made on
 * demand and found again by entry id. Qt's accessibility cache holds the interfaces, while the
 * list keeps only their cache ids, so each lookup goes from entry id to cache id to interface.
 * Announcements compare the widget's present state with what was last told: the highest entry id
 * announced and the set of entries told as selected. Once detached, the list answers as empty and
 * no longer touches the widget.
 */
#include "LumBubbleAccessibleHistory.h"

#include "ILumBubbleItem.h"
#include "LumBubbleAccessibleEntry.h"
#include "LumBubbleEntryTargets.h"
#include "LumBubbleHistoryWidget.h"

#include <QAbstractScrollArea>
#include <QScrollArea>

#include <algorithm>
#include <utility>

namespace {
// The interfaces Qt has made, by widget, so that notifications find them
// without making one.
QHash<const LumBubbleHistoryWidget*, LumBubbleAccessibleHistory*>& madeInterfaces()
{
    static QHash<const LumBubbleHistoryWidget*, LumBubbleAccessibleHistory*> made;
    return made;
}

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    // Qt also asks with the names of base classes, so a class derived from the widget is served
    // when its base's name comes up. Null leaves the object to other factories.
    if (className != QLatin1String("LumBubbleHistoryWidget") || !object || !object->isWidgetType())
        return nullptr;
    if (auto* widget = qobject_cast<LumBubbleHistoryWidget*>(object))
        return new LumBubbleAccessibleHistory(widget);
    return nullptr;
}

void send(QAccessibleInterface* iface, QAccessible::Event type)
{
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}
} // namespace

// Entries listed before the interface exists count as announced: with a last id of 7, the first
// creation told is that of 8.
LumBubbleAccessibleHistory::LumBubbleAccessibleHistory(LumBubbleHistoryWidget* widget)
    : QAccessibleWidget(widget, QAccessible::List)
    , announced(widget->lastEntryId())
{
    madeInterfaces().insert(widget, this);
}

LumBubbleAccessibleHistory::~LumBubbleAccessibleHistory()
{
    // Harmless after an earlier detach: the table no longer holds this interface and the id map is
    // empty.
    detach();
}

void LumBubbleAccessibleHistory::detach()
{
    // The widget may be gone already (Qt deletes this when it is destroyed):
    // only the ids are used.
    detached = true;
    // Searched by value, since the widget pointer that serves as key may no longer be obtainable
    // from this object.
    for (auto it = madeInterfaces().begin(); it != madeInterfaces().end(); ++it) {
        if (it.value() == this) {
            madeInterfaces().erase(it);
            break;
        }
    }
    // The ids are copied and the map emptied first, so that no lookup during the deletions can
    // reach an entry that is going.
    const QList<QAccessible::Id> ids = entries.values();
    entries.clear();
    for (QAccessible::Id id : ids)
        QAccessible::deleteAccessibleInterface(id);
}

void LumBubbleAccessibleHistory::installFactory()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(makeInterface);
}

LumBubbleAccessibleHistory* LumBubbleAccessibleHistory::existing(const LumBubbleHistoryWidget* widget)
{
    const auto& made = madeInterfaces();
    if (made.isEmpty())
        return nullptr;
    return made.value(widget, nullptr);
}

int LumBubbleAccessibleHistory::entryInterfaceCount()
{
    return LumBubbleAccessibleEntry::liveCount();
}

LumBubbleHistoryWidget* LumBubbleAccessibleHistory::historyWidget() const
{
    // The cast holds because the constructor accepts no other widget type. Check detached before
    // relying on the result.
    return static_cast<LumBubbleHistoryWidget*>(widget());
}

int LumBubbleAccessibleHistory::childCount() const
{
    if (detached)
        return 0;
    return historyWidget()->entryCount();
}

QAccessibleInterface* LumBubbleAccessibleHistory::child(int index) const
{
    if (detached)
        return nullptr;
    return entry(historyWidget()->entryIdAt(index));
}

int LumBubbleAccessibleHistory::indexOfChild(const QAccessibleInterface* child) const
{
    auto* e = dynamic_cast<const LumBubbleAccessibleEntry*>(child);
    // An entry of another history widget is refused too, as its id could match an unrelated entry
    // here.
    if (detached || !e || e->widget() != historyWidget())
        return -1;
    return historyWidget()->entryIndex(e->entryId());
}

QAccessibleInterface* LumBubbleAccessibleHistory::childAt(int x, int y) const
{
    if (detached)
        return nullptr;
    LumBubbleHistoryWidget* w = historyWidget();
    const QPoint p = w->mapFromGlobal(QPoint(x, y));
    if (!w->rect().contains(p))
        return nullptr;
    return entry(w->entryAt(p));
}

// Answers with the innermost focus: the focused child of the keyboard's entry, else the entry
// itself. Without widget focus or a focus entry, the base class decides.
QAccessibleInterface* LumBubbleAccessibleHistory::focusChild() const
{
    if (detached)
        return nullptr;
    LumBubbleHistoryWidget* w = historyWidget();
    if (w->hasFocus()) {
        if (LumBubbleAccessibleEntry* e = entry(focusEntry(*w))) {
            if (QAccessibleInterface* focused = e->focusChild())
                return focused;
            return e;
        }
    }
    return QAccessibleWidget::focusChild();
}

LumBubbleAccessibleEntry* LumBubbleAccessibleHistory::entry(quint64 id) const
{
    if (id == 0 || detached)
        return nullptr;
    if (LumBubbleAccessibleEntry* made = madeEntry(id))
        return made;
    LumBubbleHistoryWidget* w = historyWidget();
    // An id that is no longer listed must not get an interface, since nothing would later report
    // its removal.
    if (w->entryIndex(id) < 0)
        return nullptr;
    auto* e = new LumBubbleAccessibleEntry(w, id);
    // Registering hands ownership to Qt's cache, so the interface is released by id and not with
    // delete.
    entries.insert(id, QAccessible::registerAccessibleInterface(e));
    return e;
}

// Never creates an interface, unlike entry(). The static cast is sound because only entry() fills
// the map, and with this one type.
LumBubbleAccessibleEntry* LumBubbleAccessibleHistory::madeEntry(quint64 id) const
{
    const auto it = entries.constFind(id);
    if (it == entries.constEnd())
        return nullptr;
    return static_cast<LumBubbleAccessibleEntry*>(QAccessible::accessibleInterface(it.value()));
}

void LumBubbleAccessibleHistory::announceListed()
{
    LumBubbleHistoryWidget* w = historyWidget();
    const quint64 last = w->lastEntryId();
    // With 5 announced and a last id of 8, this tries 6, 7 and 8; if 7 has already gone, entry()
    // gives null and it is skipped.
    for (quint64 id = announced + 1; id <= last; ++id) {
        if (LumBubbleAccessibleEntry* e = entry(id))
            send(e, QAccessible::ObjectCreated);
    }
    announced = last;
}

void LumBubbleAccessibleHistory::skipListed()
{
    announced = historyWidget()->lastEntryId();
}

// The destroyed event goes out while the id still resolves to an interface; deleting first would
// leave receivers nothing to look up. Callers pass only ids present in the map.
void LumBubbleAccessibleHistory::drop(quint64 entryId, bool announce)
{
    const QAccessible::Id id = entries.take(entryId);
    toldSelected.remove(entryId);
    if (announce) {
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(id))
            send(iface, QAccessible::ObjectDestroyed);
    }
    QAccessible::deleteAccessibleInterface(id);
}

void LumBubbleAccessibleHistory::dropRemoved(bool announce)
{
    LumBubbleHistoryWidget* w = historyWidget();
    // Collected first, because drop() takes from the map and would upset the iteration over it.
    std::vector<quint64> gone;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (w->entryIndex(it.key()) < 0)
            gone.push_back(it.key());
    }
    for (quint64 id : gone)
        drop(id, announce);
}

void LumBubbleAccessibleHistory::dropIfRemoved(quint64 id, bool announce)
{
    if (entries.contains(id) && historyWidget()->entryIndex(id) < 0)
        drop(id, announce);
}

void LumBubbleAccessibleHistory::announceGrown()
{
    // Uses madeEntry(), so growth of a message that nobody has asked for creates no interface.
    if (LumBubbleAccessibleEntry* e = madeEntry(historyWidget()->history.openMessageId()))
        send(e, QAccessible::NameChanged);
}

// Looks at entries told as selected, which may have lost their selection, and at those that may
// hold one now. Only entries with an interface already made are considered.
void LumBubbleAccessibleHistory::announceSelection()
{
    LumBubbleHistoryWidget* w = historyWidget();
    std::vector<std::pair<int, quint64>> candidates;
    for (quint64 id : toldSelected)
        candidates.emplace_back(w->entryIndex(id), id);
    if (w->hasSelection()) {
        for (int index : w->history.mayHoldSelection()) {
            const quint64 id = w->entryIdAt(index);
            // Skipping ids already told keeps an entry from being listed twice.
            if (entries.contains(id) && !toldSelected.contains(id))
                candidates.emplace_back(index, id);
        }
    }
    // In display order.
    std::sort(candidates.begin(), candidates.end());
    for (const std::pair<int, quint64>& c : candidates) {
        LumBubbleAccessibleEntry* e = madeEntry(c.second);
        // An entry that has gone has index -1 and so sorts first; it is forgotten here without an
        // event. Changing the set is fine, as the loop runs over the copied candidates.
        if (!e || !e->isValid()) {
            toldSelected.remove(c.second);
            continue;
        }
        int start = 0;
        int end = 0;
        if (e->selectionChanged(start, end)) {
            QAccessibleTextSelectionEvent event(e, start, end);
            QAccessible::updateAccessibility(&event);
        }
        // A range such as 3 to 8 keeps the entry under watch, while an empty one, 5 to 5, ends it.
        // This relies on both offsets being set even when the selection is unchanged.
        if (start < end)
            toldSelected.insert(c.second);
        else
            toldSelected.remove(c.second);
    }
}

// Starts from the list itself and narrows the target to the entry, then to its avatar or link, as
// far as each exists.
void LumBubbleAccessibleHistory::announceFocus()
{
    LumBubbleHistoryWidget* w = historyWidget();
    QAccessibleInterface* target = this;
    if (LumBubbleAccessibleEntry* e = entry(focusEntry(*w))) {
        target = e;
        const int link = focusLink(*w);
        if (link == LumBubbleEntryTargets::Avatar && e->childCount() > 0 && e->avatarIndex() >= 0)
            target = e->child(e->avatarIndex());
        else if (link >= 0 && e->firstLinkIndex() + link < e->childCount())
            target = e->child(e->firstLinkIndex() + link);
    }
    if (target)
        send(target, QAccessible::Focus);
}

ILumBubbleItem* LumBubbleAccessibleHistory::itemOf(const LumBubbleHistoryWidget& widget, quint64 id)
{
    const int index = widget.entryIndex(id);
    if (index < 0)
        return nullptr;
    // The history keeps ownership; the pointer is good only while the entry stays listed.
    return widget.history.entries()[index].get();
}

int LumBubbleAccessibleHistory::topOf(const LumBubbleHistoryWidget& widget, quint64 id)
{
    return widget.entryRect(id).top();
}

quint64 LumBubbleAccessibleHistory::focusEntry(const LumBubbleHistoryWidget& widget)
{
    return widget.keyboardFocusEntry();
}

int LumBubbleAccessibleHistory::focusLink(const LumBubbleHistoryWidget& widget)
{
    return widget.keyboardFocusLink();
}

bool LumBubbleAccessibleHistory::settleSelection(LumBubbleHistoryWidget& widget)
{
    return widget.settleSelection();
}

void LumBubbleAccessibleHistory::selectBetween(LumBubbleHistoryWidget& widget, const QPoint& a, const QPoint& b)
{
    widget.selectBetween(a, b);
}

void LumBubbleAccessibleHistory::clearSelection(LumBubbleHistoryWidget& widget)
{
    widget.clearDragSelection();
}

void LumBubbleAccessibleHistory::scrollTo(LumBubbleHistoryWidget& widget, const QRect& rect)
{
    // Centre and half sizes serve as point and margins, so the whole rectangle is brought into
    // view: 100 by 40 at (10, 200) gives point (59, 219) with margins 50 and 20. Without a scroll
    // area nothing happens.
    if (auto* area = qobject_cast<QScrollArea*>(widget.holdingArea()))
        area->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2, rect.height() / 2);
}
