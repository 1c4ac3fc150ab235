/*
 * Drives the history widget with synthesised mouse events and checks what a host can observe:
 * handler calls, cursor shape, selection, scrolling, the context menu and avatar clicks. The tests
 * fill a widget with items, lay it out, send events and compare the outcome with calls recorded by
 * the items, the handler logs or a signal spy. Positions are worked out by hand from style values
 * that are set once for the whole run, so layout has to be settled before any event is sent.
 * Events go to the widget in its own coordinates, which run past the viewport once the view is
 * scrolled.
 */
#include "MouseEvents.h"
#include "LumBubbleHistoryWidget.h"

#include "HistoryWidgetAccess.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLink.h"
#include "LumBubbleMessage.h"
#include "LumHostStyle.h"
#include "TestItem.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <memory>

using lumtest::HistoryWidgetAccess;
using lumtest::TestItem;

namespace {
// Height of the band above the first item. A widget position becomes a position in the first item
// by subtracting it: widget (50, 48) is item (50, 40).
constexpr int TopHeight = 8;
constexpr int BottomHeight = 12;
constexpr int ViewWidth = 300;
constexpr int ViewHeight = 200;

// Message geometry the avatar tests rely on.
constexpr int AvatarWidth = 40;
constexpr int AvatarMargin = 4;
constexpr int WholeMarginTop = 6;
// More than the 6 + 4 + 40 = 50 pixels that avatarAt() demands a message to exceed, so that a
// whole avatar fits in.
constexpr int MinBubbleHeight = 60;

using Items = QList<std::shared_ptr<TestItem>>;

// A history widget inside a scroll area, as a host uses it.
class View {
public:
    // The frame is switched off because it would take pixels from the viewport, and the scroll
    // tests count on the viewport's edges lying at 0 and ViewHeight. The resizable setting lets
    // the area stretch a short widget to fill the viewport.
    View()
        : widget(new LumBubbleHistoryWidget)
    {
        area.setFrameShape(QFrame::NoFrame);
        area.setWidgetResizable(true);
        area.setWidget(widget);
        area.resize(ViewWidth, ViewHeight);
    }

    // Puts the item straight into the history behind the widget. Nothing here lays it out, so
    // settle() or a call to resizeHistory() has to follow before positions mean anything.
    void add(std::shared_ptr<ILumBubbleItem> item) { HistoryWidgetAccess::history(*widget).addItem(item, true); }

    // The returned pointers are shared with the history, so a test can still set link or copy data
    // after adding and later read what the item recorded.
    Items addItems(const QList<int>& heights)
    {
        Items items;
        for (int h : heights) {
            auto item = std::make_shared<TestItem>(h);
            add(item);
            items.append(item);
        }
        return items;
    }

    // Shows the view and lets it take the widget's wanted height.
    bool settle()
    {
        area.show();
        if (!QTest::qWaitForWindowExposed(&area))
            return false;
        // The widget reports the height it wants, and the pending events then let the scroll area
        // apply it. The area never makes the widget shorter than the viewport: a wanted height of
        // 120 in a viewport of 200 still gives 200. A false return means that the positions a test
        // computes can't be relied on.
        const int wanted = widget->resizeHistory(area.viewport()->size());
        QCoreApplication::processEvents();
        return widget->height() == qMax(wanted, area.viewport()->height());
    }

    LumBubbleHistory& history() { return HistoryWidgetAccess::history(*widget); }
    QScrollBar* bar() { return area.verticalScrollBar(); }

    QScrollArea area;
    LumBubbleHistoryWidget* widget; // owned by the area
};

// A press names its button twice: as the one that changed and as the one now held.
void press(QWidget* w, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    lumtest::sendMouse(w, QEvent::MouseButtonPress, pos, button, button);
}

// No button causes a move, so only the held set is passed. An empty set makes it a hover, and
// Qt::LeftButton makes it part of a drag.
void move(QWidget* w, const QPoint& pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    lumtest::sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

// On release the button is no longer among those held, hence the empty set.
void release(QWidget* w, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    lumtest::sendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// Follows the order in which Qt delivers a double click: the second press is replaced by the
// double-click event, yet both releases arrive. The widget therefore sees two releases for one
// plain press.
void doubleClick(QWidget* w, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    press(w, pos, button);
    release(w, pos, button);
    lumtest::sendMouse(w, QEvent::MouseButtonDblClick, pos, button, button);
    release(w, pos, button);
}

// Records handler calls as "value|isSystemInfo".
struct HandlerLog {
    QStringList calls;
    // The handler appends through the captured pointer, so it is tied to this one log and may be
    // called only while the log exists. Taking click and hover handlers from two logs keeps their
    // calls apart.
    LumBubbleHistoryWidget::LinkHandler handler()
    {
        return [this](const QString& value, bool isSystemInfo) {
            calls.append(value + (isSystemInfo ? "|true" : "|false"));
        };
    }
};

// The centre of the avatar of a message whose top lies at `top`.
QPoint avatarCentre(int top)
{
    // The avatar is placed from the message's top left corner. For a message at TopHeight the
    // result is x = 4 + 20 = 24 and y = 8 + 6 + 4 + 20 = 38.
    return QPoint(AvatarMargin + AvatarWidth / 2, top + WholeMarginTop + AvatarMargin + AvatarWidth / 2);
}

// The user id is the value that avatarAt() and the avatar click signal are expected to hand back,
// so tests with two messages must give them different ids.
std::shared_ptr<LumBubbleMessage> makeMessage(quint64 userId)
{
    LumBubbleInfo info;
    info.userId = userId;
    info.name = QStringLiteral("Ann");
    return std::make_shared<LumBubbleMessage>(&info, 100);
}
} // namespace

// Qt Test calls initTestCase() once, runs each test slot for every row of the table with the same
// name plus _data, and calls cleanup() after each of those runs. Each test builds its own view, so
// only the style values are shared.
class tst_Pointer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void linkClick_data();
    void linkClick();
    void doubleClickOnLinkOpensItOnce_data();
    void doubleClickOnLinkOpensItOnce();
    void emptyHandlersAreSkipped();
    void hoverHandlerOnEnterAndLeave();
    void leavingTheWidgetLeavesTheLink();
    void hoverIgnoredWhileButtonHeld();
    void cursorShapes_data();
    void cursorShapes();
    void dragScroll_data();
    void dragScroll();
    void dragScrollNeedsScrollArea();
    void dragScrollTicksAtDisplayRate();
    void dragScrollStepIsCapped_data();
    void dragScrollStepIsCapped();
    void dragScrollStopsAtTheEnd_data();
    void dragScrollStopsAtTheEnd();
    void doubleClickSelectsWord_data();
    void doubleClickSelectsWord();
    void contextMenu_data();
    void contextMenu();

    void avatarAt();
    void avatarClick_data();
    void avatarClick();
    void avatarLeftAndReentered();
    void avatarDragOnSameAvatar();
    void avatarReleasedOnAnotherAvatar();
    void avatarCursor();
};

void tst_Pointer::initTestCase()
{
    // The signal names its parameter type this way; the spy needs it known.
    qRegisterMetaType<uint64_t>("uint64_t");
    // These must match the constants used for the positions above. Changing a style here without
    // its constant would send the events to the wrong places.
    lumhost::setStyleInt("msg_bubble_top_height", TopHeight);
    lumhost::setStyleInt("msg_bubble_bottom_height", BottomHeight);
    lumhost::setStyleInt("msg_bubble_avatar_width", AvatarWidth);
    lumhost::setStyleInt("msg_bubble_avatar_margin", AvatarMargin);
    lumhost::setStyleInt("msg_bubble_whole_margin_top", WholeMarginTop);
    lumhost::setStyleInt("msg_bubble_max_width", ViewWidth);
    lumhost::setStyleSize("msg_bubble_min_size", 80, MinBubbleHeight);
}

void tst_Pointer::cleanup()
{
    // An open popup grabs mouse input and would upset the tests that follow, so each run has to
    // end without one. The cast is there because QCOMPARE needs both sides to have the same type.
    QCOMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(nullptr));
}

void tst_Pointer::linkClick_data()
{
    QTest::addColumn<int>("linkType");
    QTest::addColumn<int>("moveBy");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("calls");

    // The distance is read at run time because it depends on the platform settings. The rows test
    // both sides of the limit: with a distance of 10, a move of 9 still opens the link and a move
    // of 10 turns the press into a drag.
    const int drag = QApplication::startDragDistance();
    const int left = Qt::LeftButton;
    QTest::newRow("message link, no movement") << 1 << 0 << left << QStringList{"value|false"};
    QTest::newRow("message link, moved less than the drag distance")
        << 1 << drag - 1 << left << QStringList{"value|false"};
    QTest::newRow("message link, moved the drag distance") << 1 << drag << left << QStringList{};
    QTest::newRow("system information link") << 3 << 0 << left << QStringList{"value|true"};
    QTest::newRow("system information link, dragged") << 3 << drag + 5 << left << QStringList{};
    QTest::newRow("plain text") << 0 << 0 << left << QStringList{};
    QTest::newRow("picture") << 2 << 0 << left << QStringList{};
    QTest::newRow("nothing") << 4 << 0 << left << QStringList{};
    QTest::newRow("unknown kind") << 7 << 0 << left << QStringList{};
    QTest::newRow("message link, right button") << 1 << 0 << int(Qt::RightButton) << QStringList{};
    QTest::newRow("message link, middle button") << 1 << 0 << int(Qt::MiddleButton) << QStringList{};
}

void tst_Pointer::linkClick()
{
    QFETCH(int, linkType);
    QFETCH(int, moveBy);
    QFETCH(int, button);
    QFETCH(QStringList, calls);

    View view;
    Items items = view.addItems({100});
    items[0]->linkType = linkType;
    items[0]->linkValue = QStringLiteral("value");
    QVERIFY(view.settle());
    HandlerLog clicks;
    HandlerLog hovers;
    view.widget->setLinkHandler(clicks.handler(), hovers.handler());

    // This lies 40 pixels into the only item, far enough from its edges that the vertical position
    // plays no part in the result.
    const QPoint at(50, TopHeight + 40);
    const QPoint to = at + QPoint(moveBy, 0);
    const auto b = Qt::MouseButton(button);
    press(view.widget, at, b);
    if (moveBy)
        move(view.widget, to, b);
    release(view.widget, to, b);

    QCOMPARE(clicks.calls, calls);
    // Only the left button selects, and reaching the distance exactly is already enough. A gesture
    // is a click or a drag and not both: the rows that expect a link call have no selection, and
    // the dragged rows expect no call.
    const bool dragged = button == Qt::LeftButton && moveBy >= QApplication::startDragDistance();
    QCOMPARE(view.history().hasSelection(), dragged);
    QCOMPARE(items[0]->selectCalls.isEmpty(), !dragged);
    if (dragged) {
        // Items receive selection points in their own coordinates, so the band above the first
        // item is taken off: widget (50, 48) arrives as (50, 40).
        QCOMPARE(items[0]->selectCalls.last().from, at - QPoint(0, TopHeight));
        QCOMPARE(items[0]->selectCalls.last().to, to - QPoint(0, TopHeight));
    }
}

void tst_Pointer::doubleClickOnLinkOpensItOnce_data()
{
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QString>("call");

    QTest::newRow("message link") << 1 << QStringLiteral("value|false");
    QTest::newRow("system information link") << 3 << QStringLiteral("value|true");
}

// Press, release, double click, release: the first release opens the link,
// the one that ends the double click does not; the next click opens it again.
void tst_Pointer::doubleClickOnLinkOpensItOnce()
{
    QFETCH(int, linkType);
    QFETCH(QString, call);

    View view;
    Items items = view.addItems({100});
    items[0]->linkType = linkType;
    items[0]->linkValue = QStringLiteral("value");
    QVERIFY(view.settle());
    HandlerLog clicks;
    view.widget->setLinkHandler(clicks.handler(), LumBubbleHistoryWidget::LinkHandler());

    const QPoint at(50, TopHeight + 40);
    doubleClick(view.widget, at);
    QCOMPARE(clicks.calls, QStringList{call});
    // Being on a link does not stop the double click from selecting a word; the item is asked
    // once, at the point in its own coordinates.
    QCOMPARE(items[0]->wordSelections, QList<QPoint>{at - QPoint(0, TopHeight)});

    press(view.widget, at);
    release(view.widget, at);
    QCOMPARE(clicks.calls, (QStringList{call, call}));
}

void tst_Pointer::emptyHandlersAreSkipped()
{
    View view;
    Items items = view.addItems({50, 50});
    items[0]->linkType = LumBubbleLink::LinkKind;
    items[0]->linkValue = QStringLiteral("a");
    QVERIFY(view.settle());
    // With two items of 50 pixels, y = 18 falls in the first one, which holds the link, and y = 68
    // in the second, which starts at 58.
    const QPoint onLink(20, TopHeight + 10);
    const QPoint offLink(20, TopHeight + 60);

    // Neither handler set: clicking and hovering a link still work.
    move(view.widget, onLink);
    QCOMPARE(view.widget->cursor().shape(), Qt::PointingHandCursor);
    press(view.widget, onLink);
    release(view.widget, onLink);

    // Only a hover handler: it is called, the missing click handler is not.
    HandlerLog hovers;
    view.widget->setLinkHandler(LumBubbleHistoryWidget::LinkHandler(), hovers.handler());
    // The pointer still counts as being on the link from the moves above, so it has to go off
    // first. The new handler then hears one call for leaving and one for entering, while the press
    // and release add nothing to its log.
    move(view.widget, offLink);
    move(view.widget, onLink);
    press(view.widget, onLink);
    release(view.widget, onLink);
    QCOMPARE(hovers.calls, (QStringList{"|false", "a|false"}));

    // Only a click handler: the missing hover handler is not called.
    HandlerLog clicks;
    // Each call replaces both handlers, so the earlier hover log must stay at its two entries
    // although the pointer leaves and enters the link again.
    view.widget->setLinkHandler(clicks.handler(), LumBubbleHistoryWidget::LinkHandler());
    move(view.widget, offLink);
    move(view.widget, onLink);
    press(view.widget, onLink);
    release(view.widget, onLink);
    QCOMPARE(clicks.calls, QStringList{"a|false"});
    QCOMPARE(hovers.calls.size(), 2);
}

void tst_Pointer::hoverHandlerOnEnterAndLeave()
{
    View view;
    Items items = view.addItems({20, 20, 20, 20});
    const int kinds[] = {LumBubbleLink::LinkKind, LumBubbleLink::SystemInfoKind, LumBubbleLink::TextKind,
                         LumBubbleLink::LinkKind};
    const char* values[] = {"a", "key", "", "b"};
    for (int i = 0; i < 4; ++i) {
        items[i]->linkType = kinds[i];
        items[i]->linkValue = QString::fromUtf8(values[i]);
    }
    QVERIFY(view.settle());
    HandlerLog clicks;
    HandlerLog hovers;
    view.widget->setLinkHandler(clicks.handler(), hovers.handler());

    // Items are 20 pixels high, so item i starts at 8 + 20 * i. Index 4 gives y = 93 with an
    // offset of 5, which is past the last item's end at 88.
    auto inItem = [](int i, int dy) { return QPoint(30, TopHeight + 20 * i + dy); };
    // Each step lists all calls made so far, not just the new ones. A list that doesn't grow means
    // that the move must stay silent: moving within one item, or between places that are all off
    // links. Going from one link straight to the next gives a single call for the new link,
    // without a call for leaving the old one.
    const struct {
        QPoint pos;
        QStringList calls;
    } steps[] = {
        {QPoint(30, 2), {}}, // the top band
        {inItem(0, 5), {"a|false"}},
        {inItem(0, 15), {"a|false"}},
        {inItem(1, 5), {"a|false", "key|true"}},
        {inItem(2, 5), {"a|false", "key|true", "|false"}},
        {inItem(2, 10), {"a|false", "key|true", "|false"}},
        {inItem(3, 5), {"a|false", "key|true", "|false", "b|false"}},
        {inItem(4, 5), {"a|false", "key|true", "|false", "b|false", "|false"}}, // below every item
        {QPoint(30, 2), {"a|false", "key|true", "|false", "b|false", "|false"}},
    };
    int step = 0;
    for (const auto& s : steps) {
        move(view.widget, s.pos);
        // A plain comparison would not say which step of the loop failed, so the message carries
        // the step number and the calls received.
        QVERIFY2(hovers.calls == s.calls, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(hovers.calls.join(' '))));
        ++step;
    }
    QVERIFY(clicks.calls.isEmpty());
}

// The pointer leaves the widget straight from a link: the host hears once
// that it is off links, without waiting for the next move over the widget.
void tst_Pointer::leavingTheWidgetLeavesTheLink()
{
    View view;
    Items items = view.addItems({20});
    items[0]->linkType = LumBubbleLink::LinkKind;
    items[0]->linkValue = QStringLiteral("a");
    QVERIFY(view.settle());
    HandlerLog hovers;
    view.widget->setLinkHandler(LumBubbleHistoryWidget::LinkHandler(), hovers.handler());

    move(view.widget, QPoint(30, TopHeight + 5));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.widget, &leave);
    QCOMPARE(hovers.calls, (QStringList{"a|false", "|false"}));
    // The widget already counts as off links, so a second leave event must not be reported again.
    QApplication::sendEvent(view.widget, &leave);
    QCOMPARE(hovers.calls.size(), 2);
}

void tst_Pointer::hoverIgnoredWhileButtonHeld()
{
    View view;
    Items items = view.addItems({40, 40});
    items[0]->linkType = LumBubbleLink::TextKind;
    items[1]->linkType = LumBubbleLink::LinkKind;
    items[1]->linkValue = QStringLiteral("b");
    QVERIFY(view.settle());
    HandlerLog hovers;
    view.widget->setLinkHandler(LumBubbleHistoryWidget::LinkHandler(), hovers.handler());

    press(view.widget, QPoint(30, TopHeight + 10));
    // The pointer goes from the text item to y = 58, which is 10 pixels into the link item. With
    // the button held this is a selection drag, and the host must not hear of links passed on the
    // way.
    move(view.widget, QPoint(30, TopHeight + 50), Qt::LeftButton);
    QVERIFY(hovers.calls.isEmpty());
    release(view.widget, QPoint(30, TopHeight + 50));
    // Hovering resumes once no button is held. The release and this move together must produce one
    // call, not two.
    move(view.widget, QPoint(31, TopHeight + 50));
    QCOMPARE(hovers.calls, QStringList{"b|false"});
}

void tst_Pointer::cursorShapes_data()
{
    QTest::addColumn<int>("linkType");
    QTest::addColumn<Qt::CursorShape>("shape");

    QTest::newRow("plain text") << 0 << Qt::IBeamCursor;
    QTest::newRow("message link") << 1 << Qt::PointingHandCursor;
    QTest::newRow("picture") << 2 << Qt::PointingHandCursor;
    QTest::newRow("system information link") << 3 << Qt::PointingHandCursor;
    QTest::newRow("nothing") << 4 << Qt::ArrowCursor;
    QTest::newRow("unknown kind") << 9 << Qt::ArrowCursor;
}

void tst_Pointer::cursorShapes()
{
    QFETCH(int, linkType);
    QFETCH(Qt::CursorShape, shape);

    View view;
    Items items = view.addItems({60});
    items[0]->linkType = linkType;
    QVERIFY(view.settle());
    // None of the rows expects this shape, so the comparison can pass only if the move itself sets
    // the cursor.
    view.widget->setCursor(Qt::WaitCursor);

    move(view.widget, QPoint(40, TopHeight + 30));
    QCOMPARE(view.widget->cursor().shape(), shape);
    // One move asks the item once, in item coordinates: widget y = 38 becomes 30.
    QCOMPARE(items[0]->linkQueries, QList<QPoint>{QPoint(40, 30)});
}

void tst_Pointer::dragScroll_data()
{
    QTest::addColumn<int>("viewportY");
    QTest::addColumn<int>("stepPerTick");
    QTest::addColumn<bool>("running");

    // On an edge the step is 0: there is nothing for the timer to do.
    QTest::newRow("30 pixels below the view") << ViewHeight + 30 << 30 << true;
    QTest::newRow("on the bottom edge") << ViewHeight << 0 << false;
    QTest::newRow("one pixel above the bottom edge") << ViewHeight - 1 << 0 << false;
    QTest::newRow("inside the view") << ViewHeight / 2 + 40 << 0 << false;
    QTest::newRow("on the top edge") << 0 << 0 << false;
    QTest::newRow("20 pixels above the view") << -20 << -20 << true;
}

void tst_Pointer::dragScroll()
{
    QFETCH(int, viewportY);
    QFETCH(int, stepPerTick);
    QFETCH(bool, running);

    constexpr int start = 300;
    View view;
    view.addItems({250, 250, 250, 250});
    QVERIFY(view.settle());
    // Two ticks of the largest step in the table must fit below the start, or the end of the range
    // would cut them short and spoil the sums.
    QVERIFY(view.bar()->maximum() > start + 2 * 30);
    view.bar()->setValue(start);
    // The scroll area scrolls by moving the widget up. From here on a widget position is the
    // viewport position plus the scroll value, so viewport y = 230 is sent as 530.
    QCOMPARE(view.widget->y(), -start);

    const QPoint pressAt(50, start + ViewHeight / 2);
    press(view.widget, pressAt);
    // Pressing alone does not scroll, so the timer waits for a drag.
    QVERIFY(!HistoryWidgetAccess::dragScrollRunning(*view.widget));

    move(view.widget, QPoint(50, start + viewportY), Qt::LeftButton);
    QCOMPARE(HistoryWidgetAccess::dragScrollRunning(*view.widget), running);

    // The tick slot is called by name instead of waiting for the timer, which makes the number of
    // ticks exact. The second tick must scroll as far as the first although no move came in
    // between: 300, 330, 360.
    QVERIFY(QMetaObject::invokeMethod(view.widget, "doDragScroll"));
    QCOMPARE(view.bar()->value(), start + stepPerTick);
    QVERIFY(QMetaObject::invokeMethod(view.widget, "doDragScroll"));
    QCOMPARE(view.bar()->value(), start + 2 * stepPerTick);

    release(view.widget, QPoint(50, start + viewportY));
    QVERIFY(!HistoryWidgetAccess::dragScrollRunning(*view.widget));
}

void tst_Pointer::dragScrollNeedsScrollArea()
{
    // Inside a plain parent: the direction is worked out, but a tick has no
    // scroll bar to move, so the timer does not run.
    QWidget parent;
    parent.resize(ViewWidth, ViewHeight);
    auto* widget = new LumBubbleHistoryWidget(&parent);
    // The widget is twice as high as its parent, so the move to y = 230 stays inside the widget
    // but passes the parent's bottom edge.
    widget->setGeometry(0, 0, ViewWidth, 2 * ViewHeight);
    HistoryWidgetAccess::history(*widget).addItem(std::make_shared<TestItem>(400), true);
    widget->resizeHistory(widget->size());

    press(widget, QPoint(50, 50));
    move(widget, QPoint(50, ViewHeight + 30), Qt::LeftButton);
    QVERIFY(!HistoryWidgetAccess::dragScrollRunning(*widget));
    QVERIFY(QMetaObject::invokeMethod(widget, "doDragScroll"));
    QCOMPARE(widget->pos(), QPoint(0, 0));
    release(widget, QPoint(50, ViewHeight + 30));
    // Having nothing to scroll must not spoil the drag itself: the selection is still made.
    QVERIFY(HistoryWidgetAccess::history(*widget).hasSelection());

    // Without any parent there is nothing to scroll, so nothing runs.
    LumBubbleHistoryWidget alone;
    alone.resize(ViewWidth, ViewHeight);
    press(&alone, QPoint(50, 50));
    move(&alone, QPoint(50, ViewHeight + 30), Qt::LeftButton);
    QVERIFY(!HistoryWidgetAccess::dragScrollRunning(alone));
    QVERIFY(QMetaObject::invokeMethod(&alone, "doDragScroll"));
    release(&alone, QPoint(50, ViewHeight + 30));
}

void tst_Pointer::dragScrollTicksAtDisplayRate()
{
    // About the rate of a 60 Hz display; 0 would fire at every idle turn of
    // the event loop and keep a core busy.
    constexpr int DisplayFrame = 1000 / 60 + 1;
    View view;
    const int interval = HistoryWidgetAccess::dragScrollInterval(*view.widget);
    QVERIFY(interval > 0);
    QVERIFY(interval <= DisplayFrame);
}

void tst_Pointer::dragScrollStepIsCapped_data()
{
    QTest::addColumn<int>("viewportY");
    QTest::addColumn<int>("stepPerTick");

    // The cap, found by the farthest drag; smaller distances stay below it.
    QTest::newRow("50 pixels below") << ViewHeight + 50 << 50;
    QTest::newRow("50 pixels above") << -50 << -50;
    QTest::newRow("a screen below") << ViewHeight + 2000 << 0;
    QTest::newRow("a screen above") << -2000 << 0;
    // Only half of the int range is used, because the scroll position is added to this value and
    // the sum must not overflow.
    QTest::newRow("far beyond int below") << INT_MAX / 2 << 0;
    QTest::newRow("far beyond int above") << INT_MIN / 2 << 0;
}

// Far past an edge the step stops growing. A step of 0 in the table stands
// for the cap, which is the same both ways.
void tst_Pointer::dragScrollStepIsCapped()
{
    QFETCH(int, viewportY);
    QFETCH(int, stepPerTick);

    View view;
    // Forty items of 250 pixels make 10000 pixels. Starting in the middle leaves several thousand
    // pixels each way, so the cap and not the end of the range limits a step.
    constexpr int ManyItems = 40;
    QList<int> heights;
    for (int i = 0; i < ManyItems; ++i)
        heights.append(250);
    view.addItems(heights);
    QVERIFY(view.settle());
    const int start = view.bar()->maximum() / 2;
    view.bar()->setValue(start);

    // The cap: what a tick scrolls with the pointer very far below.
    press(view.widget, QPoint(50, start + ViewHeight / 2));
    move(view.widget, QPoint(50, INT_MAX / 4), Qt::LeftButton);
    QVERIFY(QMetaObject::invokeMethod(view.widget, "doDragScroll"));
    const int cap = view.bar()->value() - start;
    release(view.widget, QPoint(50, start + ViewHeight / 2));
    // Above 50, so the rows for 50 pixels see the plain distance. Below 2200, so the measured step
    // was neither the huge distance itself nor cut off by the end of the range.
    QVERIFY(cap > 50);
    QVERIFY(cap < ViewHeight + 2000);
    // Measuring the cap scrolled the view. The positions below are computed from this start, so
    // the bar has to go back first.
    view.bar()->setValue(start);

    press(view.widget, QPoint(50, start + ViewHeight / 2));
    move(view.widget, QPoint(50, start + viewportY), Qt::LeftButton);
    QVERIFY(HistoryWidgetAccess::dragScrollRunning(*view.widget));
    QVERIFY(QMetaObject::invokeMethod(view.widget, "doDragScroll"));
    const int expected = stepPerTick != 0 ? stepPerTick : (viewportY < 0 ? -cap : cap);
    QCOMPARE(view.bar()->value(), start + expected);
    release(view.widget, QPoint(50, start + viewportY));
}

void tst_Pointer::dragScrollStopsAtTheEnd_data()
{
    QTest::addColumn<bool>("down");

    QTest::newRow("scrolling down to the bottom") << true;
    QTest::newRow("scrolling up to the top") << false;
}

// A tick that reaches the end of the scroll range stops the timer; moving on
// past the same edge does not start it again, and dragging back past the
// other edge does.
void tst_Pointer::dragScrollStopsAtTheEnd()
{
    QFETCH(bool, down);

    constexpr int Distance = 30;
    constexpr int Left = 10; // less than one step from the end
    View view;
    view.addItems({250, 250, 250, 250});
    QVERIFY(view.settle());
    QScrollBar* bar = view.bar();
    // Ten pixels are left while a step is 30, so the first tick is cut short at the end of the
    // range instead of moving the full distance.
    const int start = down ? bar->maximum() - Left : bar->minimum() + Left;
    bar->setValue(start);

    press(view.widget, QPoint(50, start + ViewHeight / 2));
    const int pastEdge = down ? start + ViewHeight + Distance : start - Distance;
    move(view.widget, QPoint(50, pastEdge), Qt::LeftButton);
    QVERIFY(HistoryWidgetAccess::dragScrollRunning(*view.widget));
    QVERIFY(QMetaObject::invokeMethod(view.widget, "doDragScroll"));
    QCOMPARE(bar->value(), down ? bar->maximum() : bar->minimum());
    QVERIFY(!HistoryWidgetAccess::dragScrollRunning(*view.widget));

    // The widget moved with the scroll; the pointer is still past the edge.
    const int end = bar->value();
    // Positions are computed afresh from the new scroll value. The extra 5 pixels make this a real
    // move farther past the same edge, at viewport y = 235 or -35.
    move(view.widget, QPoint(50, down ? end + ViewHeight + Distance + 5 : end - Distance - 5), Qt::LeftButton);
    QVERIFY(!HistoryWidgetAccess::dragScrollRunning(*view.widget));

    // Past the opposite edge there is room to scroll again, so the timer restarts and the next
    // tick moves a full 30 pixels back from the end.
    move(view.widget, QPoint(50, down ? end - Distance : end + ViewHeight + Distance), Qt::LeftButton);
    QVERIFY(HistoryWidgetAccess::dragScrollRunning(*view.widget));
    QVERIFY(QMetaObject::invokeMethod(view.widget, "doDragScroll"));
    QCOMPARE(bar->value(), down ? end - Distance : end + Distance);
    QVERIFY(HistoryWidgetAccess::dragScrollRunning(*view.widget));

    release(view.widget, QPoint(50, end));
    QVERIFY(!HistoryWidgetAccess::dragScrollRunning(*view.widget));
}

void tst_Pointer::doubleClickSelectsWord_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("selects");

    QTest::newRow("left button") << int(Qt::LeftButton) << true;
    QTest::newRow("right button") << int(Qt::RightButton) << false;
    QTest::newRow("middle button") << int(Qt::MiddleButton) << false;
}

void tst_Pointer::doubleClickSelectsWord()
{
    QFETCH(int, button);
    QFETCH(bool, selects);

    View view;
    Items items = view.addItems({30, 30});
    QVERIFY(view.settle());
    // The point lies in the second item, 4 pixels below its top: 8 + 30 + 4 = 42.
    doubleClick(view.widget, QPoint(25, TopHeight + 30 + 4), Qt::MouseButton(button));

    QVERIFY(items[0]->wordSelections.isEmpty());
    QCOMPARE(items[1]->wordSelections, selects ? QList<QPoint>{QPoint(25, 4)} : QList<QPoint>{});
    QCOMPARE(view.history().hasSelection(), selects);
    // A word selection counts as a selection but leaves no rectangles behind. This is why
    // contextMenu() expects no menu after a double click.
    QVERIFY(HistoryWidgetAccess::selectionRects(*view.widget).empty());
}

void tst_Pointer::contextMenu_data()
{
    QTest::addColumn<QString>("selection"); // "drag" or "word"
    QTest::addColumn<QString>("copyText");
    QTest::addColumn<QPoint>("at"); // item coordinates
    QTest::addColumn<bool>("offered");

    // The item's selection rectangle is (10, 10, 50 x 20) in item coordinates.
    QTest::newRow("inside the drag selection") << "drag" << "hello" << QPoint(30, 20) << true;
    // QRect's last pixel is start plus size minus one, so this rectangle covers x 10 to 59 and y
    // 10 to 29. The corner (59, 29) is inside and x = 60 is just outside.
    QTest::newRow("on the selection's bottom-right corner") << "drag" << "hello" << QPoint(59, 29) << true;
    QTest::newRow("on the selection's top-left corner") << "drag" << "hello" << QPoint(10, 10) << true;
    QTest::newRow("just right of the selection") << "drag" << "hello" << QPoint(60, 20) << false;
    QTest::newRow("inside, but nothing to copy") << "drag" << "" << QPoint(30, 20) << false;
    QTest::newRow("after a double-click selection") << "word" << "hello" << QPoint(30, 20) << false;
}

void tst_Pointer::contextMenu()
{
    QFETCH(QString, selection);
    QFETCH(QString, copyText);
    QFETCH(QPoint, at);
    QFETCH(bool, offered);

    View view;
    Items items = view.addItems({100});
    items[0]->copyText = copyText;
    items[0]->selectionRect = QRect(10, 10, 50, 20);
    QVERIFY(view.settle());
    QMenu* menu = view.widget->findChild<QMenu*>();
    QVERIFY(menu);
    int shown = 0;
    // The menu is closed by a timer as soon as events are handled after it shows. Nobody is there
    // to dismiss it, and cleanup() fails if it stays open.
    connect(menu, &QMenu::aboutToShow, menu, [menu, &shown] {
        ++shown;
        QTimer::singleShot(0, menu, &QMenu::close);
    });

    const QPoint origin(0, TopHeight);
    if (selection == QLatin1String("drag")) {
        press(view.widget, origin + QPoint(5, 5));
        move(view.widget, origin + QPoint(90, 60), Qt::LeftButton);
        release(view.widget, origin + QPoint(90, 60));
    } else {
        doubleClick(view.widget, origin + QPoint(5, 5));
    }
    QVERIFY(view.history().hasSelection());
    // Making the selection may already have cleared the item, so only the growth from here on is
    // compared.
    const int clearsBefore = items[0]->clearSelectionCalls;

    press(view.widget, origin + at, Qt::RightButton);
    release(view.widget, origin + at, Qt::RightButton);

    QCOMPARE(shown, offered ? 1 : 0);
    // Where the menu is offered, the selection survives the right click, since it is what would be
    // copied. Otherwise the same click drops the selection and its rectangles, and clears the item
    // once.
    QCOMPARE(view.history().hasSelection(), offered);
    QCOMPARE(items[0]->clearSelectionCalls, clearsBefore + (offered ? 0 : 1));
    QCOMPARE(HistoryWidgetAccess::selectionRects(*view.widget).empty(), !offered);
}

void tst_Pointer::avatarAt()
{
    View view;
    view.addItems({30});
    auto message = makeMessage(4242);
    view.add(message);
    QVERIFY(view.settle());
    const int top = TopHeight + 30;
    QVERIFY(message->height() > WholeMarginTop + AvatarMargin + AvatarWidth);

    quint64 id = 0;
    QVERIFY(view.history().avatarAt(avatarCentre(top), id));
    QCOMPARE(id, quint64(4242));

    // The kind code alone does not make a message.
    id = 0;
    QVERIFY(!view.history().avatarAt(QPoint(avatarCentre(top).x(), TopHeight + 10), id));
    // This item reports the message kind but is a plain test item. It has no avatar, so the lookup
    // must fail at the spot where a message would have one.
    auto impostor = std::make_shared<TestItem>(100, ILumBubbleItem::MessageKind);
    view.add(impostor);
    // The impostor was added after settle(), so the layout is brought up to date before its
    // position is used.
    view.widget->resizeHistory(view.area.viewport()->size());
    const int impostorTop = top + message->height();
    QVERIFY(!view.history().avatarAt(avatarCentre(impostorTop), id));
    QVERIFY(!view.history().avatarAt(QPoint(ViewWidth - 10, avatarCentre(top).y()), id));
    QVERIFY(!view.history().avatarAt(QPoint(avatarCentre(top).x(), 2), id));
    // The failed lookups must leave the output argument untouched, so the 0 set before them is
    // still there.
    QCOMPARE(id, quint64(0));
}

void tst_Pointer::avatarClick_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left button") << int(Qt::LeftButton);
    QTest::newRow("right button") << int(Qt::RightButton);
    QTest::newRow("middle button") << int(Qt::MiddleButton);
}

void tst_Pointer::avatarClick()
{
    QFETCH(int, button);

    View view;
    view.add(makeMessage(4242));
    QVERIFY(view.settle());
    QSignalSpy clicks(view.widget, &LumBubbleHistoryWidget::onAvatarMouseClicked);

    const QPoint at = avatarCentre(TopHeight);
    press(view.widget, at, Qt::MouseButton(button));
    release(view.widget, at, Qt::MouseButton(button));

    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toULongLong(), 4242ull);

    // A release elsewhere after a press on the avatar is no click.
    press(view.widget, at, Qt::MouseButton(button));
    release(view.widget, QPoint(ViewWidth - 10, at.y()), Qt::MouseButton(button));
    QCOMPARE(clicks.count(), 1);
}

void tst_Pointer::avatarLeftAndReentered()
{
    View view;
    view.add(makeMessage(4242));
    QVERIFY(view.settle());
    QSignalSpy clicks(view.widget, &LumBubbleHistoryWidget::onAvatarMouseClicked);

    const QPoint at = avatarCentre(TopHeight);
    const QPoint off(ViewWidth - 10, at.y());
    press(view.widget, at);
    // Leaving the avatar with the button down ends the chance of a click. Coming back restores the
    // pointing cursor, but the release there still sends nothing.
    move(view.widget, off, Qt::LeftButton);
    QCOMPARE(view.widget->cursor().shape(), Qt::ArrowCursor);
    move(view.widget, at, Qt::LeftButton);
    QCOMPARE(view.widget->cursor().shape(), Qt::PointingHandCursor);
    release(view.widget, at);
    QCOMPARE(clicks.count(), 0);
}

void tst_Pointer::avatarDragOnSameAvatar()
{
    View view;
    view.add(makeMessage(4242));
    QVERIFY(view.settle());
    QSignalSpy clicks(view.widget, &LumBubbleHistoryWidget::onAvatarMouseClicked);

    const QPoint at = avatarCentre(TopHeight);
    const int drag = QApplication::startDragDistance();
    // The avatar reaches 20 pixels to each side of its centre, so a smaller distance keeps the
    // pointer on it while still starting a drag.
    QVERIFY(drag < AvatarWidth / 2);
    const QPoint moved = at + QPoint(drag, 0);
    press(view.widget, at);
    move(view.widget, moved, Qt::LeftButton);
    release(view.widget, moved);

    // Unlike on a link, a drag that stays on one avatar gives both a selection and a click.
    QVERIFY(view.history().hasSelection());
    QCOMPARE(clicks.count(), 1);
}

void tst_Pointer::avatarReleasedOnAnotherAvatar()
{
    View view;
    auto first = makeMessage(1);
    view.add(first);
    view.add(makeMessage(2));
    QVERIFY(view.settle());
    QSignalSpy clicks(view.widget, &LumBubbleHistoryWidget::onAvatarMouseClicked);

    const QPoint onFirst = avatarCentre(TopHeight);
    const QPoint onSecond = avatarCentre(TopHeight + first->height());
    quint64 id = 0;
    // Makes sure that the second point really hits the other avatar. Without this the test would
    // also pass if the release had simply missed.
    QVERIFY(view.history().avatarAt(onSecond, id));
    QCOMPARE(id, quint64(2));

    // No move is sent in between, so the widget has to compare the avatar under the release with
    // the one that was pressed.
    press(view.widget, onFirst, Qt::RightButton);
    release(view.widget, onSecond, Qt::RightButton);
    QCOMPARE(clicks.count(), 0);
}

void tst_Pointer::avatarCursor()
{
    View view;
    view.add(makeMessage(4242));
    QVERIFY(view.settle());

    // A shape that neither check below expects, so that the first comparison proves the move
    // changed it.
    view.widget->setCursor(Qt::WaitCursor);
    move(view.widget, avatarCentre(TopHeight));
    QCOMPARE(view.widget->cursor().shape(), Qt::PointingHandCursor);
    // Off the avatar, on the message's empty area: nothing of interest.
    move(view.widget, QPoint(ViewWidth - 5, TopHeight + 2));
    QCOMPARE(view.widget->cursor().shape(), Qt::ArrowCursor);
}

// Supplies main() with an application object and runs the slots. The class with Q_OBJECT is
// defined in a source file and not in a header, so its generated moc code has to be included after
// it.
QTEST_MAIN(tst_Pointer)
#include "tst_pointer.moc"
