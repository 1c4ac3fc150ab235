// While the event loop is idle after a scroll, the page beyond the painted
// band in the direction of scrolling gets its layouts built, so that the next
// frame finds them built; within the capacity of kept layouts, and without
// changing what is shown.

#include "HistoryWidgetAccess.h"
#include "ILumBubbleItem.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleHistory.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLayoutRetention.h"
#include "LumBubbleMessage.h"

#include <QScrollBar>
#include <QtTest>

using lumtest::HistoryWidgetAccess;

namespace {

constexpr int ViewWidth = 520;
constexpr int ViewHeight = 360;
constexpr int Messages = 1500;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void converse(LumBubbleBrowserView& v)
{
    for (int i = 0; i < Messages; ++i) {
        LumBubbleInfo info;
        info.isSelf = i % 3 == 0;
        info.userId = quint64(i % 5);
        info.name = QStringLiteral("Sender %1").arg(i % 5);
        v.beginMessage(&info);
        v.insertTextBlock(QStringLiteral("Message %1 ").arg(i) + QString(QStringLiteral("word ")).repeated(3 + i % 29),
                          false);
        v.endMessage(QString(), true);
    }
}

LumBubbleHistory& historyOf(LumBubbleBrowserView& v)
{
    return HistoryWidgetAccess::history(*static_cast<LumBubbleHistoryWidget*>(v.widget()));
}

// The messages wholly within the rows from `top` to `bottom`: how many there
// are and how many hold their lines.
struct Held {
    int messages = 0;
    int holding = 0;
};

Held heldIn(LumBubbleBrowserView& v, int top, int bottom)
{
    LumBubbleHistory& h = historyOf(v);
    Held out;
    int ignored = 0;
    const int first = std::max(0, h.entryAtOrAbove(top, ignored));
    const int last = h.entryAtOrAbove(bottom, ignored);
    for (int i = first; i <= last; ++i) {
        const auto* message = dynamic_cast<const LumBubbleMessage*>(h.entries()[i].get());
        if (!message || h.entryTop(i) < top || h.entryTop(i + 1) > bottom)
            continue;
        ++out.messages;
        if (message->holdsLines())
            ++out.holding;
    }
    return out;
}

// The view at its test size with the conversation, shown, its work done.
bool showConversation(LumBubbleBrowserView& v)
{
    v.resize(ViewWidth, ViewHeight);
    v.show();
    if (!QTest::qWaitForWindowExposed(&v))
        return false;
    converse(v);
    settle();
    return true;
}

} // namespace

class tst_NextPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void nextPageIsBuiltWhileIdle_data();
    void nextPageIsBuiltWhileIdle();
    void smallCapacityKeepsThePaintedBand();
};

void tst_NextPage::cleanup()
{
    LumBubbleLayoutRetention::setCapacity(LumBubbleLayoutRetention::DefaultCapacity);
}

void tst_NextPage::nextPageIsBuiltWhileIdle_data()
{
    QTest::addColumn<int>("direction");
    QTest::newRow("scrolling up") << -1;
    QTest::newRow("scrolling down") << 1;
}

void tst_NextPage::nextPageIsBuiltWhileIdle()
{
    QFETCH(int, direction);

    LumBubbleBrowserView v;
    QVERIFY(showConversation(v));
    QScrollBar* bar = v.verticalScrollBar();
    const int page = bar->pageStep();
    QVERIFY(page > 0);

    // Deep in the history, far from every layout built so far.
    bar->setValue(bar->maximum() * 4 / 10);
    v.viewport()->repaint();
    settle();
    bar->setValue(bar->value() + direction * page);
    v.viewport()->repaint();

    // Beyond the painted band (a page below the view is part of it).
    const int value = bar->value();
    const int nextTop = direction < 0 ? value - page : value + 2 * page + 1;
    const int nextBottom = direction < 0 ? value - 1 : value + 3 * page;
    const Held before = heldIn(v, nextTop, nextBottom);
    QVERIFY(before.messages > 0);
    QCOMPARE(before.holding, 0);

    settle();
    const Held after = heldIn(v, nextTop, nextBottom);
    QCOMPARE(after.messages, before.messages);
    QCOMPARE(after.holding, after.messages);

    // The other way, beyond anything painted so far, nothing is built ahead.
    // (The first jump, from the top, went down.)
    const int otherTop = direction < 0 ? value + 5 * page + 1 : value - 4 * page;
    const int otherBottom = direction < 0 ? value + 6 * page : value - 3 * page - 1;
    const Held other = heldIn(v, otherTop, otherBottom);
    QVERIFY(other.messages > 0);
    QVERIFY(other.holding < other.messages);

    // Shown as it would be without: the frame is the same after the next
    // page was built, and scrolling into it shows what a fresh paint does.
    const QImage shown = v.viewport()->grab().toImage();
    bar->setValue(value + direction * page);
    const QImage next = v.viewport()->grab().toImage();
    bar->setValue(value);
    QCOMPARE(v.viewport()->grab().toImage(), shown);
    LumBubbleBrowserView fresh;
    QVERIFY(showConversation(fresh));
    fresh.verticalScrollBar()->setValue(value + direction * page);
    QCOMPARE(fresh.viewport()->grab().toImage(), next);
}

void tst_NextPage::smallCapacityKeepsThePaintedBand()
{
    // Fewer layouts may be kept than the painted band holds: nothing is
    // built ahead, which would only release what was just built.
    LumBubbleBrowserView v;
    QVERIFY(showConversation(v));
    QScrollBar* bar = v.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    v.viewport()->repaint();
    settle();

    const int value = bar->value();
    const Held band = heldIn(v, value, value + 2 * bar->pageStep());
    constexpr int SmallCapacity = 2;
    QVERIFY(band.messages > SmallCapacity);
    LumBubbleLayoutRetention::setCapacity(SmallCapacity);
    bar->setValue(value - bar->pageStep());
    v.viewport()->repaint();
    settle();
    QVERIFY(LumBubbleLayoutRetention::listedCount() <= LumBubbleLayoutRetention::capacity());
    const Held ahead = heldIn(v, bar->value() - bar->pageStep(), bar->value() - 1);
    QVERIFY(ahead.messages > 0);
    QCOMPARE(ahead.holding, 0);
}

QTEST_MAIN(tst_NextPage)
#include "tst_nextpage.moc"
