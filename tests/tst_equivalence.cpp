// Laying out, painting, hit testing and selecting a history many times over,
// at several widths and with layouts released and rebuilt in between, must
// leave it exactly as a history that was built once at the final width: the
// same heights, the same pixels, the same links and avatars under every
// point, the same embedded widgets shown where they were, and the same copy.

#include "LumBubbleHistory.h"

#include "ILumBubbleItem.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLayoutRetention.h"
#include "LumBubbleLink.h"
#include "TestArtefacts.h"
#include "TestControl.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using lumtest::TestControl;

namespace {

// Widths the long run lays the history out at between building steps: some
// narrower than a bubble's minimum, some wider than its maximum (where the
// bubbles keep their line limit), and repeats.
const int WorkWidths[] = {300, 610, 180, 900, 610, 430, 260, 1200, 433, 300};
// The selection is made at this width and must survive the final relayout.
constexpr int SelectionWidth = 610;
// Bands painted as if scrolled, by the history's paint(top, bottom).
constexpr int BandHeight = 260;
// The hit grid's steps.
constexpr int GridStepX = 7;
constexpr int GridStepY = 5;
constexpr int LargeCapacity = 100000;
const QColor Backdrop(0x20, 0x30, 0x40);

// A conversation's files: two avatars, an emoji and a picture. The second
// avatar is rewritten during the long run, so it starts as another picture.
struct Files {
    QString avatarA;
    QString avatarB;
    QString missingAvatar;
    QString emoji;
    QString picture;
};

bool writeImage(const QString& path, const QSize& size, const QColor& colour, const QColor& mark)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(QRect(QPoint(size.width() / 4, size.height() / 4), size / 2), mark);
    p.end();
    return image.save(path, "PNG");
}

// The embedded controls of one build, parented to a widget of their own so
// that moving and showing them is recorded by Qt.
struct Controls {
    QWidget host;
    TestControl inMessage{QSizeF(90, 30), &host};
    TestControl asItem{QSizeF(150, 44), &host};
};

LumBubbleInfo senderInfo(quint64 id, const QString& name, const QString& avatar, bool self = false)
{
    LumBubbleInfo info;
    info.userId = id;
    info.name = name;
    info.avatarPath = avatar;
    info.isSelf = self;
    info.hasBubble = true;
    info.copyHeader = name + QStringLiteral(" 12:0") + QString::number(id % 10);
    return info;
}

const QString LongText = QStringLiteral(
    "A long message that wraps over several lines at every width the history is given, with "
    "words of some length such as extraordinarily and counterrevolutionaries, and punctuation.");

// The conversation both builds end with. `between` runs between building
// calls: the long run does its relayouts, paints and selections there, the
// fresh build nothing.
void buildConversation(LumBubbleHistory& h, const Files& files, Controls& controls,
                       const std::function<void()>& between)
{
    LumBubbleInfo alice = senderInfo(11, QStringLiteral("Alice"), files.avatarA);
    h.beginMessage(&alice);
    between();
    h.insertTextBlock(QStringLiteral("Hello there,\nsecond line\r\nand a third after CR LF"), false);
    between();
    h.insertLinkBlock(QStringLiteral("https://example.org/a/rather/long/path"), QString(), false);
    between();
    h.insertEmojiBlock(files.emoji);
    h.insertTextBlock(QStringLiteral(" after the emoji"), false);
    h.endMessage(QStringLiteral("12:01"), true);
    between();

    LumBubbleInfo me = senderInfo(1, QStringLiteral("Me"), QString(), true);
    h.beginMessage(&me);
    h.insertTextBlock(LongText, false);
    between();
    h.insertImageBlock(files.picture);
    h.insertTextBlock(QStringLiteral("under the picture"), false);
    h.endMessage(QStringLiteral("12:02"), true);
    between();

    h.insertEventMsg(QStringLiteral("Bob joined the conversation, an event that is long enough to wrap"), true);
    between();

    h.beginSystemInfo(SeverityLevel::Warning);
    h.insertTextBlock(QStringLiteral("The connection was lost for a while; "), true);
    between();
    h.insertLinkBlock(QStringLiteral("reconnect now"), QStringLiteral("reconnect-key"), true);
    h.endSystemInfo(true);
    between();

    LumBubbleInfo bob = senderInfo(22, QStringLiteral("Bob"), files.avatarB);
    h.beginMessage(&bob);
    h.insertTextBlock(QStringLiteral("A control:"), false);
    h.insertControlBlock(&controls.inMessage);
    between();
    h.insertTextBlock(QStringLiteral("and text after it"), false);
    h.endMessage(QStringLiteral("12:03"), true);
    between();
    // Still open after its end: a later block extends the listed message.
    h.insertTextBlock(QStringLiteral(" (edited)"), false);
    h.endMessage(QStringLiteral("12:03"), true);
    between();

    h.insertHintMsg(QStringLiteral("Messages are end-to-end encrypted, a hint that wraps too when narrow"), true);
    between();

    LumBubbleInfo plain = senderInfo(33, QStringLiteral("Carol"), files.missingAvatar);
    plain.hideAvatar = true;
    plain.hasBubble = false;
    h.beginMessage(&plain);
    h.insertTextBlock(QStringLiteral("no bubble, no avatar"), false);
    h.insertEmojiBlock(files.emoji);
    h.endMessage(QStringLiteral("12:04"), true);
    between();

    LumBubbleInfo carol = senderInfo(44, QStringLiteral("Dave"), files.missingAvatar);
    h.beginMessage(&carol);
    h.insertTextBlock(QString(), false);
    h.insertTextBlock(QStringLiteral("\n\nempty lines above"), false);
    h.endMessage(QStringLiteral("12:05"), true);
    between();

    h.insertControlMsg(&controls.asItem, bob, QStringLiteral("12:06"), true);
    between();

    // Bigger text for what comes next; entries made before keep theirs.
    h.updateTextScale(150);
    LumBubbleInfo early = senderInfo(23, QStringLiteral("Bob"), files.avatarB);
    h.beginMessage(&early);
    h.insertTextBlock(QStringLiteral("an earlier message, shown on top, in bigger text"), false);
    h.endMessage(QStringLiteral("11:59"), false);
    h.updateTextScale(100);
    between();

    LumBubbleInfo again = senderInfo(1, QStringLiteral("Me"), QString(), true);
    h.beginMessage(&again);
    h.insertTextBlock(LongText + LongText, false);
    h.insertLinkBlock(QStringLiteral("link at the end"), QString(), false);
    h.endMessage(QStringLiteral("12:07"), true);
    between();
}

// The selection both builds end with, made at another width than the final one.
void finalSelection(LumBubbleHistory& h, int finalWidth)
{
    h.relayout(SelectionWidth);
    std::vector<QRect> rects;
    // From inside the second entry to the middle of the last but one.
    const int contentBottom = h.contentHeight();
    h.selectRange(QPoint(SelectionWidth - 60, contentBottom - 3 * contentBottom / 4), QPoint(40, contentBottom - 200),
                  rects);
    h.relayout(finalWidth);
}

QImage render(LumBubbleHistory& h, int width, int top, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Backdrop);
    QPainter p(&image);
    p.translate(0, -top);
    h.paint(&p, top, top + height);
    return image;
}

// The band from `top`, `height` high, painted with only the rows from
// `exposedTop` up to `exposedBottom` (history coordinates) exposed.
QImage renderExposed(LumBubbleHistory& h, int width, int top, int height, int exposedTop, int exposedBottom)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Backdrop);
    QPainter p(&image);
    p.translate(0, -top);
    h.paint(&p, top, top + height, exposedTop, exposedBottom);
    return image;
}

QImage rows(const QImage& image, int first, int last)
{
    return image.copy(0, first, image.width(), last - first);
}

QStringList heights(LumBubbleHistory& h)
{
    QStringList out;
    for (const auto& item : h.entries())
        out << QStringLiteral("%1:%2").arg(item->type()).arg(item->height());
    return out;
}

QStringList links(LumBubbleHistory& h, int width, int height)
{
    QStringList out;
    for (int y = 0; y < height; y += GridStepY) {
        for (int x = 0; x < width; x += GridStepX) {
            const std::unique_ptr<LumBubbleLink> link = h.linkAt(QPoint(x, y));
            if (link->type() != 4)
                out << QStringLiteral("%1,%2 %3 %4").arg(x).arg(y).arg(link->type()).arg(link->value());
        }
    }
    return out;
}

QStringList avatars(LumBubbleHistory& h, int width, int height)
{
    QStringList out;
    for (int y = 0; y < height; y += GridStepY) {
        for (int x = 0; x < width; x += GridStepX) {
            quint64 id = 0;
            if (h.avatarAt(QPoint(x, y), id))
                out << QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(id);
        }
    }
    return out;
}

QString widgetState(TestControl& control)
{
    QWidget* w = control.widget();
    return QStringLiteral("%1 at %2,%3 %4")
        .arg(w->isHidden() ? "hidden" : "shown")
        .arg(w->x())
        .arg(w->y())
        .arg(control.selected ? "selected" : "unselected");
}

// Everything observable about a history at one width.
struct Observation {
    int relayoutHeight = 0;
    int contentHeight = 0;
    QStringList itemHeights;
    QImage whole;
    std::vector<QImage> bands;
    QStringList controlStates;
    QStringList linkHits;
    QStringList avatarHits;
    bool hasSelection = false;
    QString copiedText;
    QString copiedHtml;
};

Observation observe(LumBubbleHistory& h, Controls& controls, int width)
{
    Observation o;
    o.relayoutHeight = h.relayout(width);
    o.contentHeight = h.contentHeight();
    o.itemHeights = heights(h);
    o.whole = render(h, width, 0, o.contentHeight);
    o.controlStates << widgetState(controls.inMessage) << widgetState(controls.asItem);
    for (int top : {o.contentHeight - BandHeight, 0, o.contentHeight / 3, o.contentHeight / 2}) {
        h.relayout(width);
        o.bands.push_back(render(h, width, top, BandHeight));
        o.controlStates << widgetState(controls.inMessage) << widgetState(controls.asItem);
    }
    o.linkHits = links(h, width, o.contentHeight + GridStepY);
    o.avatarHits = avatars(h, width, o.contentHeight + GridStepY);
    o.hasSelection = h.hasSelection();
    std::unique_ptr<QMimeData> mime(h.selectedMimeData());
    o.copiedText = mime->text();
    o.copiedHtml = mime->html();
    return o;
}

// Saves both renders for a look when they differ.
void keepRenders(const QImage& worked, const QImage& fresh, const QString& name)
{
    worked.save(lumtest::artefactPath(QStringLiteral("equivalence-%1-worked.png").arg(name)));
    fresh.save(lumtest::artefactPath(QStringLiteral("equivalence-%1-fresh.png").arg(name)));
}

bool hasMark(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != Backdrop.rgba())
                return true;
        }
    }
    return false;
}

} // namespace

class tst_Equivalence : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void workedHistoryEqualsFreshOne_data();
    void workedHistoryEqualsFreshOne();
    void exposedRowsPaintAsTheWholeBand_data();
    void exposedRowsPaintAsTheWholeBand();

private:
    // Writes every file, the second avatar in its first state.
    void writeFiles();
    // The long run: the conversation built and taken through everything a
    // view does, in between and afterwards.
    void work(LumBubbleHistory& h, Controls& controls, int finalWidth);

    QTemporaryDir dir;
    Files files;
};

void tst_Equivalence::initTestCase()
{
    QVERIFY(dir.isValid());
    files.avatarA = dir.filePath(QStringLiteral("avatar-a.png"));
    files.avatarB = dir.filePath(QStringLiteral("avatar-b.png"));
    files.missingAvatar = dir.filePath(QStringLiteral("no-such-avatar.png"));
    files.emoji = dir.filePath(QStringLiteral("emoji.png"));
    files.picture = dir.filePath(QStringLiteral("picture.png"));
}

void tst_Equivalence::cleanup()
{
    LumBubbleLayoutRetention::setCapacity(LumBubbleLayoutRetention::DefaultCapacity);
}

void tst_Equivalence::writeFiles()
{
    QFile::remove(files.avatarB);
    QVERIFY(writeImage(files.avatarA, QSize(48, 48), QColor("#e0795b"), QColor("#ffffff")));
    QVERIFY(writeImage(files.avatarB, QSize(40, 40), QColor("#5b8de0"), QColor("#000000")));
    QVERIFY(writeImage(files.emoji, QSize(20, 20), QColor("#ffc83d"), QColor("#a05000")));
    QVERIFY(writeImage(files.picture, QSize(160, 100), QColor("#7fb8ff"), QColor("#2a6a2a")));
}

void tst_Equivalence::work(LumBubbleHistory& h, Controls& controls, int finalWidth)
{
    int step = 0;
    const int widthCount = int(sizeof(WorkWidths) / sizeof(WorkWidths[0]));
    const auto between = [&]() {
        const int width = WorkWidths[step % widthCount];
        const int height = h.relayout(width);
        // Scrolled through: a band at the bottom, one at the top, one between.
        render(h, width, std::max(0, height - BandHeight), BandHeight);
        render(h, width, 0, BandHeight);
        render(h, width, height / 2, BandHeight);
        h.linkAt(QPoint(width / 2, height / 2));
        quint64 id = 0;
        h.avatarAt(QPoint(30, height / 3), id);
        std::vector<QRect> rects;
        h.selectRange(QPoint(width - 10, height / 4 + step), QPoint(10 + step, height - 40), rects);
        if (step % 3 == 1)
            h.selectWordAt(QPoint(60, height / 2));
        delete h.selectedMimeData();
        if (step % 4 == 3)
            h.clearSelection();
        // The control wants another size for a while, then its own again.
        controls.inMessage.size = step % 5 == 2 ? QSizeF(240, 70) : QSizeF(90, 30);
        controls.asItem.size = step % 5 == 3 ? QSizeF(60, 20) : QSizeF(150, 44);
        ++step;
    };

    // A conversation that is thrown away first.
    h.relayout(WorkWidths[0]);
    {
        LumBubbleInfo gone = senderInfo(99, QStringLiteral("Gone"), files.avatarA);
        h.beginMessage(&gone);
        h.insertTextBlock(LongText, false);
        between();
        h.endMessage(QStringLiteral("10:00"), true);
        h.insertHintMsg(QStringLiteral("thrown away"), true);
        between();
        // Left open: clearing releases it, so this block goes nowhere.
        h.beginMessage(&gone);
        h.insertTextBlock(QStringLiteral("never ended"), false);
        h.clearMessages();
        h.insertTextBlock(QStringLiteral("nowhere to go"), false);
        between();
    }

    buildConversation(h, files, controls, between);

    // Entries put on top and taken off again, first the second one.
    h.insertEventMsg(QStringLiteral("removed again"), false);
    h.insertHintMsg(QStringLiteral("removed first"), false);
    between();
    QVERIFY(h.clearSecondMessage());
    between();
    QVERIFY(h.clearFirstMessage());
    for (int i = 0; i < widthCount; ++i)
        between();
    // The avatar file changes on disk, after its messages were painted: a
    // bigger picture of another colour.
    QVERIFY(writeImage(files.avatarB, QSize(64, 64), QColor("#5bc08a"), QColor("#ffff00")));
    for (int i = 0; i < widthCount; ++i)
        between();
    controls.inMessage.size = QSizeF(90, 30);
    controls.asItem.size = QSizeF(150, 44);

    finalSelection(h, finalWidth);
    // A word selected on top, which clears nothing.
    h.relayout(finalWidth);
    h.selectWordAt(QPoint(finalWidth / 2, h.contentHeight() / 5));

    // The controls want another size for a while, then their own again: the
    // next layout at the same width asks them anew.
    controls.inMessage.size = QSizeF(240, 70);
    controls.asItem.size = QSizeF(60, 20);
    h.relayout(WorkWidths[2]);
    render(h, finalWidth, 0, h.relayout(finalWidth));
    controls.inMessage.size = QSizeF(90, 30);
    controls.asItem.size = QSizeF(150, 44);
}

void tst_Equivalence::workedHistoryEqualsFreshOne_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("finalWidth");

    QTest::newRow("layouts kept, 430 wide") << LargeCapacity << 430;
    QTest::newRow("three layouts kept, 430 wide") << 3 << 430;
    QTest::newRow("one layout kept, 700 wide") << 1 << 700;
    QTest::newRow("two layouts kept, 250 wide") << 2 << 250;
    QTest::newRow("layouts kept, 1024 wide") << LargeCapacity << 1024;
}

void tst_Equivalence::workedHistoryEqualsFreshOne()
{
    QFETCH(int, capacity);
    QFETCH(int, finalWidth);
    writeFiles();
    LumBubbleLayoutRetention::setCapacity(capacity);

    Controls workedControls;
    LumBubbleHistory worked(100);
    work(worked, workedControls, finalWidth);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(LumBubbleLayoutRetention::listedCount() <= capacity);
    const Observation a = observe(worked, workedControls, finalWidth);

    // Built once, at the final width, with everything kept.
    LumBubbleLayoutRetention::setCapacity(LargeCapacity);
    Controls freshControls;
    LumBubbleHistory fresh(100);
    fresh.relayout(finalWidth);
    buildConversation(fresh, files, freshControls, [] {});
    finalSelection(fresh, finalWidth);
    fresh.relayout(finalWidth);
    fresh.selectWordAt(QPoint(finalWidth / 2, fresh.contentHeight() / 5));
    const Observation b = observe(fresh, freshControls, finalWidth);

    // The comparisons below compare something.
    QCOMPARE(b.itemHeights.size(), 11);
    QVERIFY(hasMark(b.whole));
    for (const char* kind : {" 0 ", " 1 https://", " 2 ", " 3 reconnect-key"}) {
        QVERIFY2(b.linkHits.filter(QLatin1String(kind)).size() > 0, kind);
    }
    QVERIFY(!b.avatarHits.filter(QStringLiteral(" 11")).isEmpty());
    QVERIFY(!b.avatarHits.filter(QStringLiteral(" 22")).isEmpty());
    QVERIFY(!b.copiedText.isEmpty());
    QVERIFY(b.copiedHtml.contains(QStringLiteral("control-image.png")));

    QCOMPARE(a.relayoutHeight, b.relayoutHeight);
    QCOMPARE(a.contentHeight, b.contentHeight);
    QCOMPARE(a.itemHeights, b.itemHeights);
    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    if (a.whole != b.whole)
        keepRenders(a.whole, b.whole, row);
    QVERIFY2(a.whole == b.whole, "the whole history renders differently");
    QCOMPARE(a.bands.size(), b.bands.size());
    for (size_t i = 0; i < a.bands.size(); ++i) {
        if (a.bands[i] != b.bands[i])
            keepRenders(a.bands[i], b.bands[i], row + QStringLiteral("-band%1").arg(i));
        QVERIFY2(a.bands[i] == b.bands[i], qPrintable(QStringLiteral("band %1 renders differently").arg(i)));
    }
    QCOMPARE(a.controlStates, b.controlStates);
    QCOMPARE(a.linkHits, b.linkHits);
    QCOMPARE(a.avatarHits, b.avatarHits);
    QCOMPARE(a.hasSelection, b.hasSelection);
    QCOMPARE(a.copiedText, b.copiedText);
    QCOMPARE(a.copiedHtml, b.copiedHtml);
}

void tst_Equivalence::exposedRowsPaintAsTheWholeBand_data()
{
    // Fractions of the content height: the band's top, and the exposed rows
    // relative to it.
    QTest::addColumn<double>("bandTop");
    QTest::addColumn<int>("exposedFrom");
    QTest::addColumn<int>("exposedTo");

    QTest::newRow("top of the band") << 0.0 << 0 << 120;
    QTest::newRow("middle of the band") << 0.3 << 150 << 190;
    QTest::newRow("one row") << 0.5 << 77 << 78;
    QTest::newRow("nothing exposed") << 0.2 << 100 << 100;
    QTest::newRow("all of it") << 0.1 << 0 << 2 * BandHeight;
}

void tst_Equivalence::exposedRowsPaintAsTheWholeBand()
{
    QFETCH(double, bandTop);
    QFETCH(int, exposedFrom);
    QFETCH(int, exposedTo);
    writeFiles();
    constexpr int Width = 430;
    Controls controls;
    LumBubbleHistory h(100);
    h.relayout(Width);
    buildConversation(h, files, controls, [] {});
    finalSelection(h, Width);
    const int contentHeight = h.relayout(Width);
    const int top = int(bandTop * contentHeight);
    const int height = 2 * BandHeight;

    const QImage whole = render(h, Width, top, height);
    const QStringList shownByWhole{widgetState(controls.inMessage), widgetState(controls.asItem)};
    controls.inMessage.widget()->hide();
    controls.asItem.widget()->hide();

    const QImage part = renderExposed(h, Width, top, height, top + exposedFrom, top + exposedTo);
    // What lies in the exposed rows is painted as before; embedded widgets in
    // the band are shown and placed as before, exposed or not.
    QCOMPARE(rows(part, exposedFrom, exposedTo), rows(whole, exposedFrom, exposedTo));
    const QStringList shownByPart{widgetState(controls.inMessage), widgetState(controls.asItem)};
    QCOMPARE(shownByPart, shownByWhole);
    // Entries wholly outside the exposed rows were left out.
    if (exposedTo - exposedFrom < height)
        QVERIFY(part != whole);
}

QTEST_MAIN(tst_Equivalence)
#include "tst_equivalence.moc"
