#pragma once
// The keyboard side of a LumBubbleHistoryWidget. Some keys it always takes,
// with the focus on the widget or on the LumBubbleBrowserView holding it:
// copy, select all, Home and End (to the top and the bottom) and Escape
// (clearing the selection and the find marks); any other key goes on to the
// scroll area, which scrolls with the page keys and the arrows.
//
// With keyboard navigation on, the widget takes the focus with Tab (and the
// view hands it the focus it is given), and one entry is the focus entry:
// the newest one shown when the history first takes the focus. In it the
// focus is on the entry itself, on its avatar or on one of its links (the
// targets, in that order). The navigation keys move them and scroll them
// into view; a frame shows them while the focus came from the keyboard.
//
// It is a child of the widget and watches the widget's events and the
// view's, so that the exported classes keep their layout. Positions are the
// widget's coordinates.

#include "LumBubbleEntryTargets.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <vector>

class QAbstractScrollArea;
class QKeyEvent;
class QPainter;
class LumBubbleHistory;
class LumBubbleHistoryWidget;

class LumBubbleKeyboard : public QObject {
    Q_OBJECT

public:
    // The focus targets of an entry that are not links.
    static constexpr int EntryTarget = LumBubbleEntryTargets::Entry;
    static constexpr int AvatarTarget = LumBubbleEntryTargets::Avatar;

    explicit LumBubbleKeyboard(LumBubbleHistoryWidget* widget);

    // The one of `widget`; every history widget has one.
    static LumBubbleKeyboard* of(const LumBubbleHistoryWidget* widget);

    // The browser view holding the widget: its keys are taken as well, and
    // with navigation on it hands the focus to the widget. Null stops
    // watching the last one (a view that goes calls it first).
    void watchView(QAbstractScrollArea* view);

    void setNavigation(bool on);
    bool navigation() const { return navigating; }

    // The focus entry's id, 0 while there is none (navigation off, nothing
    // listed, or the history never had the focus).
    quint64 focusEntry() const;
    // The focus target in it: a link's index in its searchTextLinks(),
    // EntryTarget or AvatarTarget.
    int focusLink() const;

    // A key pressed with the focus on the widget; true when taken.
    bool keyPress(QKeyEvent* e);
    // A press of the pointer at p, laid out exactly: the entry under it
    // becomes the focus entry, and the frame hides until the next
    // navigation key.
    void pointerPressed(const QPoint& p);
    // Draws the frame, when it shows, with the painter untransformed.
    void paintFrame(QPainter* painter);
    // Whether the frame shows now.
    bool frameShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LumBubbleHistory& history() const;
    // The watched view, while it is one: as it goes, its events still come
    // (as a plain widget's), and are only compared with it.
    QAbstractScrollArea* viewArea() const;
    // The index of the focus entry; where it went, the entry that took its
    // place (-1 when none is listed or none was chosen).
    int focusIndex() const;
    // Catches up with removals: the focus entry that went gives way to the
    // one in its place, and a link it no longer has to the entry itself.
    void revalidate();
    // Picks the newest entry shown when there is no focus entry.
    bool ensureFocusEntry();
    int newestShownIndex() const;
    // Makes target `link` of entry `index` the focus, telling assistive
    // technologies and repainting when anything changed.
    void setFocusTo(int index, int link);
    void focusChanged();

    // Claims the keys the history takes from the window's shortcuts.
    void overrideShortcut(QKeyEvent* e);
    // The keys taken whatever the navigation; true when taken.
    bool commonKey(QKeyEvent* e);
    bool navigationKey(QKeyEvent* e);
    // Tab inside the focus entry: false when the focus leaves the widget.
    bool tabWithin(bool forward);
    // The widget took the focus: from the keyboard, the frame shows.
    void focusIn(Qt::FocusReason reason);

    void copy();
    bool clearMarks();
    bool hasMarks() const;
    void moveVertically(int direction);
    void movePage(int direction);
    void moveToEnd(bool last);
    void moveTarget(int step);
    bool activate();
    void openMenu();

    // The targets of entry `index` in order: EntryTarget, then the avatar
    // where it shows one, then each link.
    std::vector<int> targetsOf(int index) const;
    // The rectangles of a target, in the widget's coordinates; the entry's
    // band for EntryTarget.
    std::vector<QRect> targetRects(int index, int link) const;

    // Pending layout done, with the scroll range following it.
    void layOutExactly();
    // The rows the holding scroll area shows.
    QRect shownRows() const;
    void scrollIntoView(const QRect& rect);
    void scrollToEnd(bool bottom);
    bool stepScroll(int direction);

    LumBubbleHistoryWidget* widget;
    QPointer<QObject> view;
    bool navigating = false;
    // Navigation switched on: the focus policies it replaced.
    Qt::FocusPolicy widgetPolicy = Qt::NoFocus;
    // The frame shows (the focus came from the keyboard).
    bool keyboardShown = false;
    // The focus entry, and its index when last seen.
    quint64 entryId = 0;
    int lastIndex = -1;
    int link = EntryTarget;
};
