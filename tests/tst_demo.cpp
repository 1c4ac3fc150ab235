// Smoke test of the demo application: it renders its window offscreen into
// a PNG that shows bubbles of both sides, and it refuses a bad theme file.

#include "LumHostStyle.h"
#include "LumUiBase.h"
#include "TestArtefacts.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A screenshot must have exactly this size, so a change to the demo's window size has to be made
// here too.
const QSize WindowSize(720, 860);
// Generous: the demo draws its pictures and lays out a whole conversation.
constexpr int ProcessTimeoutMs = 120000;
// Anti-aliasing and nine-grid scaling may move a bubble's flat colour a bit.
constexpr int ColourTolerance = 6;
// A bubble's padding rows give runs at least this long of its colour.
constexpr int BubbleRun = 30;
// Header and composer take the top and the bottom of the window; the history
// lies between these fractions of its height.
constexpr double HistoryTop = 0.12;
constexpr double HistoryBottom = 0.85;

// The path is resolved from the test binary's folder, not from the working directory, so the tests
// can be started from anywhere. It needs the application object to exist.
QString demoProgram()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("../examples/chatdemo/lumbubble-chatdemo"));
}

struct Run {
    // Stays -1 when the demo did not finish normally, so such a run matches neither the 0 of a
    // success nor the 1 of a refusal.
    int exitCode = -1;
    QString errors;
};

Run runDemo(const QStringList& arguments)
{
    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces any platform set by the caller, so the demo needs no display. The rest of the
    // environment is passed on unchanged.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    demo.setProcessEnvironment(environment);
    demo.start(demoProgram(), arguments);
    Run run;
    // waitForFinished() is false for a demo that did not start or ran past the limit. A crash does
    // count as finished, so the exit status is checked as well. The kill and the second wait keep
    // a process that is still running from outliving its QProcess.
    if (!demo.waitForFinished(ProcessTimeoutMs) || demo.exitStatus() != QProcess::NormalExit) {
        demo.kill();
        demo.waitForFinished();
        run.errors = QStringLiteral("the demo did not finish normally");
        return run;
    }
    run.exitCode = demo.exitCode();
    run.errors = QString::fromLocal8Bit(demo.readAllStandardError());
    return run;
}

// Each channel is compared by itself and alpha is ignored: a red of 100 matches 94 to 106.
bool near(QRgb a, const QColor& b)
{
    return qAbs(qRed(a) - b.red()) <= ColourTolerance && qAbs(qGreen(a) - b.green()) <= ColourTolerance
        && qAbs(qBlue(a) - b.blue()) <= ColourTolerance;
}

// The longest horizontal run of `colour` inside the history band, between x0
// and x1.
int longestRun(const QImage& image, const QColor& colour, int x0, int x1)
{
    // For a window 860 rows high the scan covers rows 103 to 730.
    const int top = int(image.height() * HistoryTop);
    const int bottom = int(image.height() * HistoryBottom);
    int best = 0;
    for (int y = top; y < bottom; ++y) {
        int run = 0;
        for (int x = x0; x < x1; ++x) {
            // A pixel of another colour sets the run back to 0, and each row starts anew, so
            // matches of 3, a gap and 5 give 5, not 8.
            run = near(image.pixel(x, y), colour) ? run + 1 : 0;
            best = qMax(best, run);
        }
    }
    return best;
}

// The flat fill of a bubble: the centre of its nine-grid image.
QColor bubbleColour(const char* key)
{
    // The key is looked up in the style of the test process, not of the demo. A test that starts
    // the demo with another theme must load that theme here first. An image that cannot be read
    // gives an invalid colour, which the caller has to check.
    const QImage image(QString::fromUtf8(getStyleString(key).c_str()));
    if (image.isNull())
        return QColor();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Returns void because QVERIFY leaves the function with a plain return when it fails.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when `file` goes out of scope, so the content is on disk
    // before the demo is started.
    file.write(content);
}

} // namespace

// The demo runs as a process of its own and is judged from outside, by its exit code, its error
// output and the picture it writes.
class tst_Demo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void screenshotShowsBothSides_data();
    void screenshotShowsBothSides();
    void keyboardFocusShowsItsFrame();
    void lightThemeIsTheDefault();
    void unknownBuiltinThemeIsRefused();
    void themeFileIsApplied();
    void badThemeIsRefused_data();
    void badThemeIsRefused();
};

void tst_Demo::initTestCase()
{
    // Without the examples' folder every test is skipped. A folder without the program is a
    // failure instead, as the target was left unbuilt.
    if (!QFileInfo::exists(QFileInfo(demoProgram()).absolutePath()))
        QSKIP("the examples are not part of this build");
    QVERIFY2(QFileInfo(demoProgram()).isExecutable(),
             qPrintable(QStringLiteral("build the lumbubble-chatdemo target first: %1").arg(demoProgram())));
}

void tst_Demo::cleanup()
{
    // Runs after each test and row, failed ones too. Otherwise the dark row's theme would stay
    // loaded, and later tests would look up dark colours for a demo started with its default.
    lumhost::resetStyleTheme();
}

void tst_Demo::screenshotShowsBothSides_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("file");
    // An empty theme means that no theme option is passed at all.
    QTest::newRow("default theme") << QString() << "demo.png";
    QTest::newRow("dark theme") << "dark" << "demo-dark.png";
}

void tst_Demo::screenshotShowsBothSides()
{
    QFETCH(QString, theme);
    QFETCH(QString, file);
    const QString path = lumtest::artefactPath(file);
    // A picture left by an earlier run must not pass for this one's.
    QFile::remove(path);

    QStringList arguments{QStringLiteral("--screenshot"), path};
    if (!theme.isEmpty()) {
        arguments << QStringLiteral("--builtin-theme") << theme;
        // The bubbles' colours below are the theme's.
        QVERIFY(lumhost::loadBuiltinTheme(theme));
    }
    const Run run = runDemo(arguments);

    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const QImage shot(path);
    QVERIFY2(!shot.isNull(), qPrintable(path));
    QCOMPARE(shot.size(), WindowSize);

    // Every second pixel in both directions is enough: 360 by 430 samples at the expected size. A
    // blank or flat window stays far below the limit.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y));
    }
    QVERIFY2(colours.size() > 200, qPrintable(QString::number(colours.size())));

    const QColor other = bubbleColour("msg_bubble_bg_other");
    const QColor self = bubbleColour("msg_bubble_bg_self");
    QVERIFY(other.isValid() && self.isValid());
    // With equal colours, bubbles of one side could satisfy both searches below.
    QVERIFY(other != self);
    // Each colour is searched in its own half only, columns 0 to 359 and 360 to 719, so a bubble
    // reaching over the middle does not count for the other side.
    const int half = shot.width() / 2;
    QVERIFY2(longestRun(shot, other, 0, half) >= BubbleRun, "no bubble of another user on the left");
    QVERIFY2(longestRun(shot, self, half, shot.width()) >= BubbleRun, "no bubble of the local user on the right");
}

void tst_Demo::keyboardFocusShowsItsFrame()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString plainPath = folder.filePath(QStringLiteral("plain.png"));
    const QString focusedPath = lumtest::artefactPath(QStringLiteral("demo-keyboard.png"));
    QCOMPARE(runDemo({QStringLiteral("--screenshot"), plainPath}).exitCode, 0);
    const Run run = runDemo({QStringLiteral("--keyboard-focus"), QStringLiteral("--screenshot"), focusedPath});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const QImage plain(plainPath);
    const QImage focused(focusedPath);
    QVERIFY(!plain.isNull() && !focused.isNull());
    // The loop below reads both pictures at the same coordinates.
    QCOMPARE(focused.size(), plain.size());

    // The frame's colour where the plain window has none of it.
    const QColor frame(QString::fromUtf8(getStyleString("msg_bubble_focus_color").c_str()));
    QVERIFY(frame.isValid());
    int framePixels = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            // The match is exact here, without the tolerance of near(). Pixels that have this
            // colour without the focus too are left out.
            if (focused.pixelColor(x, y) == frame && plain.pixelColor(x, y) != frame)
                ++framePixels;
        }
    }
    // Two frame lines along a message's band at least.
    QVERIFY2(framePixels >= 2 * focused.width(), qPrintable(QString::number(framePixels)));
}

void tst_Demo::lightThemeIsTheDefault()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString byDefault = folder.filePath(QStringLiteral("default.png"));
    const QString light = folder.filePath(QStringLiteral("light.png"));
    QCOMPARE(runDemo({QStringLiteral("--screenshot"), byDefault}).exitCode, 0);
    QCOMPARE(runDemo({QStringLiteral("--builtin-theme"), QStringLiteral("light"), QStringLiteral("--screenshot"),
                      light}).exitCode,
             0);
    const QImage a(byDefault);
    // Two null images compare equal, so one of them has to be known to be loaded.
    QVERIFY(!a.isNull());
    QCOMPARE(QImage(light), a);
}

void tst_Demo::unknownBuiltinThemeIsRefused()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("never.png"));
    const Run run = runDemo({QStringLiteral("--builtin-theme"), QStringLiteral("sepia"), QStringLiteral("--screenshot"),
                             path});
    // Exactly 1 is expected, which tells a refusal from a crash or a timeout, reported as -1.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.errors.contains(QStringLiteral("sepia")));
    QVERIFY(!QFileInfo::exists(path));
}

void tst_Demo::themeFileIsApplied()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString theme = folder.filePath(QStringLiteral("theme.json"));
    // The theme sets a single key, so this also expects a partial theme to be accepted.
    writeFile(theme, R"({ "msg_bubble_bg_style": "QScrollArea { background-color: #12a85c; border: none; }" })");
    const QString path = folder.filePath(QStringLiteral("themed.png"));

    const Run run = runDemo({QStringLiteral("--theme"), theme, QStringLiteral("--screenshot"), path});

    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const QImage shot(path);
    QVERIFY(!shot.isNull());
    // The history's background shows between the bubbles, left and right.
    const QColor background(QStringLiteral("#12a85c"));
    // At a width of 720 this asks for 180 matching pixels side by side in one row.
    QVERIFY(longestRun(shot, background, 0, shot.width()) >= shot.width() / 4);
}

void tst_Demo::badThemeIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");

    QTest::newRow("missing file") << QByteArray() << false;
    // The text breaks off after the colon, while the two rows below are valid JSON with the wrong
    // types.
    QTest::newRow("malformed JSON") << QByteArray("{ \"msg_bubble_max_width\": ") << true;
    QTest::newRow("root is not an object") << QByteArray("[1, 2, 3]") << true;
    QTest::newRow("int key given a string") << QByteArray(R"({ "msg_bubble_max_width": "wide" })") << true;
}

void tst_Demo::badThemeIsRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString theme = folder.filePath(QStringLiteral("theme.json"));
    // For the missing file the path is still passed to the demo, but nothing is written there.
    if (exists)
        writeFile(theme, content);
    const QString path = folder.filePath(QStringLiteral("never.png"));

    const Run run = runDemo({QStringLiteral("--theme"), theme, QStringLiteral("--screenshot"), path});

    QCOMPARE(run.exitCode, 1);
    // The refusal has to say something: blank output does not count.
    QVERIFY(!run.errors.trimmed().isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

// The test process gets no GUI application, only a QCoreApplication. QImage and QColor work
// without one, and the windows are the demo's own.
QTEST_GUILESS_MAIN(tst_Demo)
#include "tst_demo.moc"
