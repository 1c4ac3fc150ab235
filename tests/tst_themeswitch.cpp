// A theme switched while a conversation is shown: with the reference host's
// notifier connected to reloadStyle(), a view that showed a conversation in
// one theme and was switched to another ends exactly like a view that got
// the same conversation in that theme from the start: the same heights and
// scroll range, the same pixels at every scroll position, the same copy.
// Without the connection a shown view keeps the look it read.

#include "ImageFixtures.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLayoutRetention.h"
#include "LumHostStyle.h"
#include "TestArtefacts.h"
#include "MouseEvents.h"
#include "SenderInfo.h"
#include "TestControl.h"
#include "ViewObservation.h"

#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using lumtest::person;
using lumtest::TestControl;
using lumtest::ViewObservation;

namespace {

const QSize ViewSize(480, 360);
constexpr int Entries = 18;
constexpr int ScrollSteps = 5;
// Few enough that most messages of the conversation have their lines released.
constexpr int FewLayouts = 3;

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A theme that changes geometry as well as colours: fonts, margins, bands,
// borders and icon sizes.
const char* const RoomyTheme = R"({
    "msg_bubble_other_font_size_px": 17,
    "msg_bubble_self_font_size_px": 16,
    "msg_bubble_name_font_size_px": 14,
    "msg_bubble_time_font_size_px": 13,
    "msg_bubble_event_font_size_px": 14,
    "msg_bubble_hint_font_size_px": 13,
    "msg_bubble_system_info_font_size_px": 15,
    "msg_bubble_padding": [16, 12, 16, 12],
    "msg_bubble_margin": [14, 6, 40, 4],
    "msg_bubble_avatar_width": 44,
    "msg_bubble_top_height": 30,
    "msg_bubble_bottom_height": 40,
    "msg_bubble_system_info_icon_size": 24,
    "msg_bubble_other_font_color": "#402020",
    "msg_bubble_selection_color": "#7f20a040"
})";

// The themes a row starts and ends in: a built-in name or "roomy" (the
// built-in theme with RoomyTheme over it).
void applyTheme(const QString& name, const QString& roomyFile)
{
    if (name == QLatin1String("roomy")) {
        lumhost::resetStyleTheme();
        QString error;
        QVERIFY2(lumhost::loadStyleTheme(roomyFile, &error), qPrintable(error));
    } else {
        QVERIFY(lumhost::loadBuiltinTheme(name));
    }
}

struct Controls {
    TestControl inMessage{QSizeF(90, 30)};
    TestControl asItem{QSizeF(140, 36)};
};

// Every kind of entry: both sides' messages with names, avatars, links,
// emoji and line breaks, events, hints, system information of every level,
// a control inside a message and a control message with its time.
void converse(LumBubbleBrowserView& v, Controls& controls, const QString& avatar, const QString& emoji)
{
    for (int i = 0; i < Entries; ++i) {
        switch (i % 6) {
        case 0:
        case 3: {
            LumBubbleInfo info = person(100 + quint64(i), i % 4 == 3, avatar);
            v.beginMessage(&info);
            v.insertTextBlock(QStringLiteral("Message %1 with words enough to wrap in the view,\nand a second line")
                                  .arg(i),
                              false);
            v.insertLinkBlock(QStringLiteral("https://example.org/%1").arg(i), QString(), false);
            v.insertEmojiBlock(emoji);
            v.endMessage(QStringLiteral("10:%1").arg(i), true);
            break;
        }
        case 1:
            v.insertEventMsg(QStringLiteral("Event %1 happened in the conversation").arg(i), true);
            break;
        case 2:
            v.beginSystemInfo(SeverityLevel(i / 6 % 3));
            v.insertTextBlock(QStringLiteral("System information %1 ").arg(i), true);
            v.insertLinkBlock(QStringLiteral("details"), QStringLiteral("key-%1").arg(i), true);
            v.endSystemInfo(true);
            break;
        case 4:
            v.insertHintMsg(QStringLiteral("Hint %1").arg(i), true);
            break;
        case 5:
            if (i == 5) {
                LumBubbleInfo info = person(7, false, avatar);
                v.beginMessage(&info);
                v.insertTextBlock(QStringLiteral("with a control:"), false);
                v.insertControlBlock(&controls.inMessage);
                v.endMessage(QString(), true);
            } else {
                v.insertControlMsg(&controls.asItem, person(8, false, avatar), QStringLiteral("11:11"), true);
            }
            break;
        }
    }
}

// Selects from above the first entry to below the last: the same text in
// any geometry.
void selectEverything(LumBubbleBrowserView& v)
{
    QWidget* history = v.widget();
    const QPoint from(1, 1);
    const QPoint to(history->width() - 2, history->height() - 2);
    lumtest::dragThroughMiddle(history, from, to);
    settle();
}

ViewObservation observe(LumBubbleBrowserView& v)
{
    return ViewObservation::of(v, ScrollSteps);
}

} // namespace

class tst_ThemeSwitch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void switchedViewEqualsFreshOne_data();
    void switchedViewEqualsFreshOne();
    void switchRepaintsAndKeepsTheBottom();
    void widgetAloneAsksForARelayout();
    void withoutReloadAShownViewKeepsItsLook();

private:
    // Shows `v` at the view size, then gives it the conversation; false if
    // it was never exposed.
    bool showConversation(LumBubbleBrowserView& v, Controls& controls);

    QTemporaryDir dir;
    QString avatar;
    QString emoji;
    QString roomy;
    QMetaObject::Connection following;
};

void tst_ThemeSwitch::initTestCase()
{
    QVERIFY(dir.isValid());
    avatar = dir.filePath(QStringLiteral("avatar.png"));
    emoji = dir.filePath(QStringLiteral("emoji.png"));
    roomy = dir.filePath(QStringLiteral("roomy.json"));
    QVERIFY(lumtest::writeFilledPng(avatar, QSize(48, 48), QColor("#5b8de0")));
    QVERIFY(lumtest::writeFilledPng(emoji, QSize(18, 18), QColor("#ffc83d")));
    QFile file(roomy);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(RoomyTheme);
}

bool tst_ThemeSwitch::showConversation(LumBubbleBrowserView& v, Controls& controls)
{
    v.resize(ViewSize);
    v.show();
    if (!QTest::qWaitForWindowExposed(&v))
        return false;
    converse(v, controls, avatar, emoji);
    return true;
}

void tst_ThemeSwitch::init()
{
    // As a host that wants its histories to follow the theme.
    following = connect(lumhost::themeNotifier(), &lumhost::ThemeNotifier::themeChanged,
                        &LumBubbleBrowserView::reloadStyle);
}

void tst_ThemeSwitch::cleanup()
{
    disconnect(following);
    LumBubbleLayoutRetention::setCapacity(LumBubbleLayoutRetention::DefaultCapacity);
    lumhost::resetStyleTheme();
    LumBubbleBrowserView::reloadStyle();
}

void tst_ThemeSwitch::switchedViewEqualsFreshOne_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<int>("capacity");

    const int all = LumBubbleLayoutRetention::DefaultCapacity;
    QTest::newRow("light to dark") << "light" << "dark" << false << all;
    QTest::newRow("dark to light") << "dark" << "light" << false << all;
    QTest::newRow("light to dark, relayout in steps") << "light" << "dark" << true << all;
    QTest::newRow("light to dark, layouts released") << "light" << "dark" << false << FewLayouts;
    QTest::newRow("light to roomy geometry") << "light" << "roomy" << false << all;
    QTest::newRow("roomy geometry to dark") << "roomy" << "dark" << false << all;
    QTest::newRow("light to roomy geometry, relayout in steps") << "light" << "roomy" << true << all;
    QTest::newRow("roomy geometry to light, layouts released") << "roomy" << "light" << false << FewLayouts;
}

void tst_ThemeSwitch::switchedViewEqualsFreshOne()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, incremental);
    QFETCH(int, capacity);
    LumBubbleLayoutRetention::setCapacity(capacity);

    // Both views alike: the conversation shown, then all of it selected.
    const auto showSelected = [&](LumBubbleBrowserView& v, Controls& controls) {
        v.setIncrementalRelayout(incremental);
        if (!showConversation(v, controls))
            return false;
        settle();
        selectEverything(v);
        return true;
    };

    applyTheme(from, roomy);
    Controls switchedControls;
    LumBubbleBrowserView switched;
    QVERIFY(showSelected(switched, switchedControls));
    const ViewObservation before = observe(switched);

    applyTheme(to, roomy);
    const ViewObservation after = observe(switched);

    Controls freshControls;
    LumBubbleBrowserView fresh;
    QVERIFY(showSelected(fresh, freshControls));
    const ViewObservation expected = observe(fresh);

    // For people to look at: the switched view, selected, at its top.
    after.frames.front().save(lumtest::artefactPath(
        QStringLiteral("themeswitch-%1-to-%2%3.png").arg(from, to, incremental ? "-steps" : "")));

    QCOMPARE(after.contentHeight, expected.contentHeight);
    QCOMPARE(after.scrollMaximum, expected.scrollMaximum);
    const int differs = ViewObservation::firstDifference(after, expected);
    if (differs >= 0) {
        after.frames[size_t(differs)].save(lumtest::artefactPath(QStringLiteral("themeswitch-switched.png")));
        expected.frames[size_t(differs)].save(lumtest::artefactPath(QStringLiteral("themeswitch-fresh.png")));
    }
    QCOMPARE(differs, -1);
    QCOMPARE(after.text, expected.text);
    QVERIFY(!after.text.isEmpty());
    // The switch changed what is shown.
    QVERIFY(before.frames != after.frames);
}

void tst_ThemeSwitch::switchRepaintsAndKeepsTheBottom()
{
    Controls controls;
    LumBubbleBrowserView view;
    QVERIFY(showConversation(view, controls));
    view.scrollToBottom();
    settle();
    QVERIFY(view.isScrollInBottom(0));

    // Counted on the painting widget: the switch itself must schedule them.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    view.widget()->installEventFilter(&counter);
    QSignalSpy updates(qobject_cast<LumBubbleHistoryWidget*>(view.widget()), &LumBubbleHistoryWidget::onUpdate);

    // One theme file over the current theme: one notification.
    QVERIFY(lumhost::loadStyleTheme(roomy));
    settle();
    QVERIFY(counter.paints > 0);
    QCOMPARE(updates.count(), 1);
    // Taller entries, and the view still at the (new) bottom.
    QVERIFY(view.isScrollInBottom(0));
    QVERIFY(view.verticalScrollBar()->maximum() > 0);
}

void tst_ThemeSwitch::widgetAloneAsksForARelayout()
{
    // A host's own scroll area: the widget repaints and asks for a relayout,
    // and its next paint fits its height to the new style.
    LumBubbleHistoryWidget widget;
    widget.resize(ViewSize);
    widget.setScrollBarPageStep(ViewSize.height());
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.insertEventMsg(QStringLiteral("An event"), true);
    const int before = widget.resizeHistory(widget.size());
    QSignalSpy updates(&widget, &LumBubbleHistoryWidget::onUpdate);

    QVERIFY(lumhost::loadStyleTheme(roomy));
    QCOMPARE(updates.count(), 1);
    const int after = widget.resizeHistory(widget.size());
    // The top and bottom bands and the event's font grew.
    QVERIFY(after > before);

    LumBubbleHistoryWidget fresh;
    fresh.resize(ViewSize);
    fresh.insertEventMsg(QStringLiteral("An event"), true);
    QCOMPARE(after, fresh.resizeHistory(fresh.size()));
}

void tst_ThemeSwitch::withoutReloadAShownViewKeepsItsLook()
{
    disconnect(following);
    Controls controls;
    LumBubbleBrowserView view;
    QVERIFY(showConversation(view, controls));
    const ViewObservation before = observe(view);

    applyTheme(QStringLiteral("dark"), roomy);
    view.widget()->update();
    const ViewObservation after = observe(view);
    QCOMPARE(after.contentHeight, before.contentHeight);
    QCOMPARE(ViewObservation::firstDifference(after, before), -1);
}

QTEST_MAIN(tst_ThemeSwitch)
#include "tst_themeswitch.moc"
