// The system information box with every margin, the stretch and the sink at
// 0: the lines get the width less the icon column, the box the whole width,
// and the item is exactly as high as its lines.

#include "FixedBlock.h"
#include "LumBubbleLine.h"
#include "LumBubbleSystemInfo.h"
#include "LumBubbleSystemInfoStyle.h"
#include "LumHostStyle.h"
#include "MessageText.h"

#include <QtTest>

namespace {

// The icon column takes 16 + 4 = 20 pixels off the width; with all margins at 0 nothing else does.
constexpr int iconSize = 16;
constexpr int iconTextSpace = 4;
constexpr int fontPx = 14;

} // namespace

class TestSystemInfoBare : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void widths_data();
    void widths();
    void longTextWraps();
};

// Only layout is tested here, nothing is painted, so neither pictures nor a font colour are set.
void TestSystemInfoBare::initTestCase()
{
    for (const char* key : {"msg_bubble_system_info_text_margin", "msg_bubble_system_info_bg_margin",
                            "msg_bubble_system_info_bg_border"})
        lumhost::setStyleRect(key, 0, 0, 0, 0);
    lumhost::setStyleInt("msg_bubble_system_info_bg_stretch", 0);
    lumhost::setStyleInt("msg_bubble_system_info_icon_sink", 0);
    lumhost::setStyleInt("msg_bubble_system_info_icon_size", iconSize);
    lumhost::setStyleInt("msg_bubble_system_info_icon_text_space", iconTextSpace);
    lumhost::setStyleInt("msg_bubble_system_info_font_size_px", fontPx);
}

// Expected line widths are 300 - 20 = 280 and 21 - 20 = 1, the smallest width that leaves the text
// any room.
void TestSystemInfoBare::widths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lineWidth");

    QTest::newRow("300") << 300 << 280;
    QTest::newRow("21, one pixel for the text") << 21 << 1;
}

void TestSystemInfoBare::widths()
{
    QFETCH(int, width);
    QFETCH(int, lineWidth);

    LumBubbleSystemInfo item(100, SeverityLevel::Info);
    // Both pieces are one pixel wide, so each still fits a line in the 21 pixel row.
    auto block = FixedBlock::create({QSize(1, 12), QSize(1, 9)});
    item.addBlock(block);
    const int h = item.layout(width);

    QCOMPARE(block->maxWidthSeen, lineWidth);
    QCOMPARE(item.maxLineWidth(), lineWidth);
    // The height is summed from the item's own lines, so the check holds whether the two pieces
    // share a line or not.
    int total = 0;
    for (const LumBubbleLine* line : item.lineList())
        total += line->height();
    QCOMPARE(item.boxSize(), QSize(width, total));
    QCOMPARE(h, total);
    QCOMPARE(item.height(), total);
}

void TestSystemInfoBare::longTextWraps()
{
    LumBubbleSystemInfo item(100, SeverityLevel::Error);
    const QString text = QStringLiteral("The connection to the server was lost. Messages you send now are kept "
                                        "and go out as soon as the connection is back.");
    lumtest::appendText(item, text);
    const int h = item.layout(300);

    // This is the font the item uses at scale 100, so the next check proves that the text cannot
    // fit into one line of 280.
    const QFontMetrics metrics(LumBubbleSystemInfoStyle::instance().font(100));
    QVERIFY(metrics.horizontalAdvance(text) > 280);
    QVERIFY(item.lineList().size() > 1);
    int total = 0;
    for (const LumBubbleLine* line : item.lineList()) {
        // Unlike the text block tests, which allow a few pixels past the limit, this text has to
        // stay within the line width.
        QVERIFY2(line->width() <= 280, qPrintable(QString::number(line->width())));
        // A line lower than the font's ascent would cut off its glyphs.
        QVERIFY(line->height() >= metrics.ascent());
        total += line->height();
    }
    QCOMPARE(item.boxSize(), QSize(300, total));
    QCOMPARE(h, total);
}

QTEST_MAIN(TestSystemInfoBare)
#include "tst_systeminfo_bare.moc"
