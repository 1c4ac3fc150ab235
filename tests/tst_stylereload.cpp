// Reading the style again: every style object takes the values the service
// answers now, and its cached fonts and metrics are built again in place, at
// the scale each was made for, so the references handed out earlier stay the
// same objects and see the new fonts. Without a reload nothing changes.

#include "LumBubbleControlBlock.h"
#include "LumBubbleControlPiece.h"
#include "LumBubbleEventStyle.h"
#include "LumBubbleFontCache.h"
#include "LumBubbleHintStyle.h"
#include "LumBubbleItemStyles.h"
#include "LumBubbleMessageStyle.h"
#include "LumBubbleSystemInfoStyle.h"
#include "LumBubbleTimeStyle.h"

#include "LumHostStyle.h"
#include "TestControl.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <climits>

namespace {

// The key constants serve twice: to change a setting, and inside the LumBubbleFontRule values the
// expected fonts are built from, so both sides name the same setting.
const char* const OtherSizeKey = "msg_bubble_other_font_size_px";
const char* const NameSizeKey = "msg_bubble_name_font_size_px";
const char* const TimeSizeKey = "msg_bubble_time_font_size_px";
const char* const TimeFamilyKey = "msg_bubble_time_font_family";
// Far enough apart to stay different after truncation: at 85 percent, 14 gives 11 and 19 gives 16.
constexpr int FirstPx = 14;
constexpr int SecondPx = 19;

// The control piece's highlight, painted onto white.
QColor controlHighlight(LumBubbleControlPiece& piece)
{
    QImage canvas(QSize(8, 8), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends the painting before the canvas is read.
        QPainter painter(&canvas);
        piece.drawSelection(&painter, QRect(0, 0, 8, 8));
    }
    // A pixel from the middle, so a border or a softened edge would not decide the result.
    return canvas.pixelColor(4, 4);
}

} // namespace

// The style objects live as long as the process and are shared by the tests here, so a test that
// changes a setting relies on cleanup() to undo it.
class tst_StyleReload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void valuesAreReadAgain();
    void fontsAreBuiltAgainInPlace_data();
    void fontsAreBuiltAgainInPlace();
    void metricsFollowTheirFonts();
    void withoutReloadNothingChanges();
    void controlHighlightIsReadAgain();
};

// QtTest runs this after every test function and every data row, also after a failed one. The
// theme has to be reset before the reload; in the other order the style objects would read the
// test's values once more and carry them into the next test.
void tst_StyleReload::cleanup()
{
    lumhost::resetStyleTheme();
    LumBubbleItemStyles::reload();
}

void tst_StyleReload::valuesAreReadAgain()
{
    LumBubbleMessageStyle& message = LumBubbleMessageStyle::instance();
    LumBubbleSystemInfoStyle& info = LumBubbleSystemInfoStyle::instance();
    LumBubbleEventStyle& event = LumBubbleEventStyle::instance();
    LumBubbleHintStyle& hint = LumBubbleHintStyle::instance();
    LumBubbleTimeStyle& time = LumBubbleTimeStyle::instance();
    // Kept as a number, because the reload replaces the image inside the same object and nothing
    // of the old one would be left to compare with.
    const qint64 lightBubble = message.bgOther.cacheKey();

    QVERIFY(lumhost::loadBuiltinTheme(QStringLiteral("dark")));
    // Set after the theme is loaded, so that these values lie on top of it, and before the reload
    // that reads them.
    lumhost::setStyleInt("msg_bubble_max_width", 611);
    lumhost::setStyleRect("msg_bubble_padding", 1, 2, 3, 4);
    lumhost::setStyleInt("msg_bubble_system_info_icon_size", 23);
    LumBubbleItemStyles::reload();

    // The same objects, with the values the service answers now.
    QCOMPARE(&LumBubbleMessageStyle::instance(), &message);
    QCOMPARE(message.maxWidth, 611);
    QCOMPARE(message.padding, QMargins(1, 2, 3, 4));
    // The expected colours are asked from the service instead of written out, so the test holds
    // whatever colours the theme contains.
    QCOMPARE(message.otherFontColor, QColor(QString::fromUtf8(getStyleString("msg_bubble_other_font_color").c_str())));
    QCOMPARE(message.otherLinkColor, QColor(QString::fromUtf8(getStyleString("color_link_blue").c_str())));
    // Checked before the key, since a null image has a different key too and would pass the next
    // line.
    QVERIFY(!message.bgOther.isNull());
    QVERIFY(message.bgOther.cacheKey() != lightBubble);
    QCOMPARE(info.iconSize, 23);
    QCOMPARE(info.fontColor, QColor(QString::fromUtf8(getStyleString("msg_bubble_system_info_font_color").c_str())));
    QCOMPARE(event.fontColor, QColor(QString::fromUtf8(getStyleString("msg_bubble_event_font_color").c_str())));
    QCOMPARE(hint.fontColor, QColor(QString::fromUtf8(getStyleString("msg_bubble_hint_font_color").c_str())));
    QCOMPARE(time.timeFontColor, QColor(QString::fromUtf8(getStyleString("msg_bubble_time_font_color").c_str())));
}

void tst_StyleReload::fontsAreBuiltAgainInPlace_data()
{
    QTest::addColumn<int>("textScale");
    QTest::newRow("nominal") << 100;
    QTest::newRow("enlarged") << 150;
    QTest::newRow("reduced, truncated") << 85;
    // Beyond what the message cache's key keeps of a scale.
    QTest::newRow("scale past 16 bits") << 70000;
    // 19 * -50 / 100 is negative, so this row skips the pixel size checks at the end of the test
    // and only compares with a freshly built font.
    QTest::newRow("negative scale") << -50;
}

void tst_StyleReload::fontsAreBuiltAgainInPlace()
{
    QFETCH(int, textScale);
    lumhost::setStyleInt(OtherSizeKey, FirstPx);
    lumhost::setStyleInt(NameSizeKey, FirstPx);
    lumhost::setStyleInt(TimeSizeKey, FirstPx);
    LumBubbleItemStyles::reload();
    // References on purpose: the test looks at their addresses and at what they hold after the
    // reload. Asking here also creates the cache entries that the reload has to rebuild.
    QFont& other = LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Other, textScale);
    QFont& name = LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Name, textScale);
    QFont& time = LumBubbleTimeStyle::instance().font(textScale);
    // A copy, because the font behind the reference changes with the reload.
    const int firstOther = other.pixelSize();

    lumhost::setStyleInt(OtherSizeKey, SecondPx);
    // Three different sizes, 19, 20 and 21 at scale 100, so that a font rebuilt from another
    // kind's setting shows up.
    lumhost::setStyleInt(NameSizeKey, SecondPx + 1);
    lumhost::setStyleInt(TimeSizeKey, SecondPx + 2);
    lumhost::setStyleString(TimeFamilyKey, "DejaVu Serif");
    LumBubbleItemStyles::reload();

    // The same references, as a font built now at that scale would be.
    QCOMPARE(&LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Other, textScale), &other);
    QCOMPARE(&LumBubbleTimeStyle::instance().font(textScale), &time);
    // The message font has no key in the first place and keeps the application's family; the time
    // font names its family key there and takes that family.
    const LumBubbleFontRule otherRule = {nullptr, "msg_bubble_other_font_family", OtherSizeKey};
    const LumBubbleFontRule nameRule = {nullptr, nullptr, NameSizeKey};
    const LumBubbleFontRule timeRule = {TimeFamilyKey, TimeFamilyKey, TimeSizeKey};
    QCOMPARE(other, LumBubbleFontCache::build(otherRule, textScale));
    QCOMPARE(name, LumBubbleFontCache::build(nameRule, textScale));
    QCOMPARE(time, LumBubbleFontCache::build(timeRule, textScale));
    QCOMPARE(time.family(), QStringLiteral("DejaVu Serif"));
    // Qt refuses a pixel size of zero or less, so only a positive result can be read back from the
    // font.
    if (LumBubbleFontCache::scaledPixelSize(SecondPx, textScale) > 0) {
        QCOMPARE(other.pixelSize(), LumBubbleFontCache::scaledPixelSize(SecondPx, textScale));
        QVERIFY(other.pixelSize() != firstOther);
    }
}

void tst_StyleReload::metricsFollowTheirFonts()
{
    constexpr int Scale = 125;
    lumhost::setStyleInt(NameSizeKey, FirstPx);
    LumBubbleItemStyles::reload();
    // QFontMetrics keeps the state of the font it was made from and does not follow later changes,
    // so rebuilding the font alone would leave this object with the old heights.
    QFontMetrics& metrics = LumBubbleMessageStyle::instance().metrics(LumBubbleMessageStyle::Name, Scale);
    const int firstHeight = metrics.height();

    // From 14 to 38 pixels, at scale 125 from 17 to 47: a step large enough that the height must
    // grow.
    lumhost::setStyleInt(NameSizeKey, SecondPx * 2);
    LumBubbleItemStyles::reload();
    QCOMPARE(&LumBubbleMessageStyle::instance().metrics(LumBubbleMessageStyle::Name, Scale), &metrics);
    const QFontMetrics expected(LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Name, Scale));
    QCOMPARE(metrics.height(), expected.height());
    QCOMPARE(metrics.ascent(), expected.ascent());
    QVERIFY(metrics.height() > firstHeight);
}

void tst_StyleReload::withoutReloadNothingChanges()
{
    LumBubbleMessageStyle& message = LumBubbleMessageStyle::instance();
    const int maxWidth = message.maxWidth;
    // This creates the entry for scale 100 before the setting changes. A scale asked for the first
    // time afterwards would be built from the new size.
    const int px = message.font(LumBubbleMessageStyle::Other, 100).pixelSize();
    lumhost::setStyleInt("msg_bubble_max_width", maxWidth + 1);
    lumhost::setStyleInt(OtherSizeKey, px + 3);
    QVERIFY(lumhost::loadBuiltinTheme(QStringLiteral("dark")));
    // Set again because the theme just loaded may bring its own width; the service's answer now
    // surely differs from the value the style object holds.
    lumhost::setStyleInt("msg_bubble_max_width", maxWidth + 1);
    QCOMPARE(message.maxWidth, maxWidth);
    QCOMPARE(message.font(LumBubbleMessageStyle::Other, 100).pixelSize(), px);
}

void tst_StyleReload::controlHighlightIsReadAgain()
{
    const QColor first(0, 0, 255);
    const QColor second(0, 160, 0);
    lumhost::setStyleString("msg_bubble_selection_color", first.name().toStdString());
    LumBubbleItemStyles::reload();
    // Declared before the piece, so it is destroyed after the piece that works on it.
    lumtest::TestControl control(QSizeF(8, 8));
    LumBubbleControlPiece piece(QRect(0, 0, 8, 8), LumBubbleControlBlock::create(&control));
    QCOMPARE(controlHighlight(piece), first);

    // Kept for the process: seen only once the style is read again.
    lumhost::setStyleString("msg_bubble_selection_color", second.name().toStdString());
    QCOMPARE(controlHighlight(piece), first);
    LumBubbleItemStyles::reload();
    QCOMPARE(controlHighlight(piece), second);
}

// Fonts and pixmaps need an application object, which this macro creates before the tests run. The
// moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_StyleReload)
#include "tst_stylereload.moc"
