// Avatars are not checked against their files at every paint: however often
// the history paints, each avatar file is asked about once until its check
// is due again, and a file changed on disk shows once that check came.

#include "LumBubbleBrowserView.h"
#include "LumBubbleFileStamp.h"
#include "LumBubbleInfo.h"
#include "LumHostStyle.h"

#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeAvatar(const QString& path, const QColor& colour)
{
    QImage image(48, 48, QImage::Format_ARGB32);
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

} // namespace

class TestAvatarStamp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void oneCheckPerFileHoweverManyPaints_data();
    void oneCheckPerFileHoweverManyPaints();
    void changedFileShowsAfterItsCheck();

private:
    QTemporaryDir dir;
};

void TestAvatarStamp::initTestCase()
{
    QVERIFY(dir.isValid());
    lumhost::resetStyleTheme();
}

void TestAvatarStamp::oneCheckPerFileHoweverManyPaints_data()
{
    QTest::addColumn<int>("senders");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("paints");

    QTest::newRow("one sender, one message, one paint") << 1 << 1 << 1;
    QTest::newRow("one sender, six messages, ten paints") << 1 << 6 << 10;
    QTest::newRow("three senders, nine messages, four paints") << 3 << 9 << 4;
    QTest::newRow("four senders, forty messages, scrolled") << 4 << 40 << 12;
}

void TestAvatarStamp::oneCheckPerFileHoweverManyPaints()
{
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
    view.resize(420, 300);
    fill(view, avatars, messages);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    LumBubbleFileStamp::forgetRecent();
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
    // Every avatar was painted, and each file was asked about once.
    QCOMPARE(seen, QVector<bool>(senders, true));
    QCOMPARE(LumBubbleFileStamp::takenCount() - before, quint64(senders));
}

void TestAvatarStamp::changedFileShowsAfterItsCheck()
{
    const QString avatar = dir.filePath(QStringLiteral("changing.png"));
    const QColor before("#e0795b");
    const QColor after("#3a9bd2");
    QVERIFY(writeAvatar(avatar, before));

    LumBubbleBrowserView view;
    view.resize(420, 300);
    fill(view, QStringList{avatar}, 3);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Painted, so its file's stamp was taken.
    QVERIFY(shows(view.viewport()->grab().toImage(), before));

    // Another picture of another size, so the change shows whatever the
    // clock's resolution.
    QImage larger(64, 64, QImage::Format_ARGB32);
    larger.fill(after);
    QVERIFY(larger.save(avatar, "PNG"));
    // Until the check is due, paints keep the picture they have...
    const QImage stale = view.viewport()->grab().toImage();
    QVERIFY(shows(stale, before));
    QVERIFY(!shows(stale, after));
    // ...and the check comes from the event loop by itself.
    QTRY_VERIFY_WITH_TIMEOUT(shows(view.viewport()->grab().toImage(), after),
                             10 * LumBubbleFileStamp::RecheckMilliseconds);
    QVERIFY(!shows(view.viewport()->grab().toImage(), before));
}

QTEST_MAIN(TestAvatarStamp)
#include "tst_avatarstamp.moc"
