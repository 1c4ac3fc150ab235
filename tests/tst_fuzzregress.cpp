// Inputs the fuzzer found faults with, replayed through the fuzzer's own
// operation interpreter (fuzz/FuzzProgram.h), which checks after every
// operation what a host relies on. The seed corpus is replayed as well, so the
// interpreter itself stays sound. Memory faults among these show in the
// sanitizer build.

#include "LumBubbleFontCache.h"
#include "LumBubbleLine.h"
#include "TestPiece.h"

// The interpreter is compiled in from the fuzzer's sources, so a fixture means
// here exactly what it meant to the fuzzer.
#include "../fuzz/FuzzControl.cpp"
#include "../fuzz/FuzzImageSet.cpp"
#include "../fuzz/FuzzInput.cpp"
#include "../fuzz/FuzzProgram.cpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <memory>

class tst_FuzzRegress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void replay_data();
    void replay();
    void scaledPixelSizeStaysInRange_data();
    void scaledPixelSizeStaysInRange();
    void lineWidthIsTheSumOfItsPieces_data();
    void lineWidthIsTheSumOfItsPieces();

private:
    QTemporaryDir imageDirectory;
    std::unique_ptr<FuzzImageSet> images;
};

void tst_FuzzRegress::initTestCase()
{
    QVERIFY(imageDirectory.isValid());
    images.reset(new FuzzImageSet(imageDirectory.path()));
    QVERIFY(QFile::exists(images->path(images->count() - 2)));
}

void tst_FuzzRegress::replay_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("strictHeights");
    QTest::addColumn<QString>("knownFault");

    // Found faults, minimised.
    const QDir fixtureDir(QStringLiteral(LUMBUBBLE_TEST_SOURCES "/fuzz-fixtures"));
    QVERIFY(fixtureDir.exists());
    // A control asking for a relayout from inside sizeFor() while its message
    // is laid out: the nested layout deleted the lines being filled.
    QTest::newRow("relayout requested from inside a control's sizeFor")
        << fixtureDir.filePath("relayout-from-sizefor.bin") << false << QString();
    // A text scale of INT_MIN overflowed the font's pixel size.
    QTest::newRow("hint at a text scale of INT_MIN")
        << fixtureDir.filePath("text-scale-int-min.bin") << false << QString();
    // A refit showed the scroll bar, the narrower viewport came back to
    // resizeEvent(), whose refit hid it again, and so on down the stack.
    QTest::newRow("scroll bar shown and hidden by nested refits")
        << fixtureDir.filePath("scrollbar-oscillation-recursion.bin") << false << QString();
    // Scroll value plus two page steps overflowed int in the paint band.
    QTest::newRow("painted band past the end of int")
        << fixtureDir.filePath("paint-band-overflow.bin") << false << QString();
    // Three huge controls make the content taller than a QWidget can be.
    QTest::newRow("content taller than the widget size limit, within the limit")
        << fixtureDir.filePath("taller-than-widget-limit.bin") << false << QString();
    QTest::newRow("content taller than the widget size limit, exact heights")
        << fixtureDir.filePath("taller-than-widget-limit.bin") << true
        << QStringLiteral("the history widget's minimum height is clamped to QWIDGETSIZE_MAX");

    // The seed corpus.
    const QDir corpusDir(QStringLiteral(LUMBUBBLE_TEST_SOURCES "/../fuzz/corpus"));
    QVERIFY(corpusDir.exists());
    const QStringList seeds = corpusDir.entryList(QDir::Files, QDir::Name);
    QVERIFY(!seeds.isEmpty());
    for (const QString& seed : seeds) {
        QTest::newRow(qPrintable(QStringLiteral("seed ") + seed))
            << corpusDir.filePath(seed) << false << QString();
    }
}

void tst_FuzzRegress::replay()
{
    QFETCH(QString, path);
    QFETCH(bool, strictHeights);
    QFETCH(QString, knownFault);

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray program = file.readAll();
    QVERIFY(!program.isEmpty());

    QString failure;
    FuzzProgram interpreter(*images, [&failure](const QString& what) { failure = what; }, strictHeights);
    const bool sound = interpreter.run(reinterpret_cast<const uint8_t*>(program.constData()), size_t(program.size()));
    if (!knownFault.isEmpty())
        QEXPECT_FAIL("", qPrintable(knownFault), Continue);
    QVERIFY2(sound, qPrintable(failure));
}

void tst_FuzzRegress::scaledPixelSizeStaysInRange_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("textScale");
    QTest::addColumn<int>("expected");

    QTest::newRow("nominal") << 12 << 100 << 12;
    QTest::newRow("truncated toward zero") << 13 << 150 << 19;
    QTest::newRow("negative scale truncated toward zero") << 13 << -150 << -19;
    QTest::newRow("largest scale") << 12 << INT_MAX << int(qint64(12) * INT_MAX / 100);
    QTest::newRow("smallest scale") << 12 << INT_MIN << int(qint64(12) * INT_MIN / 100);
    QTest::newRow("largest size and scale clamped") << INT_MAX << INT_MAX << INT_MAX;
    QTest::newRow("largest size, smallest scale clamped") << INT_MAX << INT_MIN << INT_MIN;
}

void tst_FuzzRegress::scaledPixelSizeStaysInRange()
{
    QFETCH(int, pixelSize);
    QFETCH(int, textScale);
    QFETCH(int, expected);
    QCOMPARE(LumBubbleFontCache::scaledPixelSize(pixelSize, textScale), expected);
}

// A link of thousands of zero-width text lines put every piece on one line,
// and summing the line's width for each piece made that quadratic; the line
// now keeps its width as pieces come. These rows check the kept width is the
// sum, pieces of every kind of width included.
void tst_FuzzRegress::lineWidthIsTheSumOfItsPieces_data()
{
    QTest::addColumn<QList<int>>("widths");

    QTest::newRow("empty line") << QList<int>();
    QTest::newRow("one piece") << QList<int>{17};
    QTest::newRow("zero-width pieces") << QList<int>{0, 0, 0};
    QTest::newRow("mixed widths") << QList<int>{5, 0, 120, 1, 0, 33};
    QList<int> many;
    for (int i = 0; i < 5000; ++i)
        many << i % 3;
    QTest::newRow("five thousand narrow pieces") << many;
}

void tst_FuzzRegress::lineWidthIsTheSumOfItsPieces()
{
    QFETCH(QList<int>, widths);
    LumBubbleLine line(0);
    int sum = 0;
    for (int w : widths) {
        line.append(std::make_shared<lumtest::TestPiece>(w, 10));
        sum += w;
        QCOMPARE(line.width(), sum);
    }
    QCOMPARE(line.width(), sum);
    QCOMPARE(line.pieceList().size(), widths.size());
}

QTEST_MAIN(tst_FuzzRegress)
#include "tst_fuzzregress.moc"
