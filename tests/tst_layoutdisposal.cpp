// Layouts released while a history paints are freed after the paint, from
// the event loop, never inside it; what waits is bounded, and entries that
// go before their released layouts are freed leave nothing behind.

#include "LumBubbleBrowserView.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLayoutDisposal.h"
#include "LumBubbleLayoutRetention.h"
#include "LumHostStyle.h"
#include "SystemInfoMessageInfo.h"

#include <QImage>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

// Messages of a few lines, with events, hints and system information among
// them: every kind that releases its layout.
void fill(LumBubbleBrowserView& view, int entries)
{
    for (int i = 0; i < entries; ++i) {
        switch (i % 6) {
        case 3:
            view.insertEventMsg(QStringLiteral("event %1").arg(i), true);
            break;
        case 4:
            view.insertHintMsg(QStringLiteral("hint %1").arg(i), true);
            break;
        case 5:
            view.beginSystemInfo(SeverityLevel::Info);
            view.insertTextBlock(QStringLiteral("system information %1").arg(i), true);
            view.endSystemInfo(true);
            break;
        default: {
            LumBubbleInfo info;
            info.isSelf = i % 2 == 0;
            info.name = QStringLiteral("Sender");
            view.beginMessage(&info);
            view.insertTextBlock(QString(QStringLiteral("word %1 ").arg(i)).repeated(1 + i % 17), false);
            view.endMessage(QString(), true);
        }
        }
    }
}

// Every page, top to bottom, each painted at once (no event loop between).
QVector<QImage> pages(LumBubbleBrowserView& view, QVector<int>* pendingAfterPaint = nullptr)
{
    QVector<QImage> frames;
    QScrollBar* bar = view.verticalScrollBar();
    for (int value = 0;; value = std::min(bar->maximum(), value + bar->pageStep())) {
        bar->setValue(value);
        frames.push_back(view.viewport()->grab().toImage());
        if (pendingAfterPaint)
            pendingAfterPaint->push_back(LumBubbleLayoutDisposal::pendingCount());
        if (value == bar->maximum())
            break;
    }
    return frames;
}

// Runs the event loop until nothing waits: a turn may paint again (updates
// left by the grabs) and release more, which the next turn frees.
int settled()
{
    for (int turn = 0; turn < 10 && LumBubbleLayoutDisposal::pendingCount() > 0; ++turn)
        QCoreApplication::processEvents();
    return LumBubbleLayoutDisposal::pendingCount();
}

} // namespace

class TestLayoutDisposal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void freedAfterThePaint_data();
    void freedAfterThePaint();
    void waitingIsBounded();
    void entriesGoneBeforeTheirLayouts();
    void nothingWaitsOutsideAPaint();
};

void TestLayoutDisposal::initTestCase()
{
    lumhost::resetStyleTheme();
}

void TestLayoutDisposal::cleanup()
{
    LumBubbleLayoutDisposal::freeAll();
    LumBubbleLayoutDisposal::setPendingLimit(LumBubbleLayoutDisposal::DefaultPendingLimit);
    LumBubbleLayoutRetention::setCapacity(LumBubbleLayoutRetention::DefaultCapacity);
}

void TestLayoutDisposal::freedAfterThePaint_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("entries");

    QTest::newRow("one layout kept, 60 entries") << 1 << 60;
    QTest::newRow("four layouts kept, 90 entries") << 4 << 90;
    QTest::newRow("twenty layouts kept, 200 entries") << 20 << 200;
}

void TestLayoutDisposal::freedAfterThePaint()
{
    QFETCH(int, capacity);
    QFETCH(int, entries);

    // The pixels of a history that never releases a layout.
    LumBubbleLayoutRetention::setCapacity(100000);
    LumBubbleBrowserView kept;
    kept.resize(400, 300);
    fill(kept, entries);
    kept.show();
    QVERIFY(QTest::qWaitForWindowExposed(&kept));
    const QVector<QImage> expected = pages(kept);
    QCOMPARE(LumBubbleLayoutDisposal::pendingCount(), 0);

    LumBubbleLayoutRetention::setCapacity(capacity);
    QCOMPARE(settled(), 0);
    LumBubbleBrowserView released;
    released.resize(400, 300);
    fill(released, entries);
    released.show();
    QVERIFY(QTest::qWaitForWindowExposed(&released));
    QCOMPARE(settled(), 0);

    QVector<int> pendingAfterPaint;
    const QVector<QImage> frames = pages(released, &pendingAfterPaint);
    QVERIFY(LumBubbleLayoutRetention::listedCount() <= capacity);
    // Each page's paint released the layouts of the page before, and left
    // them to the event loop: they wait after the paint...
    QVERIFY(frames.size() > 2);
    for (int i = 1; i < pendingAfterPaint.size(); ++i)
        QVERIFY2(pendingAfterPaint.at(i) > 0, qPrintable(QStringLiteral("page %1").arg(i)));
    // ...and are gone once it ran.
    QCOMPARE(settled(), 0);

    QCOMPARE(frames.size(), expected.size());
    for (int i = 0; i < frames.size(); ++i)
        QVERIFY2(frames.at(i) == expected.at(i), qPrintable(QStringLiteral("page %1").arg(i)));
    // Built again from nothing, a second time through.
    const QVector<QImage> again = pages(released);
    for (int i = 0; i < again.size(); ++i)
        QVERIFY2(again.at(i) == expected.at(i), qPrintable(QStringLiteral("again, page %1").arg(i)));
}

void TestLayoutDisposal::waitingIsBounded()
{
    const int limit = 25;
    LumBubbleLayoutDisposal::setPendingLimit(limit);
    LumBubbleLayoutRetention::setCapacity(1);
    LumBubbleBrowserView view;
    view.resize(400, 300);
    fill(view, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVector<int> pendingAfterPaint;
    pages(view, &pendingAfterPaint);
    int most = 0;
    for (int pending : pendingAfterPaint)
        most = std::max(most, pending);
    QVERIFY(most > 0);
    QVERIFY(most <= limit);

    // No room at all: freed at once.
    LumBubbleLayoutDisposal::setPendingLimit(0);
    QCOMPARE(LumBubbleLayoutDisposal::pendingCount(), 0);
    pendingAfterPaint.clear();
    pages(view, &pendingAfterPaint);
    QCOMPARE(pendingAfterPaint, QVector<int>(pendingAfterPaint.size(), 0));
}

void TestLayoutDisposal::entriesGoneBeforeTheirLayouts()
{
    LumBubbleLayoutRetention::setCapacity(2);
    auto view = std::make_unique<LumBubbleBrowserView>();
    view->resize(400, 300);
    fill(*view, 80);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    pages(*view);
    QVERIFY(LumBubbleLayoutDisposal::pendingCount() > 0);
    // The entries go first (cleared, then the whole view), their released
    // layouts after.
    view->clearFirstMessage();
    view->clearMessages();
    QVERIFY(LumBubbleLayoutDisposal::pendingCount() > 0);
    view.reset();
    QVERIFY(LumBubbleLayoutDisposal::pendingCount() > 0);
    QCOMPARE(settled(), 0);
}

// Layouts released outside a paint are freed at once: while a long history
// loads, the layouts the retention lets go of would otherwise pile up to the
// limit and raise the peak of memory for nothing.
void TestLayoutDisposal::nothingWaitsOutsideAPaint()
{
    LumBubbleLayoutRetention::setCapacity(4);
    LumBubbleBrowserView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(settled(), 0);
    const int before = LumBubbleLayoutRetention::listedCount();
    fill(view, 120);
    // Far more entries were laid out than may keep a layout, so many were
    // released, and none of them waits.
    QVERIFY(LumBubbleLayoutRetention::listedCount() <= 4);
    QVERIFY(before <= 4);
    QCOMPARE(LumBubbleLayoutDisposal::pendingCount(), 0);
    view.resize(300, 300);
    view.getContentHeight();
    QCOMPARE(LumBubbleLayoutDisposal::pendingCount(), 0);
    // A paint that brings released entries back still leaves its releases for
    // after it.
    QVector<int> pendingAfterPaint;
    pages(view, &pendingAfterPaint);
    QVERIFY(std::any_of(pendingAfterPaint.begin(), pendingAfterPaint.end(), [](int n) { return n > 0; }));
    QCOMPARE(settled(), 0);
}

QTEST_MAIN(TestLayoutDisposal)
#include "tst_layoutdisposal.moc"
