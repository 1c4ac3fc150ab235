// Embedded controls that ask for a relayout from inside the library's calls
// into them: the request waits until the call has returned, is honoured once
// for all requests made meanwhile, and before the next paint; nothing the
// history is walking is rebuilt under it. Run under the sanitizers, these also
// show that nothing freed is read.

#include "MouseEvents.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleHistoryWidget.h"

#include "CallingBackControl.h"
#include "HistoryWidgetAccess.h"
#include "LumBubbleInfo.h"
#include "LumHostStyle.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using lumtest::CallingBackControl;

namespace {

constexpr int TopHeight = 10;
constexpr int BottomHeight = 14;
const QSize ViewSize(360, 240);
const QSizeF ControlSize(120, 60);
// A control that asks from every layout or paint would relay out for ever;
// these ask a few times, as a control does while its content settles.
constexpr int EndlessCallbackBudget = 4;

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A left-button drag from `from` to `to`, with one move in between.
void drag(QWidget* w, const QPoint& from, const QPoint& to)
{
    lumtest::sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    lumtest::sendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    lumtest::sendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    lumtest::sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void click(QWidget* w, const QPoint& at)
{
    lumtest::sendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    lumtest::sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void addText(LumBubbleBrowserView& view, const QString& text)
{
    LumBubbleInfo info;
    info.hideAvatar = true;
    view.beginMessage(&info);
    view.insertTextBlock(text, false);
    view.endMessage(QString(), true);
}

// Text, a message holding a control between two texts, a control message,
// more text: taller than the view, so scrolling hides and shows the controls.
void addConversation(LumBubbleBrowserView& view, CallingBackControl& inMessage, CallingBackControl& asEntry)
{
    for (int i = 0; i < 6; ++i)
        addText(view, QStringLiteral("Message number %1 before the controls").arg(i));
    LumBubbleInfo info;
    info.hideAvatar = true;
    view.beginMessage(&info);
    view.insertTextBlock(QStringLiteral("look at this"), false);
    view.insertControlBlock(&inMessage);
    view.insertTextBlock(QStringLiteral("and this"), false);
    view.endMessage(QString(), true);
    view.insertControlMsg(&asEntry, info, QStringLiteral("12:00"), true);
    for (int i = 0; i < 4; ++i)
        addText(view, QStringLiteral("Message number %1 after the controls").arg(i));
}

// The view at its test size with that conversation, shown, its work done.
bool showConversation(LumBubbleBrowserView& view, CallingBackControl& inMessage, CallingBackControl& asEntry)
{
    view.resize(ViewSize);
    addConversation(view, inMessage, asEntry);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    settle();
    return true;
}

QWidget* historyOf(LumBubbleBrowserView& view)
{
    return view.widget();
}

} // namespace

class tst_Callbacks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void requestsFromEveryCallback_data();
    void requestsFromEveryCallback();
    void requestFromSelectionIsHonouredOnceAfterwards();
    void requestDuringPaintWaitsForThePaintToEnd();
    void requestOutsideCallbacksIsHonouredAtOnce();
    void requestWhileTheViewGoes_data();
    void requestWhileTheViewGoes();
};

void tst_Callbacks::initTestCase()
{
    lumhost::setStyleInt("msg_bubble_top_height", TopHeight);
    lumhost::setStyleInt("msg_bubble_bottom_height", BottomHeight);
}

void tst_Callbacks::requestsFromEveryCallback_data()
{
    QTest::addColumn<int>("callback");
    QTest::addColumn<int>("budget");

    QTest::newRow("sizeFor") << int(CallingBackControl::FromSizeFor) << EndlessCallbackBudget;
    QTest::newRow("widget") << int(CallingBackControl::FromWidget) << EndlessCallbackBudget;
    QTest::newRow("copyImage") << int(CallingBackControl::FromCopyImage) << -1;
    QTest::newRow("setSelected") << int(CallingBackControl::FromSetSelected) << -1;
    QTest::newRow("isSelected") << int(CallingBackControl::FromIsSelected) << -1;
    QTest::newRow("show event") << int(CallingBackControl::FromShow) << -1;
    QTest::newRow("move event") << int(CallingBackControl::FromMove) << -1;
    QTest::newRow("hide event") << int(CallingBackControl::FromHide) << -1;
}

// Paints, a drag over everything, copying, a click that clears, scrolling
// the controls out of the band and back, and the clears, with both controls
// asking from the one callback each time it is made.
void tst_Callbacks::requestsFromEveryCallback()
{
    QFETCH(int, callback);
    QFETCH(int, budget);

    const auto from = CallingBackControl::Callback(callback);
    CallingBackControl inMessage(from, ControlSize);
    CallingBackControl asEntry(from, ControlSize);
    inMessage.asking = false;
    asEntry.asking = false;

    LumBubbleBrowserView view;
    QVERIFY(showConversation(view, inMessage, asEntry));
    // From here on the controls ask; showing the view is the host's doing.
    inMessage.budget = budget;
    asEntry.budget = budget;
    inMessage.asking = true;
    asEntry.asking = true;

    QWidget* history = historyOf(view);
    QScrollBar* bar = view.verticalScrollBar();
    // Whether neither control was laid out again inside its own request.
    const auto calm = [&] {
        settle();
        return inMessage.layoutsDuringRequest == 0 && asEntry.layoutsDuringRequest == 0;
    };

    // The controls stand in the middle: scroll them into the band.
    bar->setValue(bar->maximum() / 2);
    QVERIFY2(calm(), "laid out inside the callback: scrolling to the controls");
    drag(history, QPoint(1, bar->value() + 1), QPoint(history->width() - 1, bar->value() + ViewSize.height() - 2));
    QVERIFY2(calm(), "laid out inside the callback: dragging");
    drag(history, QPoint(1, 1), QPoint(history->width() - 1, history->height() - 1));
    QVERIFY2(calm(), "laid out inside the callback: dragging over everything");
    view.copySelected();
    QVERIFY2(calm(), "laid out inside the callback: copying");
    click(history, QPoint(1, bar->value() + 1));
    QVERIFY2(calm(), "laid out inside the callback: clicking");
    bar->setValue(bar->maximum());
    QVERIFY2(calm(), "laid out inside the callback: scrolling to the bottom");
    bar->setValue(0);
    QVERIFY2(calm(), "laid out inside the callback: scrolling to the top");
    bar->setValue(bar->maximum() / 2);
    QVERIFY2(calm(), "laid out inside the callback: scrolling back");
    QVERIFY(view.clearFirstMessage());
    QVERIFY2(calm(), "laid out inside the callback: clearing the first entry");
    int height = 0;
    QVERIFY(view.clearSecondMessage(height));
    QVERIFY2(calm(), "laid out inside the callback: clearing the second entry");
    view.clearMessages();
    QVERIFY2(calm(), "laid out inside the callback: clearing everything");

    QVERIFY2(inMessage.requests + asEntry.requests > 0, "the callback was never made");
}

// A control that grows when it is selected: every press, move and release of
// one drag deselects and selects it, and each time it asks. The history widget
// tells its owner once, after the gesture's calls have returned; the view then
// fits the grown control and stays at the bottom.
void tst_Callbacks::requestFromSelectionIsHonouredOnceAfterwards()
{
    constexpr double Growth = 7;
    CallingBackControl control(CallingBackControl::FromSetSelected, ControlSize);
    control.asking = false;
    LumBubbleBrowserView view;
    view.resize(ViewSize);
    for (int i = 0; i < 8; ++i)
        addText(view, QStringLiteral("Message number %1").arg(i));
    LumBubbleInfo info;
    info.hideAvatar = true;
    view.beginMessage(&info);
    view.insertControlBlock(&control);
    view.endMessage(QString(), true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    settle();
    view.scrollToBottom();
    settle();

    auto* history = static_cast<LumBubbleHistoryWidget*>(historyOf(view));
    QScrollBar* bar = view.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    int emittedInside = 0;
    QSignalSpy updates(history, &LumBubbleHistoryWidget::onUpdate);
    connect(history, &LumBubbleHistoryWidget::onUpdate, this, [&] {
        if (control.requestingNow())
            ++emittedInside;
    });
    control.growth = Growth;
    control.asking = true;
    const int heightBefore = history->height();
    drag(history, QPoint(1, bar->value() + 1), QPoint(history->width() - 1, history->height() - 1));
    QVERIFY(control.selected);
    QVERIFY(control.requests >= 3);
    QCOMPARE(emittedInside, 0);
    QCOMPARE(control.layoutsDuringRequest, 0);
    QCOMPARE(updates.count(), 0);

    settle();
    QCOMPARE(updates.count(), 1);
    QCOMPARE(history->height(), heightBefore + int(control.requests * Growth));
    QCOMPARE(bar->value(), bar->maximum());
}

// A control that asks when its widget is shown, which happens while the
// history paints. The request is honoured after the paint; if another paint
// comes first, at its start, and then only once.
void tst_Callbacks::requestDuringPaintWaitsForThePaintToEnd()
{
    CallingBackControl control(CallingBackControl::FromShow, ControlSize);
    control.asking = false;
    LumBubbleHistoryWidget widget;
    widget.resize(ViewSize);
    widget.setScrollBarPageStep(ViewSize.height());
    LumBubbleInfo info;
    widget.insertControlMsg(&control, info, QString(), true);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    settle();
    QVERIFY(control.widget()->isVisible());

    control.widget()->hide();
    control.asking = true;
    int emittedInPaint = 0;
    int emittedWhilePainting = 0;
    bool painting = false;
    struct PaintWatch : QObject {
        bool* painting;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                *painting = true;
            return false;
        }
    } watch;
    watch.painting = &painting;
    widget.installEventFilter(&watch);
    QSignalSpy updates(&widget, &LumBubbleHistoryWidget::onUpdate);
    connect(&widget, &LumBubbleHistoryWidget::onUpdate, this, [&] {
        if (control.requestingNow())
            ++emittedInPaint;
        if (painting)
            ++emittedWhilePainting;
    });

    widget.repaint();
    painting = false;
    QVERIFY(control.widget()->isVisible());
    QCOMPARE(control.requests, 1);
    QCOMPARE(emittedInPaint, 0);
    QCOMPARE(updates.count(), 0);

    // The next paint begins with the request; the paint itself asks nothing.
    widget.repaint();
    painting = false;
    QCOMPARE(updates.count(), 1);
    QCOMPARE(emittedWhilePainting, 1);
    settle();
    QCOMPARE(updates.count(), 1);
    QCOMPARE(control.requests, 1);
}

// Outside the library's calls a request is answered during the call, as it
// always was: the view is at the bottom when relayoutHost() returns.
void tst_Callbacks::requestOutsideCallbacksIsHonouredAtOnce()
{
    CallingBackControl control(CallingBackControl::FromShow, ControlSize);
    control.asking = false;
    LumBubbleBrowserView view;
    view.resize(ViewSize);
    for (int i = 0; i < 8; ++i)
        addText(view, QStringLiteral("Message number %1").arg(i));
    view.insertControlMsg(&control, LumBubbleInfo(), QString(), true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    settle();
    view.scrollToBottom();
    auto* history = static_cast<LumBubbleHistoryWidget*>(historyOf(view));
    QSignalSpy updates(history, &LumBubbleHistoryWidget::onUpdate);
    QScrollBar* bar = view.verticalScrollBar();
    const int maximumBefore = bar->maximum();

    control.size.rheight() += 50;
    static_cast<LumOleHostInterface*>(history)->relayoutHost();
    QCOMPARE(updates.count(), 1);
    QCOMPARE(bar->maximum(), maximumBefore + 50);
    QCOMPARE(bar->value(), bar->maximum());
}

void tst_Callbacks::requestWhileTheViewGoes_data()
{
    QTest::addColumn<int>("callback");

    QTest::newRow("hide event") << int(CallingBackControl::FromHide);
    QTest::newRow("move event") << int(CallingBackControl::FromMove);
    QTest::newRow("show event") << int(CallingBackControl::FromShow);
    QTest::newRow("widget") << int(CallingBackControl::FromWidget);
}

// Destroying a shown view hides its controls' widgets, and its control
// messages let go of theirs; a control may ask then: the view that is going
// must not be asked to lay anything out.
void tst_Callbacks::requestWhileTheViewGoes()
{
    QFETCH(int, callback);

    CallingBackControl inMessage(CallingBackControl::Callback(callback), ControlSize);
    CallingBackControl asEntry(CallingBackControl::Callback(callback), ControlSize);
    inMessage.asking = false;
    asEntry.asking = false;
    {
        LumBubbleBrowserView view;
        QVERIFY(showConversation(view, inMessage, asEntry));
        QScrollBar* bar = view.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        settle();
        QVERIFY(inMessage.widget()->isVisible() || asEntry.widget()->isVisible());
        inMessage.asking = true;
        asEntry.asking = true;
    }
    settle();
    QCOMPARE(inMessage.layoutsDuringRequest, 0);
    QCOMPARE(asEntry.layoutsDuringRequest, 0);
}

QTEST_MAIN(tst_Callbacks)
#include "tst_callbacks.moc"
