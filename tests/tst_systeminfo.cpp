// The system information box with margins that differ on every side: layout,
// the content origin, painting of box, icon and lines, links, and that it
// takes no part in selection.

#include "FixedBlock.h"
#include "LumBubbleLine.h"
#include "LumBubbleLink.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleSystemInfo.h"
#include "LumBubbleSystemInfoStyle.h"
#include "LumBubbleTextBlock.h"
#include "LumHostStyle.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// The numbers differ from side to side, so swapping left with right or top with bottom in the
// layout changes an expected value. QMargins takes left, top, right, bottom.
const QMargins textMargin(5, 9, 7, 11);
const QMargins bgMargin(3, 2, 6, 4);
// Only the top border enters an expected value, the top of the icon. The box size and the content
// origin are computed without it.
const QMargins bgBorder(1, 1, 1, 1);
constexpr int bgStretch = 8;
constexpr int iconSink = 3;
constexpr int iconSize = 16;
constexpr int iconTextSpace = 4;
constexpr int fontPx = 13;

// extentOf() finds each painted element by its exact colour, so no two of the paper, ink, box and
// icon colours may be equal.
const QColor paper(Qt::white);
const QColor ink(Qt::black);
const QColor box(200, 200, 255);
const QColor infoIcon(0, 255, 0);
const QColor warningIcon(255, 128, 0);
const QColor errorIcon(255, 0, 0);
const QColor fontColour(10, 20, 30);

// The content origin in item coordinates.
const QPoint contentOrigin(textMargin.left() + bgMargin.left() + iconSize + iconTextSpace,
                           textMargin.top() + bgMargin.top());

// PNG is lossless, so the fill colour can still be searched for exactly once the picture has been
// painted. The path is returned as std::string because the style setter is given that type.
std::string writeSolid(const QString& dir, const QString& name, const QColor& colour)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = QDir(dir).filePath(name);
    image.save(path, "PNG");
    return path.toStdString();
}

void setMargins(const char* key, const QMargins& m)
{
    lumhost::setStyleRect(key, m.left(), m.top(), m.right(), m.bottom());
}

// Bounding box of the pixels that have exactly this colour, or QRect() when there are none.
// Blended edge pixels do not count, and holes do not show: a box partly covered by icon and text
// still yields its full extent.
QRect extentOf(const QImage& image, const QColor& colour)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

int sumOf(const QList<int>& heights)
{
    int sum = 0;
    for (int h : heights)
        sum += h;
    return sum;
}

} // namespace

// Qt Test runs initTestCase() once before the tests, then each test slot once per row of its _data
// slot. The host style filled there is the only state the tests share; each test makes its own
// items and works out the expected geometry from the constants above.
class TestSystemInfo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void fontAndColourForBlocks_data();
    void fontAndColourForBlocks();
    void paintIcon_data();
    void paintIcon();
    void paintRestoresTransform();
    void linkAt_data();
    void linkAt();
    void linkKinds_data();
    void linkKinds();
    void takesNoPartInSelection();
    void notLaidOut();

private:
    // QTemporaryDir removes its directory when destroyed. As a member it keeps the pictures on
    // disk for as long as the tests run.
    QTemporaryDir images;
};

// Copies the constants into the host style before the first item is made, so that the items and
// the expected values rest on the same numbers.
void TestSystemInfo::initTestCase()
{
    QVERIFY(images.isValid());
    setMargins("msg_bubble_system_info_text_margin", textMargin);
    setMargins("msg_bubble_system_info_bg_margin", bgMargin);
    setMargins("msg_bubble_system_info_bg_border", bgBorder);
    lumhost::setStyleInt("msg_bubble_system_info_bg_stretch", bgStretch);
    lumhost::setStyleInt("msg_bubble_system_info_icon_sink", iconSink);
    lumhost::setStyleInt("msg_bubble_system_info_icon_size", iconSize);
    lumhost::setStyleInt("msg_bubble_system_info_icon_text_space", iconTextSpace);
    lumhost::setStyleInt("msg_bubble_system_info_font_size_px", fontPx);
    // The colour travels as text: 10, 20, 30 becomes "#0a141e", and fontAndColourForBlocks()
    // expects the same colour back from the item.
    lumhost::setStyleString("msg_bubble_system_info_font_color", fontColour.name().toStdString());
    lumhost::setStyleString("msg_bubble_system_info_bg", writeSolid(images.path(), "box.png", box));
    lumhost::setStyleString("msg_bubble_system_icon_info", writeSolid(images.path(), "info.png", infoIcon));
    lumhost::setStyleString("msg_bubble_system_icon_warning", writeSolid(images.path(), "warning.png", warningIcon));
    lumhost::setStyleString("msg_bubble_system_icon_error", writeSolid(images.path(), "error.png", errorIcon));
}

// In the rows with two pieces the widths together exceed the line, so each piece gets a line with
// its own height: 200 + 100 > 259, and in the narrow row 120 - 12 - 29 = 79 with 50 + 50 > 79.
void TestSystemInfo::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QSize>>("pieces");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<QList<int>>("lineHeights");

    // Box 300 - 5 - 7 = 288 wide; lines 288 - 3 - 6 - 16 - 4 = 259.
    QTest::newRow("no blocks") << 300 << QList<QSize>() << 259 << QList<int>();
    QTest::newRow("one line") << 300 << QList<QSize>{QSize(100, 20)} << 259 << QList<int>{20};
    QTest::newRow("two lines") << 300 << QList<QSize>{QSize(200, 20), QSize(100, 25)} << 259 << QList<int>{20, 25};
    QTest::newRow("narrow") << 120 << QList<QSize>{QSize(50, 20), QSize(50, 10)} << 79 << QList<int>{20, 10};
}

void TestSystemInfo::layout()
{
    QFETCH(int, width);
    QFETCH(QList<QSize>, pieces);
    QFETCH(int, lineWidth);
    QFETCH(QList<int>, lineHeights);

    LumBubbleSystemInfo item(100, SeverityLevel::Info);
    auto block = FixedBlock::create(pieces);
    // The block is made in every row but added only when it has pieces, so the "no blocks" row
    // lays out a truly empty item.
    if (!pieces.isEmpty())
        item.addBlock(block);

    const int returned = item.layout(width);

    QCOMPARE(item.maxLineWidth(), lineWidth);
    if (!pieces.isEmpty()) {
        QCOMPARE(block->maxWidthSeen, lineWidth);
        QVERIFY(!block->isSelfSeen);
    }
    QList<int> heights;
    for (const LumBubbleLine* line : item.lineList())
        heights.append(line->height());
    QCOMPARE(heights, lineHeights);

    // The stretch is part of the box, not space below it. With one line of 20 the box is 2 + 20 +
    // 4 + 8 = 34 high and the item 9 + 34 + 11 = 54.
    const int boxHeight = bgMargin.top() + sumOf(lineHeights) + bgMargin.bottom() + bgStretch;
    QCOMPARE(item.boxSize(), QSize(width - textMargin.left() - textMargin.right(), boxHeight));
    const int expectedHeight = textMargin.top() + boxHeight + textMargin.bottom();
    QCOMPARE(returned, expectedHeight);
    QCOMPARE(item.height(), expectedHeight);
    // contentPoint() takes the origin (28, 11) off an item point. The second point shows that
    // distances from the origin are kept.
    QCOMPARE(item.contentPoint(contentOrigin), QPoint(0, 0));
    QCOMPARE(item.contentPoint(contentOrigin + QPoint(4, 6)), QPoint(4, 6));
}

void TestSystemInfo::fontAndColourForBlocks_data()
{
    QTest::addColumn<int>("textScale");
    QTest::newRow("scale 100") << 100;
    QTest::newRow("scale 150") << 150;
    QTest::newRow("scale 85") << 85;
}

// There is no layout() call here: adding the block must be enough to give it the font.
void TestSystemInfo::fontAndColourForBlocks()
{
    QFETCH(int, textScale);
    LumBubbleSystemInfo item(textScale, SeverityLevel::Warning);
    auto block = FixedBlock::create({QSize(10, 10)});
    item.addBlock(block);

    QVERIFY(block->fontSet);
    QCOMPARE(block->font, LumBubbleSystemInfoStyle::instance().font(textScale));
    // Integer division drops the fraction: scale 150 gives 1950 / 100 = 19 and scale 85 gives 1105
    // / 100 = 11.
    QCOMPARE(block->font.pixelSize(), fontPx * textScale / 100);
    QCOMPARE(item.textColor(), fontColour);
}

void TestSystemInfo::paintIcon_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QColor>("icon");

    QTest::newRow("info") << 0 << infoIcon;
    QTest::newRow("warning") << 1 << warningIcon;
    QTest::newRow("error") << 2 << errorIcon;
    // QColor() is invalid and equals none of the icon colours, so for levels outside 0 to 2
    // paintIcon() expects all three icons to be absent.
    QTest::newRow("level 3, no icon") << 3 << QColor();
    QTest::newRow("negative level, no icon") << -1 << QColor();
}

void TestSystemInfo::paintIcon()
{
    QFETCH(int, level);
    QFETCH(QColor, icon);

    LumBubbleSystemInfo item(100, static_cast<SeverityLevel>(level));
    auto block = FixedBlock::create({QSize(40, 20)});
    block->colour = ink;
    item.addBlock(block);
    item.layout(300);

    QImage image(300, item.height(), QImage::Format_ARGB32);
    image.fill(paper);
    {
        // The inner scope ends the painter before any pixel is read back.
        QPainter painter(&image);
        item.paint(&painter);
    }

    // For the 20 high line this is 288 by 34 at (5, 9). The icon and the ink lie inside it without
    // reaching its outermost pixels, so its extent stays whole.
    const QRect boxRect(textMargin.left(), textMargin.top(), item.boxSize().width(), item.boxSize().height());
    QCOMPARE(extentOf(image, box), boxRect);
    // The icon's top is measured from the box border, not from the content margin.
    const QRect iconRect(boxRect.left() + bgMargin.left(), boxRect.top() + bgBorder.top() + iconSink, iconSize,
                         iconSize);
    const QList<QColor> icons{infoIcon, warningIcon, errorIcon};
    // The expected icon is 16 by 16 at (8, 13), from 5 + 3 and 9 + 1 + 3; measured from the
    // content margin its top would be 14. Every other icon colour must not occur at all.
    for (const QColor& c : icons)
        QCOMPARE(extentOf(image, c), c == icon ? iconRect : QRect());
    QCOMPARE(extentOf(image, ink), QRect(contentOrigin, QSize(40, 20)));
}

void TestSystemInfo::paintRestoresTransform()
{
    // Two boxes stacked as the history stacks items: the second one must be
    // painted at its own top.
    LumBubbleSystemInfo first(100, SeverityLevel::Info);
    first.addBlock(FixedBlock::create({QSize(40, 20)}));
    LumBubbleSystemInfo second(100, SeverityLevel::Error);
    second.addBlock(FixedBlock::create({QSize(40, 20)}));
    const int h1 = first.layout(300);
    const int h2 = second.layout(300);

    QImage image(300, h1 + h2, QImage::Format_ARGB32);
    image.fill(paper);
    QPainter painter(&image);
    // The caller moves the painter relative to its current transform. An offset left behind by
    // first.paint() would add to h1 and push the second box away from its place.
    const QTransform entry = painter.transform();
    first.paint(&painter);
    QCOMPARE(painter.transform(), entry);
    painter.translate(0, h1);
    second.paint(&painter);
    painter.translate(0, -h1);
    QCOMPARE(painter.transform(), entry);
    painter.end();

    // Each item is 54 high, so the second icon starts at 54 + 9 + 1 + 3 = 67 and the first at 13.
    QCOMPARE(extentOf(image, errorIcon).top(), h1 + textMargin.top() + bgBorder.top() + iconSink);
    QCOMPARE(extentOf(image, infoIcon).top(), textMargin.top() + bgBorder.top() + iconSink);
}

// The point on the piece is (33, 16), which is (5, 5) in content coordinates. The last two rows
// leave the 40 by 20 piece at content x 65 and content y 25 but are still inside the box, so being
// in the box is not enough for a hit.
void TestSystemInfo::linkAt_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("kind");

    const QPoint onPiece = contentOrigin + QPoint(5, 5);
    QTest::newRow("on the piece") << onPiece << int(LumBubbleLink::LinkKind);
    QTest::newRow("icon column") << QPoint(textMargin.left() + bgMargin.left() + iconSize / 2, onPiece.y())
                                 << int(LumBubbleLink::NoneKind);
    QTest::newRow("between icon and text") << QPoint(contentOrigin.x() - 1, onPiece.y())
                                           << int(LumBubbleLink::NoneKind);
    QTest::newRow("left text margin") << QPoint(1, onPiece.y()) << int(LumBubbleLink::NoneKind);
    QTest::newRow("top margin") << QPoint(onPiece.x(), 1) << int(LumBubbleLink::NoneKind);
    QTest::newRow("right of the piece") << onPiece + QPoint(60, 0) << int(LumBubbleLink::NoneKind);
    QTest::newRow("below the lines") << onPiece + QPoint(0, 20) << int(LumBubbleLink::NoneKind);
}

void TestSystemInfo::linkAt()
{
    QFETCH(QPoint, point);
    QFETCH(int, kind);

    LumBubbleSystemInfo item(100, SeverityLevel::Info);
    item.addBlock(FixedBlock::create({QSize(40, 20)}, QStringLiteral("piece")));
    item.layout(300);

    const std::unique_ptr<LumBubbleLink> link = item.linkAt(point);
    // A miss is reported as a link of NoneKind, not as a null pointer, so callers can ask for the
    // type straight away.
    QVERIFY(link);
    QCOMPARE(link->type(), kind);
}

// The key decides the kind: with one, the link reports SystemInfoKind and the key; without one,
// LinkKind and its own text. Plain text has a kind of its own and an empty value.
void TestSystemInfo::linkKinds_data()
{
    QTest::addColumn<bool>("linkBlock");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");

    QTest::newRow("keyed link") << true << QStringLiteral("open-settings") << int(LumBubbleLink::SystemInfoKind)
                                << QStringLiteral("open-settings");
    QTest::newRow("link without key") << true << QString() << int(LumBubbleLink::LinkKind)
                                      << QStringLiteral("click here");
    QTest::newRow("plain text") << false << QString() << int(LumBubbleLink::TextKind) << QString();
}

void TestSystemInfo::linkKinds()
{
    QFETCH(bool, linkBlock);
    QFETCH(QString, key);
    QFETCH(int, kind);
    QFETCH(QString, value);

    const QString text = QStringLiteral("click here");
    LumBubbleSystemInfo item(100, SeverityLevel::Warning);
    if (linkBlock)
        item.addBlock(LumBubbleLinkBlock::create(text, key));
    else
        item.addBlock(LumBubbleTextBlock::create(text, item.textColor()));
    item.layout(300);

    // A point 3 right of and 5 below the content origin falls on the start of the text, whatever
    // the font's exact widths.
    const std::unique_ptr<LumBubbleLink> link = item.linkAt(contentOrigin + QPoint(3, 5));
    QCOMPARE(link->type(), kind);
    QCOMPARE(link->value(), value);
}

void TestSystemInfo::takesNoPartInSelection()
{
    LumBubbleSystemInfo item(100, SeverityLevel::Info);
    auto block = FixedBlock::create({QSize(40, 20)}, QStringLiteral("text"));
    item.addBlock(block);
    const int h = item.layout(300);

    std::vector<QRect> rects;
    item.clearSelection();
    // The drag runs from above the item to below it across its full width, and the word point lies
    // on the piece. A selection passed on to the block would therefore show in its recorded ranges
    // or word points.
    item.select(QPoint(0, -5), QPoint(300, h + 5), rects);
    item.selectWordAt(contentOrigin.x() + 5, contentOrigin.y() + 5);
    QVERIFY(rects.empty());
    QVERIFY(block->ranges.isEmpty());
    QVERIFY(block->wordPoints.isEmpty());

    QTextDocument document;
    QTextCursor cursor(&document);
    QVERIFY(!item.copySelection(cursor));
    QVERIFY(document.isEmpty());
}

void TestSystemInfo::notLaidOut()
{
    LumBubbleSystemInfo item(100, SeverityLevel::Info);
    // The type is compared as a bare number, so renumbering the types makes this fail. The height
    // stays 0 until layout() has run.
    QCOMPARE(item.type(), 4);
    QCOMPARE(item.height(), 0);
    // Without blocks the box is only its margins and stretch high.
    QCOMPARE(item.layout(300), textMargin.top() + bgMargin.top() + bgMargin.bottom() + bgStretch + textMargin.bottom());
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(TestSystemInfo)
#include "tst_systeminfo.moc"
