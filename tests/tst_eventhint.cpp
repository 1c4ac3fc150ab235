// Event and hint items: wrapping, the background frame around the text,
// centring of hint lines, and painting order.

#include "LumBubbleEvent.h"
#include "LumBubbleEventStyle.h"
#include "LumBubbleHint.h"
#include "LumBubbleHintStyle.h"
#include "LumBubbleLink.h"
#include "LumHostStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Half-transparent, so both the frame and the text under it can be seen.
const QColor FrameColour(0, 0, 255, 128);
// Black keeps red at 0 under the frame, while white under it comes out at red 127 and blue 255.
// The pixel tests below tell text from background by that gap in the red channel.
const QColor TextColour(Qt::black);

// The arguments run left, top, right, bottom. In each of the four margins no two sides are equal,
// so a layout that swapped sides would change a compared number. The event margins add up to 10
// and 12 across, the hint margins to 16 and 16.
const QMargins EventTextMargin(3, 5, 7, 9);
const QMargins EventBgMargin(4, 6, 8, 10);
const QMargins HintTextMargin(5, 4, 11, 6);
const QMargins HintBgMargin(6, 3, 10, 5);

const QString LongText = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");

// The four numbers go in as left, top, right, bottom, not as a position and a size. The
// comparisons at the end of initTestCase() check that the styles read them back the same way.
void setMargins(const char* key, const QMargins& m)
{
    lumhost::setStyleRect(key, m.left(), m.top(), m.right(), m.bottom());
}

int horizontal(const QMargins& m)
{
    return m.left() + m.right();
}

int vertical(const QMargins& m)
{
    return m.top() + m.bottom();
}

// The 100 has to stay equal to the one in fontOf(), or the expected text sizes would be measured
// in a different font size than the items use.
std::unique_ptr<ILumBubbleItem> makeItem(bool hint, const QString& text)
{
    if (hint)
        return std::unique_ptr<ILumBubbleItem>(new LumBubbleHint(text, 100));
    return std::unique_ptr<ILumBubbleItem>(new LumBubbleEvent(text, 100));
}

QRectF frameOf(const ILumBubbleItem& item)
{
    if (const auto* hint = dynamic_cast<const LumBubbleHint*>(&item))
        return hint->backgroundRect();
    // What is not a hint is taken to be an event without a check, so pass only items that
    // makeItem() can build.
    return static_cast<const LumBubbleEvent&>(item).backgroundRect();
}

QFont fontOf(bool hint)
{
    return hint ? LumBubbleHintStyle::instance().font(100) : LumBubbleEventStyle::instance().font(100);
}

// Room for the text: the width less both margins on both sides.
int textRoom(bool hint, int width)
{
    // An event 220 wide leaves 220 - 10 - 12 = 198 pixels for text; a hint 400 wide leaves 400 -
    // 16 - 16 = 368.
    const QMargins& t = hint ? HintTextMargin : EventTextMargin;
    const QMargins& b = hint ? HintBgMargin : EventBgMargin;
    return width - horizontal(t) - horizontal(b);
}

int allMarginsHigh(bool hint)
{
    // That is 10 + 8 = 18 for a hint and 14 + 16 = 30 for an event. Added to the height of the
    // wrapped lines it gives the height an item must report.
    return hint ? vertical(HintTextMargin) + vertical(HintBgMargin) : vertical(EventTextMargin) + vertical(EventBgMargin);
}

// How Qt breaks `text` in `font` at `lineWidth`: the line count and the
// height of the stacked lines, each advanced by its leading and height in
// whole pixels as the items stack them.
struct Wrapped {
    int lines = 0;
    int height = 0;
    // The truncated leading above the first line. An event's frame starts below it, a hint's frame
    // above it.
    int firstLineTop = 0;
};

Wrapped wrap(const QFont& font, const QString& text, int lineWidth)
{
    QTextLayout layout(text, font);
    Wrapped result;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the heights are read, since this call is what fills the
        // line with text.
        line.setLineWidth(lineWidth);
        result.height = int(result.height + line.leading());
        if (result.lines == 0)
            result.firstLineTop = result.height;
        result.height = int(result.height + line.height());
        ++result.lines;
    }
    layout.endLayout();
    return result;
}

// The canvas format matters to callers that compare the result with an image of their own, because
// QImage treats images of different formats as unequal.
QImage paintOnWhite(ILumBubbleItem& item, const QSize& size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    item.paint(&painter);
    return canvas;
}

// The frame halves red, so the limit of 64 corresponds to a red of about 128 before tinting. Faint
// antialiased edges of a glyph therefore do not count as ink.
bool isInk(QRgb pixel)
{
    // The frame alone tints white to half red; text under it stays darker.
    return qRed(pixel) < 64;
}

// Leftmost and rightmost ink column within rows [top, bottom).
QPair<int, int> inkSpan(const QImage& image, int top, int bottom)
{
    // These start values stay as they are when no ink is found. The result is then (width, -1),
    // which fails the callers' check that right lies beyond left.
    int left = image.width();
    int right = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return qMakePair(left, right);
}

} // namespace

// Qt Test runs initTestCase() once before the other slots, and each slot with a _data partner once
// per row. All tests share the style values set there; the items are built anew in each test.
class TestEventHint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void kindsAndEmptyStart_data();
    void kindsAndEmptyStart();
    void paintingBeforeLayoutDrawsNothing_data();
    void paintingBeforeLayoutDrawsNothing();
    void keepsBaseBehaviour_data();
    void keepsBaseBehaviour();

    void oneLineHintFrame();
    void hintLinesShareTheCentre();
    void eventWrapsInsideItsFrame();
    void emptyTextHasOneLine_data();
    void emptyTextHasOneLine();
    void narrowingRewraps_data();
    void narrowingRewraps();
    void backgroundIsPaintedOverText_data();
    void backgroundIsPaintedOverText();

private:
    // Holds the frame picture whose path both styles are given, so it has to live as long as the
    // test object.
    QTemporaryDir dir;
};

void TestEventHint::initTestCase()
{
    QVERIFY(dir.isValid());
    QImage frame(8, 8, QImage::Format_ARGB32);
    // One flat colour means that the painted frame has the same tint everywhere, however the
    // picture is divided and stretched. PNG keeps the half transparency.
    frame.fill(FrameColour);
    const QString framePath = dir.filePath(QStringLiteral("frame.png"));
    QVERIFY(frame.save(framePath));

    for (const char* kind : {"event", "hint"}) {
        // Builds names such as "msg_bubble_event_bg". The returned array is a temporary that lives
        // until the end of the calling statement, long enough for the setters that take a plain
        // character pointer.
        const auto key = [kind](const char* property) {
            return QByteArray("msg_bubble_") + kind + "_" + property;
        };
        const bool hint = qstrcmp(kind, "hint") == 0;
        lumhost::setStyleString(key("font_family"), "DejaVu Sans");
        lumhost::setStyleInt(key("font_size_px"), 14);
        lumhost::setStyleString(key("font_color"), TextColour.name().toStdString());
        lumhost::setStyleString(key("bg"), framePath.toStdString());
        setMargins(key("text_margin"), hint ? HintTextMargin : EventTextMargin);
        setMargins(key("bg_margin"), hint ? HintBgMargin : EventBgMargin);
        lumhost::setStyleRect(key("bg_border"), 2, 2, 2, 2);
    }
    // One margin is read from each style, and the two kinds have different margins, so values
    // stored under the wrong kind are noticed here and not as odd sizes later.
    QCOMPARE(LumBubbleHintStyle::instance().bgMargin, HintBgMargin);
    QCOMPARE(LumBubbleEventStyle::instance().textMargin, EventTextMargin);
}

// Four other tests reuse these rows. They fetch only "hint" and leave the "kind" column unread.
void TestEventHint::kindsAndEmptyStart_data()
{
    QTest::addColumn<bool>("hint");
    QTest::addColumn<int>("kind");
    QTest::newRow("event") << false << int(ILumBubbleItem::EventKind);
    QTest::newRow("hint") << true << int(ILumBubbleItem::HintKind);
}

void TestEventHint::kindsAndEmptyStart()
{
    QFETCH(bool, hint);
    QFETCH(int, kind);
    const auto item = makeItem(hint, QStringLiteral("Hello"));
    QCOMPARE(item->type(), kind);
    QCOMPARE(item->height(), 0);
    // An item has neither height nor frame until layout() is called. After that height() has to
    // repeat what layout() returned.
    QVERIFY(frameOf(*item).isEmpty());
    const int laidOut = item->layout(300);
    QVERIFY(laidOut > allMarginsHigh(hint));
    QCOMPARE(item->height(), laidOut);
}

void TestEventHint::paintingBeforeLayoutDrawsNothing_data()
{
    kindsAndEmptyStart_data();
}

void TestEventHint::paintingBeforeLayoutDrawsNothing()
{
    QFETCH(bool, hint);
    const auto item = makeItem(hint, QStringLiteral("Hello"));
    // Same size and format as the canvas in paintOnWhite(), so that the comparison is about pixels
    // alone.
    QImage blank(QSize(200, 60), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    QCOMPARE(paintOnWhite(*item, blank.size()), blank);

    // The same item laid out does draw, so the canvas can show it.
    item->layout(200);
    QVERIFY(paintOnWhite(*item, blank.size()) != blank);
}

void TestEventHint::keepsBaseBehaviour_data()
{
    kindsAndEmptyStart_data();
}

void TestEventHint::keepsBaseBehaviour()
{
    QFETCH(bool, hint);
    const auto item = makeItem(hint, QStringLiteral("Hello"));
    const int h = item->layout(200);
    std::vector<QRect> rects;
    // The two points span the whole item and ten pixels beyond it at either end, so a selectable
    // item would give at least one rectangle. Events and hints give none, copy nothing and answer
    // with a link object of the "none" kind, not with a null pointer.
    item->select(QPoint(0, -10), QPoint(200, h + 10), rects);
    QVERIFY(rects.empty());
    QTextDocument document;
    QTextCursor cursor(&document);
    QVERIFY(!item->copySelection(cursor));
    QVERIFY(document.isEmpty());
    const auto link = item->linkAt(QPoint(20, h / 2));
    QVERIFY(link);
    QCOMPARE(link->type(), int(LumBubbleLink::NoneKind));
}

void TestEventHint::oneLineHintFrame()
{
    const QString text = QStringLiteral("A hint on one line");
    const int width = 400;
    LumBubbleHint hint(text, 100);
    const int height = hint.layout(width);

    const Wrapped lines = wrap(fontOf(true), text, textRoom(true, width));
    QCOMPARE(lines.lines, 1);
    QCOMPARE(height, allMarginsHigh(true) + lines.height);

    // The item cuts the text's advance to whole pixels: an advance of 121.7 counts as 121 and
    // makes the frame 121 + 16 = 137 wide, with its left edge at 200 - 60.5 - 6 = 133.5.
    const int textWidth = int(QFontMetricsF(fontOf(true)).horizontalAdvance(text));
    const QRectF frame = hint.backgroundRect();
    QCOMPARE(frame.width(), qreal(textWidth + horizontal(HintBgMargin)));
    QCOMPARE(frame.height(), qreal(lines.height + vertical(HintBgMargin)));
    QCOMPARE(frame.top(), qreal(HintTextMargin.top()));
    // The text inside the frame is centred in the item's width.
    QCOMPARE(frame.left() + HintBgMargin.left() + textWidth / 2.0, width / 2.0);
}

void TestEventHint::hintLinesShareTheCentre()
{
    const QFont font = fontOf(true);
    const QString longWord = QStringLiteral("XXXXXXXX");
    const QString text = longWord + QStringLiteral(" XX");
    // Room for the long word but not for the whole text.
    const int room = int(std::ceil(QFontMetricsF(font).horizontalAdvance(longWord))) + 2;
    QVERIFY(QFontMetricsF(font).horizontalAdvance(text) > room);
    // The spare pixels absorb rounding. If the long word is 74.2 wide, room is 75 + 2 = 77, the
    // item is 77 + 16 + 16 + 1 = 110 wide, and the text gets 78.
    const int width = room + horizontal(HintTextMargin) + horizontal(HintBgMargin) + 1;

    LumBubbleHint hint(text, 100);
    const int height = hint.layout(width);
    const Wrapped lines = wrap(font, text, textRoom(true, width));
    QCOMPARE(lines.lines, 2);
    QCOMPARE(height, allMarginsHigh(true) + lines.height);

    // The frame follows the longer line.
    const int longWidth = int(QFontMetricsF(font).horizontalAdvance(longWord));
    QCOMPARE(hint.backgroundRect().width(), qreal(longWidth + horizontal(HintBgMargin)));

    // Both lines are made of the same glyph, so their ink is centred where
    // their advance is, give or take the rounding of a fractional position.
    const QImage image = paintOnWhite(hint, QSize(width, height));
    const int top = HintTextMargin.top() + HintBgMargin.top();
    const int lineHeight = lines.height / 2;
    const auto first = inkSpan(image, top, top + lineHeight);
    const auto second = inkSpan(image, top + lineHeight, top + 2 * lineHeight);
    QVERIFY(first.second > first.first);
    QVERIFY(second.second > second.first);
    // Eight glyphs against two should give about four times the width. Asking for more than twice
    // shows that the rows were split between the lines, without depending on exact glyph shapes.
    QVERIFY(first.second - first.first > 2 * (second.second - second.first));
    const double firstCentre = (first.first + first.second) / 2.0;
    const double secondCentre = (second.first + second.second) / 2.0;
    QVERIFY2(std::abs(firstCentre - secondCentre) <= 1.0,
             qPrintable(QStringLiteral("%1 vs %2").arg(firstCentre).arg(secondCentre)));
}

void TestEventHint::eventWrapsInsideItsFrame()
{
    const int width = 220;
    LumBubbleEvent event(LongText, 100);
    const int height = event.layout(width);
    const int lineWidth = textRoom(false, width);
    const Wrapped lines = wrap(fontOf(false), LongText, lineWidth);
    QVERIFY(lines.lines >= 3);
    QCOMPARE(height, allMarginsHigh(false) + lines.height);

    // The frame spans every line, each as wide as the line width.
    const QRectF frame = event.backgroundRect();
    QCOMPARE(frame.left(), qreal(EventTextMargin.left()));
    QCOMPARE(frame.top(), qreal(EventTextMargin.top() + lines.firstLineTop));
    // At 220 the line width is 198, so the frame is 198 + 12 = 210 wide. Starting at 3, it ends at
    // 213 and leaves the right text margin of 7.
    QCOMPARE(frame.width(), qreal(lineWidth + horizontal(EventBgMargin)));
    // Qt's bounding rectangle rounds the last line's height up where the
    // stacking truncated it.
    const qreal stacked = lines.height - lines.firstLineTop + vertical(EventBgMargin);
    QVERIFY2(frame.height() >= stacked && frame.height() < stacked + 1,
             qPrintable(QStringLiteral("%1 vs %2").arg(frame.height()).arg(stacked)));
}

void TestEventHint::emptyTextHasOneLine_data()
{
    kindsAndEmptyStart_data();
}

void TestEventHint::emptyTextHasOneLine()
{
    QFETCH(bool, hint);
    const auto empty = makeItem(hint, QString());
    const auto oneLine = makeItem(hint, QStringLiteral("x"));
    const int height = empty->layout(300);
    QCOMPARE(height, oneLine->layout(300));
    QCOMPARE(height, allMarginsHigh(hint) + wrap(fontOf(hint), QStringLiteral("x"), 100).height);
    // Equal heights alone would also hold if both items had lost their line. This demands at least
    // half a font height beyond the margins.
    QVERIFY(height > allMarginsHigh(hint) + QFontMetrics(fontOf(hint)).height() / 2);
}

void TestEventHint::narrowingRewraps_data()
{
    QTest::addColumn<bool>("hint");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("event: wide, narrow, wide") << false << QList<int>{1200, 220, 1200};
    QTest::newRow("hint: wide, narrow, wide") << true << QList<int>{1200, 220, 1200};
    QTest::newRow("event: narrower and narrower") << false << QList<int>{400, 220, 120};
    QTest::newRow("hint: narrower and narrower") << true << QList<int>{400, 220, 120};
}

void TestEventHint::narrowingRewraps()
{
    QFETCH(bool, hint);
    QFETCH(QList<int>, widths);
    // One item serves all widths of a row, so lines left over from an earlier, narrower layout
    // would show up as a wrong height when it gets wide again.
    const auto item = makeItem(hint, LongText);
    int previousLines = -1;
    for (const int width : widths) {
        const Wrapped lines = wrap(fontOf(hint), LongText, textRoom(hint, width));
        // Each width must give a line count different from the one before, or the step would not
        // show any rewrapping. The start value of -1 lets the first width pass.
        QVERIFY(lines.lines != previousLines);
        previousLines = lines.lines;
        QCOMPARE(item->layout(width), allMarginsHigh(hint) + lines.height);
        QCOMPARE(item->height(), allMarginsHigh(hint) + lines.height);
    }
}

void TestEventHint::backgroundIsPaintedOverText_data()
{
    kindsAndEmptyStart_data();
}

void TestEventHint::backgroundIsPaintedOverText()
{
    QFETCH(bool, hint);
    const auto item = makeItem(hint, QStringLiteral("Framed text"));
    const int width = 300;
    const int height = item->layout(width);
    const QImage image = paintOnWhite(*item, QSize(width, height));
    const QRect frame = frameOf(*item).toAlignedRect();

    // Inside the frame but above the text: white under the frame colour.
    const QColor inside = image.pixelColor(frame.center().x(), frame.top() + 1);
    QVERIFY2(inside.blue() > 200 && inside.red() < 200, qPrintable(inside.name()));
    // Outside the frame: nothing.
    QCOMPARE(image.pixelColor(frame.right() + 2, frame.center().y()), QColor(Qt::white));
    // Two pixels past the inclusive edge is still inside the image: the text margin below the
    // frame is 6 for a hint and 9 for an event, and to the right 11 and 7.
    QCOMPARE(image.pixelColor(frame.center().x(), frame.bottom() + 2), QColor(Qt::white));

    // The darkest text pixel is tinted: the frame lies over the text.
    int darkest = 255;
    QColor darkestColour;
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        for (int x = frame.left(); x <= frame.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < darkest) {
                darkest = c.red();
                darkestColour = c;
            }
        }
    }
    QVERIFY2(darkest < 64, qPrintable(darkestColour.name()));
    // Black under the half-transparent blue frame has a blue of about 128. Painted the other way
    // round, the text would stay black with a blue of 0.
    QVERIFY2(darkestColour.blue() >= 100, qPrintable(darkestColour.name()));
}

// The .moc file has to be included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestEventHint)
#include "tst_eventhint.moc"
