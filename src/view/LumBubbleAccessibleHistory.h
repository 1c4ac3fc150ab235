#pragma once
// What assistive technologies see of a history widget: a list with one item
// per entry, in display order. An entry's interface is made when it is first
// asked for (or when the entry is listed while an assistive technology is
// active), kept under the entry's id and deleted when the entry goes or the
// widget dies; so however long the history, the list answers how many items
// it has and hands out any one of them without walking the others.
//
// Rectangles given to assistive technologies are in screen coordinates; the
// helpers for the entries' interfaces below work in the widget's.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QSet>
#include <QPoint>
#include <QRect>

#include <vector>

class ILumBubbleItem;
class LumBubbleAccessibleEntry;
class LumBubbleHistoryWidget;

class LumBubbleAccessibleHistory : public QAccessibleWidget {
public:
    explicit LumBubbleAccessibleHistory(LumBubbleHistoryWidget* widget);
    ~LumBubbleAccessibleHistory() override;

    // Lets Qt make this interface for every history widget; the first widget
    // made installs it, once for the process.
    static void installFactory();
    // The interface of `widget` if Qt has made one; never makes one.
    static LumBubbleAccessibleHistory* existing(const LumBubbleHistoryWidget* widget);
    // How many entry interfaces live now, over every widget (tests count
    // them: nothing is made until asked for).
    static int entryInterfaceCount();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The entry's interface, made if need be; null when it is not listed.
    LumBubbleAccessibleEntry* entry(quint64 id) const;
    // The same, only when it was made already.
    LumBubbleAccessibleEntry* madeEntry(quint64 id) const;

    // What LumBubbleAccessibleEvents tells assistive technologies.
    // ObjectCreated for every entry listed since the last call.
    void announceListed();
    // Takes what was listed since as announced, without a word.
    void skipListed();
    // Deletes the interfaces of entries no longer listed, each after an
    // ObjectDestroyed when `announce`.
    void dropRemoved(bool announce);
    // The same for entry `id` alone.
    void dropIfRemoved(quint64 id, bool announce);
    // NameChanged for the open message, when it is listed.
    void announceGrown();
    // TextSelectionChanged for every made entry whose selection changed
    // (only those that held part of it or may hold part now are looked at).
    void announceSelection();
    // Focus on the keyboard's focus entry (or its focused link or avatar).
    void announceFocus();
    // The widget is being destroyed: the entries' interfaces go now, while
    // the model they read still stands, and the list has no children from
    // here on (Qt keeps this interface until the widget's QObject is gone).
    void detach();

    // The widget's model as the entries' interfaces read it.
    static ILumBubbleItem* itemOf(const LumBubbleHistoryWidget& widget, quint64 id);
    // The top of the entry in the widget; 0 when not listed.
    static int topOf(const LumBubbleHistoryWidget& widget, quint64 id);
    static quint64 focusEntry(const LumBubbleHistoryWidget& widget);
    // The focus entry's focused link (an index into its links), -1 for the
    // entry itself, -2 for its avatar.
    static int focusLink(const LumBubbleHistoryWidget& widget);
    // Whether the widget holds a selection; its entries then hold their
    // part of it (none waits to be marked).
    static bool settleSelection(LumBubbleHistoryWidget& widget);
    // Selects as a drag from a to b would, and tells what changed.
    static void selectBetween(LumBubbleHistoryWidget& widget, const QPoint& a, const QPoint& b);
    static void clearSelection(LumBubbleHistoryWidget& widget);
    // Scrolls the widget's scroll area so that `rect` (widget coordinates)
    // shows.
    static void scrollTo(LumBubbleHistoryWidget& widget, const QRect& rect);

private:
    LumBubbleHistoryWidget* historyWidget() const;
    void drop(quint64 entryId, bool announce);

    mutable QHash<quint64, QAccessible::Id> entries;
    bool detached = false;
    // Entries last told to hold part of the selection.
    QSet<quint64> toldSelected;
    // Entries up to this id were announced (or listed before the interface
    // was made, when the assistive technology reads them by walking).
    quint64 announced;
};
