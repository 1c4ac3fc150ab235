// The same through the exported scroll view, as a host and a user drive it:
// a view that was resized, scrolled, painted, dragged over and cleared many
// times while a conversation came in must end exactly like a view that got
// the final conversation at its final size: the same content height and
// scroll range, the same pixels at every scroll position, the same embedded
// widgets and the same copy on the clipboard.

#include "ImageFixtures.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLayoutRetention.h"
#include "MouseEvents.h"
#include "SenderInfo.h"
#include "TestControl.h"
#include "ViewObservation.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using lumtest::person;
using lumtest::TestControl;
using lumtest::ViewObservation;

namespace {

// The final size is also the third work size, so the worked view passes through it while the
// conversation comes in. The last work size is 900 by 500, which makes the later step to the final
// size a real resize.
const QSize FinalSize(520, 360);
const QSize WorkSizes[] = {QSize(700, 300), QSize(330, 420), QSize(520, 360), QSize(260, 260), QSize(900, 500)};
// Far above the 40 entries of a conversation, so at this capacity no layout is pushed out.
constexpr int LargeCapacity = 100000;
// Scroll positions past the top at which both views are held side by side.
constexpr int ObservedSteps = 7;

// Runs the event queue three times, so that events posted while earlier ones are handled get their
// turn before a scroll range, a position or a frame is read.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct Controls {
    TestControl inMessage{QSizeF(110, 36)};
    TestControl asItem{QSizeF(160, 40)};

    // A control whose widget is gone reads as "deleted" instead of being dereferenced. isHidden()
    // tells whether the widget itself is hidden, whatever its parents are, and x and y are
    // relative to the parent widget, so the strings of two separate views can be compared.
    QStringList states() const
    {
        QStringList out;
        for (const TestControl* c : {&inMessage, &asItem}) {
            QWidget* w = const_cast<TestControl*>(c)->widget();
            out << (w ? QStringLiteral("%1 %2,%3").arg(w->isHidden() ? "hidden" : "shown").arg(w->x()).arg(w->y())
                      : QStringLiteral("deleted"));
        }
        return out;
    }
};

// The conversation both views end with; `between` runs between calls.
void converse(LumBubbleBrowserView& v, Controls& controls, const QString& avatar, const QString& emoji, int count,
              const std::function<void(int)>& between)
{
    // The index alone decides kind, sender and text, so two runs with the same count give the same
    // conversation. With 40 entries, the messages at 3, 15, 27 and 39 are the user's own, and
    // those at 0, 15 and 30 carry a link.
    for (int i = 0; i < count; ++i) {
        switch (i % 6) {
        case 0:
        case 3: {
            LumBubbleInfo info = person(100 + quint64(i), i % 4 == 3, avatar);
            v.beginMessage(&info);
            v.insertTextBlock(QStringLiteral("Message %1 with words enough to wrap on narrow views, and\na second line")
                                  .arg(i),
                              false);
            // Runs while the message is still open, and the call after the switch runs again with
            // the same index. At 9, for example, the worked view is resized and dragged over
            // before the emoji block and the end of the message have come.
            between(i);
            if (i % 5 == 0)
                v.insertLinkBlock(QStringLiteral("https://example.org/%1").arg(i), QString(), false);
            v.insertEmojiBlock(emoji);
            v.endMessage(QStringLiteral("10:%1").arg(i), true);
            break;
        }
        case 1:
            v.insertEventMsg(QStringLiteral("Event %1 happened in the conversation").arg(i), true);
            break;
        case 2:
            v.beginSystemInfo(Data::MessageInfo::SystemInfoMessageInfo::Warning);
            v.insertTextBlock(QStringLiteral("System information %1 ").arg(i), true);
            v.insertLinkBlock(QStringLiteral("details"), QStringLiteral("key-%1").arg(i), true);
            v.endSystemInfo(true);
            break;
        case 4:
            // Indices 4 and 28 leave 4 when divided by 8, so those two hints go on top and the
            // others (10, 16, 22 and 34) at the end.
            v.insertHintMsg(QStringLiteral("Hint %1").arg(i), i % 8 != 4);
            break;
        case 5:
            // Each control goes in exactly once, at index 5 inside a message and at index 11 as an
            // entry of its own. Later indices of this case, such as 17, give short messages
            // without an avatar.
            if (i == 5) {
                LumBubbleInfo info = person(7, false, avatar);
                v.beginMessage(&info);
                v.insertTextBlock(QStringLiteral("with a control:"), false);
                v.insertControlBlock(&controls.inMessage);
                v.endMessage(QString(), true);
            } else if (i == 11) {
                v.insertControlMsg(&controls.asItem, person(8, false, avatar), QStringLiteral("11:11"), true);
            } else {
                LumBubbleInfo info = person(200 + quint64(i), false, QString());
                info.hideAvatar = true;
                v.beginMessage(&info);
                v.insertTextBlock(QStringLiteral("short %1").arg(i), false);
                v.endMessage(QString(), true);
            }
            break;
        }
        between(i);
    }
}

// What the user does last in both views: one drag and a double click, at
// the final size.
void finalSelection(LumBubbleBrowserView& v)
{
    QScrollBar* bar = v.verticalScrollBar();
    // A third of the range depends only on the maximum, so both views drag over the same content
    // if their ranges agree. The points are in the history widget's coordinates, hence the added
    // scroll value: from 30 below the visible top, at the right, to 320 below it, at the left.
    bar->setValue(bar->maximum() / 3);
    settle();
    QWidget* history = v.widget();
    const int top = bar->value();
    lumtest::dragThroughMiddle(history, QPoint(FinalSize.width() - 40, top + 30),
                               QPoint(60, top + FinalSize.height() - 40));
    settle();
}

// Each view, with its controls' places, at every scroll position.
ViewObservation observe(LumBubbleBrowserView& v, Controls& controls)
{
    return ViewObservation::of(v, ObservedSteps, [&controls] { return controls.states(); });
}

} // namespace

class tst_EquivalenceView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void workedViewEqualsFreshOne_data();
    void workedViewEqualsFreshOne();

private:
    QTemporaryDir dir;
    QString avatar;
    QString emoji;
};

void tst_EquivalenceView::initTestCase()
{
    QVERIFY(dir.isValid());
    avatar = dir.filePath(QStringLiteral("avatar.png"));
    emoji = dir.filePath(QStringLiteral("emoji.png"));
    QVERIFY(lumtest::writeFilledPng(avatar, QSize(48, 48), QColor("#5b8de0")));
    QVERIFY(lumtest::writeFilledPng(emoji, QSize(18, 18), QColor("#ffc83d")));
}

void tst_EquivalenceView::cleanup()
{
    // The capacity is shared by all views in the process. Restoring it here also covers a test
    // function that returned early on a failed check.
    LumBubbleLayoutRetention::setCapacity(LumBubbleLayoutRetention::DefaultCapacity);
}

void tst_EquivalenceView::workedViewEqualsFreshOne_data()
{
    QTest::addColumn<int>("capacity");
    QTest::newRow("layouts kept") << LargeCapacity;
    // Fewer than the entries of the conversation, so layouts are released and rebuilt during the
    // work.
    QTest::newRow("four layouts kept") << 4;
}

void tst_EquivalenceView::workedViewEqualsFreshOne()
{
    QFETCH(int, capacity);
    constexpr int Entries = 40;
    LumBubbleLayoutRetention::setCapacity(capacity);

    Controls workedControls;
    LumBubbleBrowserView worked;
    worked.resize(WorkSizes[0]);
    worked.show();
    QVERIFY(QTest::qWaitForWindowExposed(&worked));
    // A first conversation, thrown away.
    converse(worked, workedControls, avatar, emoji, 4, [](int) {});
    // The thrown away conversation has indices 0 to 3 and stops before index 5, so the clear
    // cannot touch the controls, which the second conversation still needs.
    worked.clearMessages();
    settle();

    const auto between = [&](int i) {
        QScrollBar* bar = worked.verticalScrollBar();
        worked.resize(WorkSizes[i % 5]);
        settle();
        // The maximum is read after the resize has settled. The remainder picks the top, the
        // middle or the end: a maximum of 901 gives 0, 450 and 901.
        bar->setValue(bar->maximum() * (i % 3) / 2);
        // repaint() paints at once, where update() would only queue it, so layouts are needed at
        // this very size and position.
        worked.viewport()->repaint();
        if (i % 4 == 1) {
            QWidget* history = worked.widget();
            lumtest::dragThroughMiddle(history, QPoint(20, bar->value() + 10),
                                       QPoint(history->width() - 20, bar->value() + 150));
            worked.copySelected();
        }
        if (i % 7 == 3)
            QTest::mouseDClick(worked.widget(), Qt::LeftButton, Qt::NoModifier, QPoint(80, bar->value() + 40));
        settle();
    };
    converse(worked, workedControls, avatar, emoji, Entries, between);
    // On top and off again.
    worked.insertEventMsg(QStringLiteral("removed again"), false);
    // Goes above the event just inserted, so the second entry is the event and the first is this
    // hint. Both removals must leave the conversation as it was.
    worked.insertHintMsg(QStringLiteral("removed first"), false);
    settle();
    int height = 0;
    QVERIFY(worked.clearSecondMessage(height));
    QVERIFY(worked.clearFirstMessage());
    for (const QSize& size : WorkSizes) {
        worked.resize(size);
        settle();
        worked.scrollToBottom();
        worked.viewport()->repaint();
    }
    worked.resize(FinalSize);
    settle();
    finalSelection(worked);
    QVERIFY(LumBubbleLayoutRetention::listedCount() <= capacity);
    // Observed before the capacity is raised below, so that scrolling and painting here still run
    // under the capacity of the data row.
    const ViewObservation a = observe(worked, workedControls);

    // The reference view keeps all its layouts, whatever the data row says, so it shows the result
    // without any release.
    LumBubbleLayoutRetention::setCapacity(LargeCapacity);
    Controls freshControls;
    LumBubbleBrowserView fresh;
    fresh.resize(FinalSize);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    converse(fresh, freshControls, avatar, emoji, Entries, [](int) {});
    settle();
    finalSelection(fresh);
    const ViewObservation b = observe(fresh, freshControls);

    // Without a scroll range and a copied text, the comparisons below could hold for two views
    // that show and select nothing.
    QVERIFY(b.scrollMaximum > 0);
    QVERIFY(!b.text.isEmpty());
    QCOMPARE(a.contentHeight, b.contentHeight);
    QCOMPARE(a.scrollMaximum, b.scrollMaximum);
    // The loop below indexes both lists by the first one's size, so the sizes have to agree before
    // it.
    QCOMPARE(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < a.frames.size(); ++i)
        QVERIFY2(a.frames[i] == b.frames[i], qPrintable(QStringLiteral("frame %1 differs").arg(i)));
    QCOMPARE(a.states, b.states);
    QCOMPARE(a.text, b.text);
    QCOMPARE(a.html, b.html);
}

QTEST_MAIN(tst_EquivalenceView)
#include "tst_equivalence_view.moc"
