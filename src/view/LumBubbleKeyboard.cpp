/*
 * Gives the history widget keyboard control: a focus entry that keys move, targets inside it that
 * Tab, Left and Right step through, and copy, select-all, Escape, Home and End keys that work
 * without navigation too. Keys come in through the event filter and keyPress(). The focus is held
 * as an entry id, its last index and a target; the getters work out a valid place from these when
 * the list has changed, and revalidate() writes that place back. Key actions lay out exactly
 * before they ask for rectangles, since a layout can move entries.
 */
#include "LumBubbleKeyboard.h"

#include "ILumBubbleBlock.h"
#include "ILumBubbleItem.h"
#include "LumBubbleAccessibleEvents.h"
#include "LumBubbleEntryTargets.h"
#include "LumBubbleFocusFrame.h"
#include "LumBubbleHistory.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleLink.h"
#include "LumBubbleScrollTarget.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// Keys count as unmodified with or without the keypad's flag.
Qt::KeyboardModifiers plain(const QKeyEvent* e)
{
    return e->modifiers() & ~Qt::KeypadModifier;
}

bool isHomeOrEnd(const QKeyEvent* e)
{
    // Control is allowed, so Ctrl+End counts as End; Shift+End does not.
    const Qt::KeyboardModifiers m = plain(e);
    return (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) && (m == Qt::NoModifier || m == Qt::ControlModifier);
}

bool isEscape(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Escape && plain(e) == Qt::NoModifier;
}

} // namespace

LumBubbleKeyboard::LumBubbleKeyboard(LumBubbleHistoryWidget* widget)
    : QObject(widget)
    , widget(widget)
{
    // The filter sees events before the widget's own handlers do, which lets it use up Tab.
    widget->installEventFilter(this);
    // Every removal asks for a relayout: the focus entry may have gone.
    connect(widget, &LumBubbleHistoryWidget::onUpdate, this, [this] { revalidate(); });
}

LumBubbleKeyboard* LumBubbleKeyboard::of(const LumBubbleHistoryWidget* widget)
{
    // Made first in the widget's constructor, so found at once among the
    // widgets of embedded controls.
    return widget ? widget->findChild<LumBubbleKeyboard*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Watches one area at a time; null just stops watching. The area must be set before navigation is
// turned on, for setNavigation() makes the widget the focus proxy of the area watched at that
// moment.
void LumBubbleKeyboard::watchView(QAbstractScrollArea* area)
{
    if (view)
        view->removeEventFilter(this);
    view = area;
    if (area)
        area->installEventFilter(this);
}

QAbstractScrollArea* LumBubbleKeyboard::viewArea() const
{
    return qobject_cast<QAbstractScrollArea*>(view.data());
}

LumBubbleHistory& LumBubbleKeyboard::history() const
{
    return widget->history;
}

// ---- Navigation on and off ---------------------------------------------------

void LumBubbleKeyboard::setNavigation(bool on)
{
    // A repeated call must stop here: a second "on" would save StrongFocus as the policy to
    // restore later.
    if (on == navigating)
        return;
    navigating = on;
    if (on) {
        widgetPolicy = widget->focusPolicy();
        widget->setFocusPolicy(Qt::StrongFocus);
        if (QAbstractScrollArea* area = viewArea()) {
            // Asked before the proxy is set, since that can affect where the focus is. Focus the
            // area already holds is then handed on to the widget.
            const bool viewFocused = QApplication::focusWidget() == area;
            area->setFocusProxy(widget);
            if (viewFocused)
                widget->setFocus(Qt::OtherFocusReason);
        }
        // Covers a widget that had the focus all along. If focusIn() has just picked an entry,
        // ensureFocusEntry() returns false and nothing is announced twice.
        if (widget->hasFocus() && ensureFocusEntry())
            focusChanged();
    } else {
        widget->setFocusPolicy(widgetPolicy);
        QAbstractScrollArea* area = viewArea();
        // A proxy that someone else has set in the meantime is left alone.
        if (area && area->focusProxy() == widget)
            area->setFocusProxy(nullptr);
        // Noted before the reset, as the change is announced only if there was an entry to lose.
        const bool had = entryId != 0;
        entryId = 0;
        lastIndex = -1;
        link = EntryTarget;
        keyboardShown = false;
        if (had)
            LumBubbleAccessibleEvents::focusMoved(*widget);
    }
    widget->update();
}

// ---- The focus entry ---------------------------------------------------------

int LumBubbleKeyboard::focusIndex() const
{
    if (!navigating || entryId == 0)
        return -1;
    const int index = history().entryIndex(entryId);
    if (index >= 0)
        return index;
    // The entry has left the list: the one now at its old place stands in, or else the last. With
    // lastIndex 7 and 5 entries left this gives 4.
    const int count = history().entryCount();
    return count == 0 ? -1 : qBound(0, lastIndex, count - 1);
}

quint64 LumBubbleKeyboard::focusEntry() const
{
    const int index = focusIndex();
    return index < 0 ? 0 : history().entryIdAt(index);
}

int LumBubbleKeyboard::focusLink() const
{
    const int index = focusIndex();
    if (index < 0)
        return EntryTarget;
    // An entry that took the place of the focused one starts on itself.
    if (history().entryIdAt(index) != entryId)
        return EntryTarget;
    // A target the entry no longer offers falls back to the entry itself.
    const std::vector<int> targets = targetsOf(index);
    return std::find(targets.begin(), targets.end(), link) == targets.end() ? EntryTarget : link;
}

void LumBubbleKeyboard::revalidate()
{
    if (!navigating || entryId == 0)
        return;
    // Index, id and target are all worked out before any member changes, because the getters read
    // those same members.
    const int index = focusIndex();
    const quint64 id = index < 0 ? 0 : history().entryIdAt(index);
    const int target = focusLink();
    if (id == entryId && target == link) {
        lastIndex = index;
        return;
    }
    // For an emptied list this stores id 0, index -1 and EntryTarget, so that a later
    // ensureFocusEntry() starts afresh.
    entryId = id;
    lastIndex = index;
    link = target;
    focusChanged();
}

int LumBubbleKeyboard::newestShownIndex() const
{
    const int count = history().entryCount();
    if (count == 0)
        return -1;
    const QRect rows = shownRows();
    int top = 0;
    const int index = history().entryAtOrAbove(rows.bottom(), top);
    if (index < 0)
        return 0;
    // The newest shown whole, so that taking the focus does not scroll; an
    // entry cut by the bottom edge only where none above it is whole.
    const auto shownWhole = [&](int i) { return rows.contains(history().entryRect(history().entryIdAt(i))); };
    if (shownWhole(index) || index == 0)
        return index;
    return index > 0 && shownWhole(index - 1) ? index - 1 : index;
}

// Returns true only when it picks an entry itself, and leaves announcing that to the caller. An
// entry that has gone is replaced first by revalidate(), which makes its own announcement.
bool LumBubbleKeyboard::ensureFocusEntry()
{
    revalidate();
    if (entryId != 0 || !navigating)
        return false;
    const int index = newestShownIndex();
    if (index < 0)
        return false;
    entryId = history().entryIdAt(index);
    lastIndex = index;
    link = EntryTarget;
    return true;
}

// An index whose id is 0 changes nothing. When entry and target stay the same, lastIndex is still
// refreshed but nothing is announced.
void LumBubbleKeyboard::setFocusTo(int index, int target)
{
    const quint64 id = history().entryIdAt(index);
    if (id == 0)
        return;
    const bool changed = id != entryId || target != link;
    entryId = id;
    lastIndex = index;
    link = target;
    if (changed)
        focusChanged();
}

void LumBubbleKeyboard::focusChanged()
{
    widget->update();
    LumBubbleAccessibleEvents::focusMoved(*widget);
}

// ---- Events ------------------------------------------------------------------

bool LumBubbleKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == widget) {
        if (type == QEvent::FocusIn) {
            focusIn(static_cast<QFocusEvent*>(event)->reason());
        } else if (type == QEvent::FocusOut) {
            widget->update();
        } else if (type == QEvent::ShortcutOverride) {
            overrideShortcut(static_cast<QKeyEvent*>(event));
        } else if (type == QEvent::KeyPress && navigating && widget->hasFocus()) {
            // Tab is taken by the widget's event() before any key handler.
            auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers m = plain(key);
            const bool forward = key->key() == Qt::Key_Tab && m == Qt::NoModifier;
            // Shift+Tab may arrive as Backtab or as Tab with Shift.
            const bool backward = key->key() == Qt::Key_Backtab
                || (key->key() == Qt::Key_Tab && m == Qt::ShiftModifier);
            // Past the first or last target tabWithin() refuses, and the widget's own Tab handling
            // takes over.
            if ((forward || backward) && tabWithin(forward))
                return true;
        }
        // Everything else is only observed and still reaches the widget's own handlers.
        return false;
    }
    const bool keyEvent = type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
    if (keyEvent && watched == view.data() && !widget->hasFocus()) {
        // The view's own keys; those the widget passed on reach it too, and
        // were left for the scroll area.
        if (type == QEvent::ShortcutOverride)
            overrideShortcut(static_cast<QKeyEvent*>(event));
        else
            return commonKey(static_cast<QKeyEvent*>(event));
    }
    return false;
}

// Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead of firing
// a shortcut. Escape is claimed only while there are marks to clear, so that a window's Escape
// shortcut works otherwise.
void LumBubbleKeyboard::overrideShortcut(QKeyEvent* e)
{
    // Taken before the window's shortcuts, as a text view takes them.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll) || (isEscape(e) && hasMarks()))
        e->accept();
}

void LumBubbleKeyboard::focusIn(Qt::FocusReason reason)
{
    if (!navigating)
        return;
    // Other reasons, such as the window becoming active again or a popup closing, leave the frame
    // as it was.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        keyboardShown = true;
    else if (reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason)
        keyboardShown = false;
    // The result can be ignored, as the focus is announced below in any case.
    ensureFocusEntry();
    const int index = focusIndex();
    if (index >= 0) {
        // Back from outside: forwards onto the entry, backwards onto its
        // last target.
        if (reason == Qt::TabFocusReason)
            link = EntryTarget;
        else if (reason == Qt::BacktabFocusReason)
            link = targetsOf(index).back();
        if (keyboardShown) {
            // Must come before targetRects(): a rectangle taken earlier could be out of date after
            // the layout.
            layOutExactly();
            scrollIntoView(targetRects(index, link).front());
        }
    }
    // Entering the history is news to a screen reader even on the same entry.
    focusChanged();
}

// Moves the focus to the pressed entry and hides the frame until the keyboard is used again. A
// press beside the entries keeps the focus entry.
void LumBubbleKeyboard::pointerPressed(const QPoint& p)
{
    if (!navigating)
        return;
    const bool wasShown = keyboardShown;
    keyboardShown = false;
    const quint64 id = history().entryAt(p);
    const int index = id ? history().entryIndex(id) : -1;
    if (index >= 0)
        setFocusTo(index, EntryTarget);
    // setFocusTo() repaints only on a change, but the frame must also vanish when the press hits
    // the entry that already has the focus.
    if (wasShown)
        widget->update();
}

// Asks for the widget's focus afresh on each call, which is why a FocusOut needs no more than a
// repaint.
bool LumBubbleKeyboard::frameShown() const
{
    return navigating && keyboardShown && widget->hasFocus() && focusIndex() >= 0;
}

// Navigation goes first so that Home and End move the focus entry as well; without navigation or
// focus they reach commonKey() and only scroll.
bool LumBubbleKeyboard::keyPress(QKeyEvent* e)
{
    if (navigating && widget->hasFocus() && navigationKey(e))
        return true;
    return commonKey(e);
}

// Serves both the widget and the view that holds it. True means the key is used up; for Escape
// that is so only if it cleared something.
bool LumBubbleKeyboard::commonKey(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        widget->selectAll();
        return true;
    }
    if (isEscape(e))
        return clearMarks();
    if (isHomeOrEnd(e)) {
        scrollToEnd(e->key() == Qt::Key_End);
        return true;
    }
    return false;
}

bool LumBubbleKeyboard::navigationKey(QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = plain(e);
    const int key = e->key();
    const bool menuKey = (key == Qt::Key_Menu && m == Qt::NoModifier) || (key == Qt::Key_F10 && m == Qt::ShiftModifier);
    const bool homeEnd = isHomeOrEnd(e);
    // Shift+F10 and Ctrl+Home pass with their modifiers; Shift+Down, for one, is refused.
    if (!menuKey && !homeEnd && m != Qt::NoModifier)
        return false;
    // Unrelated keys are turned away before anything changes, or typing a letter would pick an
    // entry and show the frame.
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Menu:
    case Qt::Key_F10:
        break;
    default:
        return false;
    }
    if (history().entryCount() == 0)
        return false;
    const bool picked = ensureFocusEntry();
    const bool wasShown = keyboardShown;
    keyboardShown = true;
    // Needed even if the key then moves nothing, since the moves below announce only real changes.
    if (picked || !wasShown)
        focusChanged();
    // Rectangles and the scroll range as they will be painted.
    layOutExactly();
    switch (key) {
    case Qt::Key_Up:
        moveVertically(-1);
        return true;
    case Qt::Key_Down:
        moveVertically(1);
        return true;
    case Qt::Key_PageUp:
        movePage(-1);
        return true;
    case Qt::Key_PageDown:
        movePage(1);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        moveToEnd(key == Qt::Key_End);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Links follow the reading order: leftwards is onwards in a history
        // laid out right to left.
        moveTarget((key == Qt::Key_Right) != widget->isRightToLeft() ? 1 : -1);
        return true;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        openMenu();
        return true;
    default:
        // Return, Enter and Space. On the entry itself this is false, and the key goes on to
        // commonKey().
        return activate();
    }
}

// Moves the focus by one target within the entry and returns false at either end. With three
// targets and the second focused, the place is 1: Tab goes to 2, and the next Tab would be 3 and
// is refused.
bool LumBubbleKeyboard::tabWithin(bool forward)
{
    ensureFocusEntry();
    const int index = focusIndex();
    if (index < 0)
        return false;
    const std::vector<int> targets = targetsOf(index);
    // Searches for focusLink() and not for the stored link, which the entry may no longer offer.
    const auto at = std::find(targets.begin(), targets.end(), focusLink()) - targets.begin();
    const auto next = at + (forward ? 1 : -1);
    if (next < 0 || next >= qint64(targets.size()))
        return false;
    keyboardShown = true;
    layOutExactly();
    setFocusTo(index, targets[size_t(next)]);
    scrollIntoView(targetRects(index, link).front());
    widget->update();
    return true;
}

// ---- What the keys do --------------------------------------------------------

void LumBubbleKeyboard::copy()
{
    const int index = focusIndex();
    // A selection wins over the focus entry. Without navigation the index is -1, so copySelected()
    // is called either way.
    if (widget->hasSelection() || index < 0) {
        widget->copySelected();
        return;
    }
    // Nothing selected: the focus entry, as a selection of all of it copies.
    widget->copyEntry(index);
}

// Asked by both overrideShortcut() and clearMarks(), so that Escape is claimed under the same
// condition under which it is then used.
bool LumBubbleKeyboard::hasMarks() const
{
    return widget->hasSelection() || widget->history.hasSelection() || widget->findMatchCount() > 0;
}

bool LumBubbleKeyboard::clearMarks()
{
    // Nothing to clear: the key goes on (a dialog closes, say).
    if (!hasMarks())
        return false;
    widget->clearDragSelection();
    widget->clearFind();
    return true;
}

void LumBubbleKeyboard::moveVertically(int direction)
{
    const int index = focusIndex();
    // A tall entry is read through before the focus leaves it.
    if (stepScroll(direction))
        return;
    // At either end of the list next equals index: the focus stays on the entry but goes back from
    // a link to the entry itself.
    const int next = qBound(0, index + direction, history().entryCount() - 1);
    setFocusTo(next, EntryTarget);
    scrollIntoView(targetRects(next, EntryTarget).front());
}

// Scrolls one step if the focus entry reaches beyond the view in the given direction, and returns
// true only if the bar really moved. With rows 100 to 299 shown and an entry from 150 to 500, Down
// scrolls, while Up returns false and the focus moves on.
bool LumBubbleKeyboard::stepScroll(int direction)
{
    QAbstractScrollArea* area = widget->holdingArea();
    if (!area)
        return false;
    const QRect band = targetRects(focusIndex(), EntryTarget).front();
    const QRect rows = shownRows();
    // An entry wholly out of sight is not read through; the arrow moves on from it at once.
    if (!band.intersects(rows))
        return false;
    const bool beyond = direction > 0 ? band.bottom() > rows.bottom() : band.top() < rows.top();
    if (!beyond)
        return false;
    QScrollBar* bar = area->verticalScrollBar();
    const int before = bar->value();
    bar->triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    return bar->value() != before;
}

void LumBubbleKeyboard::movePage(int direction)
{
    const int index = focusIndex();
    const int count = history().entryCount();
    const QRect band = targetRects(index, EntryTarget).front();
    const QRect rows = shownRows();
    // A page from the middle of the focus entry, as list views go.
    const qint64 y = qint64(band.center().y()) + qint64(direction) * rows.height();
    int next = index;
    // y has 64 bits so that a page added near the limits of int cannot overflow; it is narrowed
    // only once both range tests have passed.
    if (y < 0) {
        next = 0;
    } else if (y > history().contentHeight()) {
        next = count - 1;
    } else {
        int top = 0;
        next = qMax(0, history().entryAtOrAbove(int(y), top));
    }
    // In an entry taller than the page the target row can fall inside the same entry: from rows 0
    // to 999 the middle is 499, and a page of 300 gives 799. The focus then goes to the neighbour,
    // so that the key does not get stuck.
    if (next == index)
        next = qBound(0, index + direction, count - 1);
    setFocusTo(next, EntryTarget);
    scrollIntoView(targetRects(next, EntryTarget).front());
}

// Needs at least one entry, which navigationKey() has checked. Going to the limit of the bar,
// rather than only until the entry shows, brings up the end of a last entry taller than the view.
void LumBubbleKeyboard::moveToEnd(bool last)
{
    setFocusTo(last ? history().entryCount() - 1 : 0, EntryTarget);
    scrollToEnd(last);
}

void LumBubbleKeyboard::moveTarget(int step)
{
    const int index = focusIndex();
    const std::vector<int> targets = targetsOf(index);
    const auto at = std::find(targets.begin(), targets.end(), focusLink()) - targets.begin();
    // Stops at the ends, where tabWithin() would hand the key on: a step of -1 from place 0 stays
    // at 0.
    const auto next = qBound<qint64>(0, at + step, qint64(targets.size()) - 1);
    setFocusTo(index, targets[size_t(next)]);
    scrollIntoView(targetRects(index, link).front());
}

bool LumBubbleKeyboard::activate()
{
    const int index = focusIndex();
    const int target = focusLink();
    if (target == EntryTarget)
        return false;
    // focusLink() gives EntryTarget when there is no focus entry, so index is not negative here.
    LumBubbleEntryTargets::press(*widget, *history().entries()[index], target);
    return true;
}

void LumBubbleKeyboard::openMenu()
{
    const int index = focusIndex();
    const int target = focusLink();
    const quint64 id = history().entryIdAt(index);
    // At the focused target, within what is shown of it.
    const QRect rows = shownRows();
    // A target scrolled out of sight leaves an empty rectangle, and the menu then opens in the
    // middle of the view. If the target has several rectangles, the first one counts.
    const QRect shown = targetRects(index, target).front().intersected(rows);
    const QPoint p = shown.isEmpty() ? rows.center() : shown.center();

    QString linkValue;
    // Targets from 0 up are places in the list that searchTextLinks() fills; for negative ones the
    // link value stays empty.
    if (target >= 0) {
        ILumBubbleItem::TextLinks links;
        history().entries()[index]->searchTextLinks(links);
        const std::unique_ptr<LumBubbleLink> l = links[size_t(target)].second->link();
        // For other kinds of link the menu opens without a value.
        if (l->type() == LumBubbleLink::LinkKind || l->type() == LumBubbleLink::SystemInfoKind)
            linkValue = l->value();
    }
    // The menu may end with the widget gone, and this with it.
    widget->execKeyboardMenu(p, id, linkValue);
}

// ---- Targets -----------------------------------------------------------------

std::vector<int> LumBubbleKeyboard::targetsOf(int index) const
{
    // A place without an entry still gives one target, so that callers can take back() or look up
    // a place in the result.
    if (index < 0 || index >= history().entryCount())
        return {EntryTarget};
    return LumBubbleEntryTargets::of(*history().entries()[index]);
}

// Gives rectangles in the history's coordinates. Those of LumBubbleEntryTargets are relative to
// the entry, so for an entry at row 400 a link at row 12 comes out at 412. The result is never
// empty: the whole entry stands in, and callers rely on this when they take front().
std::vector<QRect> LumBubbleKeyboard::targetRects(int index, int target) const
{
    const QRect band = history().entryRect(history().entryIdAt(index));
    std::vector<QRect> rects = LumBubbleEntryTargets::rects(*history().entries()[index], target);
    for (QRect& r : rects)
        r.translate(0, band.top());
    if (rects.empty())
        rects.push_back(band);
    return rects;
}

void LumBubbleKeyboard::paintFrame(QPainter* painter)
{
    if (!frameShown())
        return;
    const int index = focusIndex();
    const int target = focusLink();
    const QRect band = targetRects(index, EntryTarget).front();
    // Stays empty when the entry itself is the target, so that no inner target is passed on to be
    // painted.
    std::vector<QRect> targets;
    if (target != EntryTarget)
        targets = targetRects(index, target);
    LumBubbleFocusFrame::paint(painter, band, targets, LumBubbleFocusFrame::colour(widget->palette()));
}

// ---- Scrolling ---------------------------------------------------------------

void LumBubbleKeyboard::layOutExactly()
{
    if (!widget->completeLayout())
        return;
    if (QAbstractScrollArea* area = widget->holdingArea()) {
        // sendEvent() delivers the request before it returns, so the area can adjust its scroll
        // range before the caller reads or sets the bar. A posted event would come only after the
        // scrolling.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(area, &request);
    }
}

// Gives the part of the history now on screen, in its own coordinates: a bar at 200 and a viewport
// 300 high give rows 200 to 499. Without a holding area the widget's own scroll value and page
// step serve, or its full height while the page step is not positive.
QRect LumBubbleKeyboard::shownRows() const
{
    if (const QAbstractScrollArea* area = widget->holdingArea()) {
        const int top = area->verticalScrollBar()->value();
        return QRect(0, top, widget->width(), area->viewport()->height());
    }
    return QRect(0, widget->scrollValue, widget->width(), widget->pageStep > 0 ? widget->pageStep : widget->height());
}

// Takes a rectangle in the history's coordinates, as targetRects() gives it. Without a holding
// area there is no bar to move, and the focus changes without scrolling.
void LumBubbleKeyboard::scrollIntoView(const QRect& rect)
{
    QAbstractScrollArea* area = widget->holdingArea();
    if (!area)
        return;
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(LumBubbleScrollTarget::valueShowing(*bar, area->viewport()->height(), rect,
                                                      QAbstractItemView::EnsureVisible));
    widget->update();
}

void LumBubbleKeyboard::scrollToEnd(bool bottom)
{
    // The bar's maximum depends on the layout; going to an old one could stop short of the end.
    // commonKey() comes here without having laid out anything.
    layOutExactly();
    QAbstractScrollArea* area = widget->holdingArea();
    if (!area)
        return;
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bottom ? bar->maximum() : bar->minimum());
    widget->update();
}
