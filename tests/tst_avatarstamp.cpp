// With a recheck interval set, avatars are not checked against their files
// at every paint: however often the history paints, each avatar file is
// asked about once until its check is due again, and a file changed on disk
// shows once that check came. Without one (the default) every paint asks,
// and a changed file shows at the next paint.

#include "LumBubbleBrowserView.h"
#include "LumBubbleFileStamp.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "LumHostStyle.h"

#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// As the demo and the benchmark set it.
constexpr int RecheckInterval = 1000;

// The side of the avatars written first, and of those that replace them: a
// picture of another size, so that the change shows whatever the clock's
// resolution.
constexpr int AvatarSide = 48;
constexpr int ReplacedSide = 64;

bool writeAvatar(const QString& path, const QColor& colour, int side = AvatarSide)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

// Whether any pixel has exactly this colour: the inside of a scaled
// one-colour avatar keeps it.
bool shows(const QImage& frame, const QColor& colour)
{
    const QImage image = frame.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == colour.rgba())
                return true;
    }
    return false;
}

void fill(LumBubbleBrowserView& view, const QStringList& avatars, int messages)
{
    for (int i = 0; i < messages; ++i) {
        LumBubbleInfo info;
        info.userId = quint64(i % avatars.size() + 1);
        info.name = QStringLiteral("Sender %1").arg(info.userId);
        info.avatarPath = avatars.at(i % avatars.size());
        view.beginMessage(&info);
        view.insertTextBlock(QStringLiteral("message %1").arg(i), false);
        view.endMessage(QString(), true);
    }
}

// The view at its test size with `messages` messages, shown and exposed.
bool showConversation(LumBubbleBrowserView& view, const QStringList& avatars, int messages)
{
    view.resize(420, 300);
    fill(view, avatars, messages);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

} // namespace

class TestAvatarStamp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void checksPerPaint_data();
    void checksPerPaint();
    void changedFileShowsAfterItsCheck();
    void changedFileShowsAtOnceWithoutInterval();

private:
    QTemporaryDir dir;
};

void TestAvatarStamp::initTestCase()
{
    QVERIFY(dir.isValid());
    lumhost::resetStyleTheme();
}

void TestAvatarStamp::cleanup()
{
    LumBubbleBrowserView::setAvatarRecheckInterval(0);
}

void TestAvatarStamp::checksPerPaint_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("senders");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("paints");

    QTest::newRow("interval, one sender, one message, one paint") << RecheckInterval << 1 << 1 << 1;
    QTest::newRow("interval, one sender, six messages, ten paints") << RecheckInterval << 1 << 6 << 10;
    QTest::newRow("interval, three senders, nine messages, four paints") << RecheckInterval << 3 << 9 << 4;
    QTest::newRow("interval, four senders, forty messages, scrolled") << RecheckInterval << 4 << 40 << 12;
    QTest::newRow("no interval, one sender, six messages, ten paints") << 0 << 1 << 6 << 10;
    QTest::newRow("no interval, four senders, forty messages, scrolled") << 0 << 4 << 40 << 12;
}

void TestAvatarStamp::checksPerPaint()
{
    QFETCH(int, interval);
    QFETCH(int, senders);
    QFETCH(int, messages);
    QFETCH(int, paints);

    QStringList avatars;
    const QColor colours[] = {QColor("#d0452b"), QColor("#2bd045"), QColor("#452bd0"), QColor("#c0a020")};
    for (int i = 0; i < senders; ++i) {
        avatars << dir.filePath(QStringLiteral("count-%1-%2.png").arg(QTest::currentDataTag()).arg(i));
        QVERIFY(writeAvatar(avatars.last(), colours[i]));
    }
    LumBubbleBrowserView view;
    QVERIFY(showConversation(view, avatars, messages));

    LumBubbleBrowserView::setAvatarRecheckInterval(interval);
    QCOMPARE(LumBubbleHistoryWidget::avatarRecheckInterval(), interval);
    const quint64 before = LumBubbleFileStamp::takenCount();
    QScrollBar* bar = view.verticalScrollBar();
    QVector<bool> seen(senders, false);
    for (int i = 0; i < paints; ++i) {
        // Through the range and back.
        bar->setValue(bar->maximum() * (i % 3) / 2);
        const QImage frame = view.viewport()->grab().toImage();
        for (int s = 0; s < senders; ++s)
            seen[s] = seen[s] || shows(frame, colours[s]);
    }
    // Every avatar was painted; with an interval each file was asked about
    // once, without one at every paint of each message that shows it.
    QCOMPARE(seen, QVector<bool>(senders, true));
    const quint64 taken = LumBubbleFileStamp::takenCount() - before;
    if (interval > 0)
        QCOMPARE(taken, quint64(senders));
    else
        QVERIFY2(taken >= quint64(paints), qPrintable(QString::number(taken)));
}

void TestAvatarStamp::changedFileShowsAfterItsCheck()
{
    const QString avatar = dir.filePath(QStringLiteral("changing.png"));
    const QColor before("#e0795b");
    const QColor after("#3a9bd2");
    QVERIFY(writeAvatar(avatar, before));

    LumBubbleBrowserView::setAvatarRecheckInterval(RecheckInterval);
    LumBubbleBrowserView view;
    QVERIFY(showConversation(view, QStringList{avatar}, 3));
    // Painted, so its file's stamp was taken.
    QVERIFY(shows(view.viewport()->grab().toImage(), before));

    QVERIFY(writeAvatar(avatar, after, ReplacedSide));
    // Until the check is due, paints keep the picture they have...
    const QImage stale = view.viewport()->grab().toImage();
    QVERIFY(shows(stale, before));
    QVERIFY(!shows(stale, after));
    // ...and the check comes from the event loop by itself.
    QTRY_VERIFY_WITH_TIMEOUT(shows(view.viewport()->grab().toImage(), after), 10 * RecheckInterval);
    QVERIFY(!shows(view.viewport()->grab().toImage(), before));
}

void TestAvatarStamp::changedFileShowsAtOnceWithoutInterval()
{
    const QString avatar = dir.filePath(QStringLiteral("changing-at-once.png"));
    const QColor before("#b0407a");
    const QColor after("#40b07a");
    QVERIFY(writeAvatar(avatar, before));

    QCOMPARE(LumBubbleHistoryWidget::avatarRecheckInterval(), 0);
    LumBubbleBrowserView view;
    QVERIFY(showConversation(view, QStringList{avatar}, 3));
    QVERIFY(shows(view.viewport()->grab().toImage(), before));

    QVERIFY(writeAvatar(avatar, after, ReplacedSide));
    // The next paint, with no event loop in between.
    const QImage next = view.viewport()->grab().toImage();
    QVERIFY(shows(next, after));
    QVERIFY(!shows(next, before));
}

QTEST_MAIN(TestAvatarStamp)
#include "tst_avatarstamp.moc"
