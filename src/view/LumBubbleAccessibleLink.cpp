/*
 * Answers an assistive technology's questions about one link or avatar by looking its entry up by
 * id in the widget's model at each call, so no text or place is kept here. The link's text and
 * validity go through range(). Its place goes from LumBubbleEntryTargets through rectInWidget() to
 * rect() and state(), and a press goes back to LumBubbleEntryTargets. A widget, entry or link that
 * is gone gives empty answers, an invalid state and no action.
 */
#include "LumBubbleAccessibleLink.h"

#include "ILumBubbleItem.h"
#include "LumBubbleAccessibleEntry.h"
#include "LumBubbleAccessibleHistory.h"
#include "LumBubbleEntryTargets.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleMessage.h"

#include <QWidget>
#include <QWindow>

LumBubbleAccessibleLink::LumBubbleAccessibleLink(LumBubbleHistoryWidget* widget, quint64 entryId, int link)
    : history(widget)
    , id(entryId)
    , link(link)
{
}

LumBubbleAccessibleEntry* LumBubbleAccessibleLink::entry() const
{
    // Neither lookup makes an interface, so parent() is null until the entry's own interface has
    // been made.
    LumBubbleAccessibleHistory* list = history ? LumBubbleAccessibleHistory::existing(history) : nullptr;
    return list ? list->madeEntry(id) : nullptr;
}

bool LumBubbleAccessibleLink::range(int& start, int& end) const
{
    ILumBubbleItem* item = history ? LumBubbleAccessibleHistory::itemOf(*history, id) : nullptr;
    // A negative index must be refused here, as the cast to size_t below would turn it into a huge
    // one.
    if (!item || link < 0)
        return false;
    ILumBubbleItem::TextLinks links;
    item->searchTextLinks(links);
    if (size_t(link) >= links.size())
        return false;
    start = links[size_t(link)].first.first;
    end = links[size_t(link)].first.second;
    return true;
}

bool LumBubbleAccessibleLink::isValid() const
{
    if (!history || history->entryIndex(id) < 0)
        return false;
    // An avatar has no range in the text, so the entry being listed is enough.
    if (link == AvatarLink)
        return true;
    int start = 0;
    int end = 0;
    return range(start, end);
}

QObject* LumBubbleAccessibleLink::object() const
{
    return nullptr;
}

QWindow* LumBubbleAccessibleLink::window() const
{
    return history ? history->window()->windowHandle() : nullptr;
}

QAccessibleInterface* LumBubbleAccessibleLink::parent() const
{
    return entry();
}

QAccessibleInterface* LumBubbleAccessibleLink::child(int) const
{
    return nullptr;
}

int LumBubbleAccessibleLink::childCount() const
{
    return 0;
}

int LumBubbleAccessibleLink::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* LumBubbleAccessibleLink::childAt(int, int) const
{
    return nullptr;
}

QString LumBubbleAccessibleLink::text(QAccessible::Text t) const
{
    ILumBubbleItem* item = history ? LumBubbleAccessibleHistory::itemOf(*history, id) : nullptr;
    if (!item || t != QAccessible::Name)
        return QString();
    // Only a message has a sender, and the kind must be checked before the cast.
    if (link == AvatarLink)
        return item->type() == ILumBubbleItem::MessageKind ? static_cast<LumBubbleMessage*>(item)->senderName()
                                                           : QString();
    int start = 0;
    int end = 0;
    if (!range(start, end))
        return QString();
    return item->searchText().mid(start, end - start);
}

void LumBubbleAccessibleLink::setText(QAccessible::Text, const QString&)
{
}

QRect LumBubbleAccessibleLink::rectInWidget() const
{
    ILumBubbleItem* item = history ? LumBubbleAccessibleHistory::itemOf(*history, id) : nullptr;
    if (!item)
        return QRect();
    // A link that wraps has several rectangles, and their union is reported: 80x16 at (10, 5) and
    // 40x16 at (0, 21) give 90x32 at (0, 5), moved to y 305 when the entry's top is 300.
    QRect shown;
    for (const QRect& r : LumBubbleEntryTargets::rects(*item, link))
        shown = shown.isNull() ? r : shown.united(r);
    return shown.isNull() ? shown : shown.translated(0, LumBubbleAccessibleHistory::topOf(*history, id));
}

QRect LumBubbleAccessibleLink::rect() const
{
    const QRect r = rectInWidget();
    if (r.isNull())
        return r;
    return QRect(history->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role LumBubbleAccessibleLink::role() const
{
    return link == AvatarLink ? QAccessible::Button : QAccessible::Link;
}

QAccessible::State LumBubbleAccessibleLink::state() const
{
    QAccessible::State s;
    // Passing this also means that the widget is still there, which the lines below rely on.
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.focusable = true;
    if (link != AvatarLink)
        s.linked = true;
    const QRect r = rectInWidget();
    // A null rectangle intersects nothing, so a link that is not laid out counts as offscreen too.
    if (!history->isVisible() || !r.intersects(history->visibleRegion().boundingRect())) {
        s.offscreen = true;
        s.invisible = true;
    }
    if (history->hasFocus() && LumBubbleAccessibleHistory::focusEntry(*history) == id
        && LumBubbleAccessibleHistory::focusLink(*history) == link)
        s.focused = true;
    return s;
}

void* LumBubbleAccessibleLink::interface_cast(QAccessible::InterfaceType type)
{
    // The action interface is the second base, so its address differs from this object's; without
    // the cast the void pointer would point to the wrong base.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList LumBubbleAccessibleLink::actionNames() const
{
    return QStringList(pressAction());
}

void LumBubbleAccessibleLink::doAction(const QString& actionName)
{
    // The item is dereferenced below, so the entry must still be listed.
    if (actionName != pressAction() || !isValid())
        return;
    LumBubbleEntryTargets::press(*history, *LumBubbleAccessibleHistory::itemOf(*history, id), link);
}

QStringList LumBubbleAccessibleLink::keyBindingsForAction(const QString&) const
{
    return QStringList();
}
