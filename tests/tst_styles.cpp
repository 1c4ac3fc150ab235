// The style objects: values read once from the host's style, font caches per
// kind and text scale, and the font building rules.

#include "LumBubbleEventStyle.h"
#include "LumBubbleHintStyle.h"
#include "LumBubbleMessageStyle.h"
#include "LumBubbleSystemInfoStyle.h"
#include "LumBubbleTimeStyle.h"

#include "LumHostStyle.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Pixel sizes that tell the font kinds apart.
constexpr int NamePx = 11;
constexpr int SelfPx = 13;
constexpr int OtherPx = 17;
constexpr int TimePx = 9;
constexpr int EventPx = 10;
constexpr int HintPx = 12;
constexpr int SystemInfoPx = 15;

// QFont::family() returns the name that was asked for, so the family checks do not depend on these
// fonts being installed.
const char* const TimeFamily = "DejaVu Serif";
const char* const EventFamily = "DejaVu Sans Mono";
const char* const HintFamily = "DejaVu Sans";

// Not square, so that swapped sides would be noticed.
const QSize ImageSize(7, 5);

// Takes apart the key of the message style's maps, which is (kind << 16) | scale. For example (1
// << 16) | 300 is 65836, which gives back kind 1 here and 300 from keyScale().
int keyKind(int key)
{
    return key >> 16;
}

// Only the low 16 bits belong to the scale, so this gives the scale back for 0 to 65535; the
// scales looked up in these tests are far below that.
int keyScale(int key)
{
    return key & 0xFFFF;
}

using FontGetter = std::function<QFont&(int textScale)>;

// Turns the name in a data row into a call on the matching style object. The object is fetched
// when the getter is called, not here. The lambdas spell out QFont& as their result, since a
// deduced type would be a copy instead of the cached font.
FontGetter fontGetter(const QString& which)
{
    if (which == "message name")
        return [](int s) -> QFont& { return LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Name, s); };
    if (which == "message self")
        return [](int s) -> QFont& { return LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Self, s); };
    if (which == "message other")
        return [](int s) -> QFont& { return LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Other, s); };
    if (which == "time")
        return [](int s) -> QFont& { return LumBubbleTimeStyle::instance().font(s); };
    if (which == "event")
        return [](int s) -> QFont& { return LumBubbleEventStyle::instance().font(s); };
    if (which == "hint")
        return [](int s) -> QFont& { return LumBubbleHintStyle::instance().font(s); };
    // Any name not matched above ends here, so a new kind needs its own branch before this line.
    return [](int s) -> QFont& { return LumBubbleSystemInfoStyle::instance().font(s); };
}

} // namespace

// The tests share style objects that read their plain values once and cache a font per scale. So
// the settings must be in place before the first instance() call, a test that wants a font built
// anew must use a scale no other test has asked for, and a changed font setting has to be put
// back.
class TestStyles : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the other tests, and skips them if it fails.
    void initTestCase();

    void readsMessageValues();
    void readsTimeValues();
    void readsBoxedItemValues_data();
    void readsBoxedItemValues();
    void readsSystemInfoValues();
    void laterStyleChangesAreNotSeen();

    void fontFamilyAndSize_data();
    void fontFamilyAndSize();
    void scaledPixelSize_data();
    void scaledPixelSize();
    void nonPositivePixelSizeKeepsDefaultSize();
    void substitutionList_data();
    void substitutionList();

    void messageCacheHoldsOneEntryPerKindAndScale();
    void referencesSurviveGrowth();
    void unknownKindIsOther_data();
    void unknownKindIsOther();
    void metricsFollowTheirFont();

private:
    // Removed together with the image when the test object is destroyed, so the path stays good
    // for as long as the tests run.
    QTemporaryDir dir;
    QString imagePath;
};

void TestStyles::initTestCase()
{
    QVERIFY(dir.isValid());
    // A non-ASCII name checks that image paths are taken as UTF-8.
    imagePath = dir.filePath(QString::fromUtf8("bl\xC3\xA4schen.png"));
    // A real file on disk, because the style is given a path and loads the image itself.
    QImage image(ImageSize, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(imagePath));
    const std::string image8 = imagePath.toUtf8().toStdString();
    // No file of this name is written; the backgrounds set to it show what a failed load leaves
    // behind.
    const std::string missing = dir.filePath("missing.png").toUtf8().toStdString();

    // The four sides of most rectangles differ, so that sides read in the wrong order are caught.
    lumhost::setStyleInt("msg_bubble_max_width", 321);
    lumhost::setStyleInt("msg_bubble_whole_margin_top", 4);
    lumhost::setStyleInt("msg_bubble_whole_margin_bottom", 5);
    lumhost::setStyleRect("msg_bubble_bg_border", 1, 2, 3, 4);
    lumhost::setStyleSize("msg_bubble_min_size", 30, 40);
    lumhost::setStyleRect("msg_bubble_margin", 5, 6, 7, 8);
    lumhost::setStyleRect("msg_bubble_padding", 9, 10, 11, 12);
    lumhost::setStyleInt("msg_bubble_avatar_width", 36);
    lumhost::setStyleInt("msg_bubble_avatar_margin", 3);
    lumhost::setStyleInt("msg_bubble_arrow_width", 6);
    lumhost::setStyleString("msg_bubble_self_font_color", "#102030");
    lumhost::setStyleString("msg_bubble_bg_self", image8);
    lumhost::setStyleString("color_light_blue", "#40a0ff");
    lumhost::setStyleString("msg_bubble_other_font_color", "black");
    lumhost::setStyleString("msg_bubble_bg_other", missing);
    lumhost::setStyleString("color_link_blue", "#0000ee");
    // Not a colour Qt knows; the name colour is expected to come out invalid instead of being
    // replaced by a default.
    lumhost::setStyleString("msg_bubble_name_font_color", "no such colour");
    lumhost::setStyleInt("msg_bubble_name_text_margin", 44);

    // The message style and the time style both take their margin from this key, so a different
    // value here would change the expectation in readsMessageValues() as well.
    lumhost::setStyleRect("msg_bubble_margin", 5, 6, 7, 8);
    lumhost::setStyleString("msg_bubble_time_font_color", "#808080");

    lumhost::setStyleString("msg_bubble_event_font_color", "#010203");
    lumhost::setStyleString("msg_bubble_event_bg", image8);
    lumhost::setStyleRect("msg_bubble_event_text_margin", 1, 1, 2, 2);
    lumhost::setStyleRect("msg_bubble_event_bg_border", 3, 3, 4, 4);
    lumhost::setStyleRect("msg_bubble_event_bg_margin", 5, 5, 6, 6);
    lumhost::setStyleString("msg_bubble_hint_font_color", "#040506");
    lumhost::setStyleString("msg_bubble_hint_bg", missing);
    lumhost::setStyleRect("msg_bubble_hint_text_margin", 7, 8, 9, 10);
    lumhost::setStyleRect("msg_bubble_hint_bg_border", 11, 12, 13, 14);
    lumhost::setStyleRect("msg_bubble_hint_bg_margin", 15, 16, 17, 18);

    lumhost::setStyleString("msg_bubble_system_info_font_color", "#aabbcc");
    lumhost::setStyleString("msg_bubble_system_info_bg", image8);
    lumhost::setStyleRect("msg_bubble_system_info_text_margin", 1, 2, 3, 4);
    lumhost::setStyleRect("msg_bubble_system_info_bg_border", 2, 3, 4, 5);
    lumhost::setStyleRect("msg_bubble_system_info_bg_margin", 3, 4, 5, 6);
    lumhost::setStyleInt("msg_bubble_system_info_bg_stretch", 7);
    lumhost::setStyleInt("msg_bubble_system_info_icon_sink", 2);
    lumhost::setStyleInt("msg_bubble_system_info_icon_size", 16);
    lumhost::setStyleInt("msg_bubble_system_info_icon_text_space", 5);

    // Font sizes are read when a font is built, not when the style object is created, which is why
    // later tests can change them and still see an effect.
    lumhost::setStyleInt("msg_bubble_name_font_size_px", NamePx);
    lumhost::setStyleInt("msg_bubble_self_font_size_px", SelfPx);
    lumhost::setStyleInt("msg_bubble_other_font_size_px", OtherPx);
    lumhost::setStyleInt("msg_bubble_time_font_size_px", TimePx);
    lumhost::setStyleInt("msg_bubble_event_font_size_px", EventPx);
    lumhost::setStyleInt("msg_bubble_hint_font_size_px", HintPx);
    lumhost::setStyleInt("msg_bubble_system_info_font_size_px", SystemInfoPx);
    // The self and other fonts are expected to keep the application's family even though one is
    // set here; fontFamilyAndSize() would notice if it were applied.
    lumhost::setStyleString("msg_bubble_self_font_family", "DejaVu Serif");
    lumhost::setStyleString("msg_bubble_other_font_family", "DejaVu Serif");
    lumhost::setStyleString("msg_bubble_time_font_family", TimeFamily);
    lumhost::setStyleString("msg_bubble_event_font_family", EventFamily);
    lumhost::setStyleString("msg_bubble_hint_font_family", HintFamily);
    // Empty, so that building a font adds no substitutes until substitutionList() sets a list of
    // its own.
    lumhost::setStyleString("global_font_substitution", "");
}

void TestStyles::readsMessageValues()
{
    const LumBubbleMessageStyle& s = LumBubbleMessageStyle::instance();
    QCOMPARE(s.maxWidth, 321);
    QCOMPARE(s.wholeMarginTop, 4);
    QCOMPARE(s.wholeMarginBottom, 5);
    // Four-sided values are amounts, not corners.
    QCOMPARE(s.bgBorder, QMargins(1, 2, 3, 4));
    QCOMPARE(s.minSize, QSize(30, 40));
    QCOMPARE(s.margin, QMargins(5, 6, 7, 8));
    QCOMPARE(s.padding, QMargins(9, 10, 11, 12));
    QCOMPARE(s.avatarWidth, 36);
    QCOMPARE(s.avatarMargin, 3);
    QCOMPARE(s.arrowWidth, 6);
    QCOMPARE(s.selfFontColor, QColor(0x10, 0x20, 0x30));
    QCOMPARE(s.bgSelf.size(), ImageSize);
    QCOMPARE(s.selfLinkColor, QColor(0x40, 0xa0, 0xff));
    QCOMPARE(s.otherFontColor, QColor(Qt::black));
    // The path names a file that does not exist: the style object is still created, with a null
    // image.
    QVERIFY(s.bgOther.isNull());
    QCOMPARE(s.otherLinkColor, QColor(0, 0, 0xee));
    // Used as it comes, even when Qt cannot read it.
    QVERIFY(!s.nameFontColor.isValid());
    QCOMPARE(s.nameTextMargin, 44);
}

void TestStyles::readsTimeValues()
{
    const LumBubbleTimeStyle& s = LumBubbleTimeStyle::instance();
    QCOMPARE(s.margin, QMargins(5, 6, 7, 8));
    QCOMPARE(s.timeFontColor, QColor(0x80, 0x80, 0x80));
}

// Margins travel as rectangles made from two corner points, because right() and bottom() then
// return the numbers as given. With QRect(3, 3, 4, 4) the last two would be width and height, and
// right() would be 3 + 4 - 1 = 6.
void TestStyles::readsBoxedItemValues_data()
{
    QTest::addColumn<bool>("hint");
    QTest::addColumn<QColor>("fontColor");
    QTest::addColumn<QSize>("bgSize");
    QTest::addColumn<QRect>("textMargin"); // margins as (left, top, right, bottom)
    QTest::addColumn<QRect>("bgBorder");
    QTest::addColumn<QRect>("bgMargin");

    QTest::newRow("event") << false << QColor(1, 2, 3) << ImageSize << QRect(QPoint(1, 1), QPoint(2, 2))
                           << QRect(QPoint(3, 3), QPoint(4, 4)) << QRect(QPoint(5, 5), QPoint(6, 6));
    // The default QSize() is -1 by -1 and counts as empty, which the test takes to mean that no
    // image is expected.
    QTest::newRow("hint, image missing") << true << QColor(4, 5, 6) << QSize() << QRect(QPoint(7, 8), QPoint(9, 10))
                                         << QRect(QPoint(11, 12), QPoint(13, 14))
                                         << QRect(QPoint(15, 16), QPoint(17, 18));
}

void TestStyles::readsBoxedItemValues()
{
    QFETCH(bool, hint);
    QFETCH(QColor, fontColor);
    QFETCH(QSize, bgSize);
    QFETCH(QRect, textMargin);
    QFETCH(QRect, bgBorder);
    QFETCH(QRect, bgMargin);

    auto margins = [](const QRect& r) { return QMargins(r.left(), r.top(), r.right(), r.bottom()); };
    // A generic lambda, so the same checks serve both style types, which use the same member
    // names. A failing QCOMPARE leaves only the lambda, not the test function, so nothing that
    // relies on the checks may follow the call.
    auto check = [&](const auto& s) {
        QCOMPARE(s.fontColor, fontColor);
        // Compares two truth values: the image has to be missing exactly when no size is expected.
        QCOMPARE(s.bg.isNull(), bgSize.isEmpty());
        if (!bgSize.isEmpty())
            QCOMPARE(s.bg.size(), bgSize);
        QCOMPARE(s.textMargin, margins(textMargin));
        QCOMPARE(s.bgBorder, margins(bgBorder));
        QCOMPARE(s.bgMargin, margins(bgMargin));
    };
    if (hint)
        check(LumBubbleHintStyle::instance());
    else
        check(LumBubbleEventStyle::instance());
}

void TestStyles::readsSystemInfoValues()
{
    const LumBubbleSystemInfoStyle& s = LumBubbleSystemInfoStyle::instance();
    QCOMPARE(s.fontColor, QColor(0xaa, 0xbb, 0xcc));
    // The image's own size, from a path with a non-ASCII letter in it.
    QCOMPARE(s.bg.size(), ImageSize);
    QCOMPARE(s.textMargin, QMargins(1, 2, 3, 4));
    QCOMPARE(s.bgBorder, QMargins(2, 3, 4, 5));
    QCOMPARE(s.bgMargin, QMargins(3, 4, 5, 6));
    QCOMPARE(s.bgStretch, 7);
    QCOMPARE(s.iconSink, 2);
    QCOMPARE(s.iconSize, 16);
    QCOMPARE(s.iconTextSpace, 5);
}

// Covers the plain values only. They are copied when the object is created, so the new settings
// can stay as they are without disturbing later tests; font settings behave differently and are
// put back by the tests that change them.
void TestStyles::laterStyleChangesAreNotSeen()
{
    // Makes sure both objects have read their values before the settings change, also when this
    // test is run on its own.
    LumBubbleMessageStyle::instance();
    LumBubbleSystemInfoStyle::instance();
    lumhost::setStyleInt("msg_bubble_max_width", 999);
    lumhost::setStyleRect("msg_bubble_padding", 0, 0, 0, 0);
    lumhost::setStyleString("color_link_blue", "#ffffff");
    lumhost::setStyleInt("msg_bubble_system_info_icon_size", 99);

    QCOMPARE(LumBubbleMessageStyle::instance().maxWidth, 321);
    QCOMPARE(LumBubbleMessageStyle::instance().padding, QMargins(9, 10, 11, 12));
    QCOMPARE(LumBubbleMessageStyle::instance().otherLinkColor, QColor(0, 0, 0xee));
    QCOMPARE(LumBubbleSystemInfoStyle::instance().iconSize, 16);
}

void TestStyles::fontFamilyAndSize_data()
{
    // The texts in this column have to match the names fontGetter() compares with.
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("family"); // empty: the application's family
    QTest::addColumn<int>("px");

    QTest::newRow("message name") << "message name" << QString() << NamePx;
    QTest::newRow("message self keeps the default family") << "message self" << QString() << SelfPx;
    QTest::newRow("message other keeps the default family") << "message other" << QString() << OtherPx;
    QTest::newRow("time") << "time" << TimeFamily << TimePx;
    QTest::newRow("event") << "event" << EventFamily << EventPx;
    QTest::newRow("hint") << "hint" << HintFamily << HintPx;
    QTest::newRow("system info") << "system info" << QString() << SystemInfoPx;
}

void TestStyles::fontFamilyAndSize()
{
    QFETCH(QString, which);
    QFETCH(QString, family);
    QFETCH(int, px);

    // Scale 100 leaves the size as set: 17 * 100 / 100 is 17.
    const QFont& font = fontGetter(which)(100);
    // An empty family in the row stands for whatever the application's default font has, which
    // differs between systems.
    QCOMPARE(font.family(), family.isEmpty() ? QFont().family() : family);
    QCOMPARE(font.pixelSize(), px);
}

void TestStyles::scaledPixelSize_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("expected");

    // Every row uses a scale of its own, so that the font is built anew.
    QTest::newRow("14 at 150") << "system info" << 14 << 150 << 21;
    // 14 * 85 is 1190, and 1190 / 100 drops the rest and gives 11, where rounding would give 12.
    QTest::newRow("14 at 85 truncates") << "system info" << 14 << 85 << 11;
    // 15 * 133 / 100 is 19.95, the clearest case: still 19, not 20.
    QTest::newRow("15 at 133 truncates") << "system info" << 15 << 133 << 19;
    // 14 * 175 / 100 is 24.5 and becomes 24.
    QTest::newRow("hint 14 at 175") << "hint" << 14 << 175 << 24;
    QTest::newRow("message self 14 at 150") << "message self" << 14 << 150 << 21;
}

void TestStyles::scaledPixelSize()
{
    QFETCH(QString, which);
    QFETCH(int, px);
    QFETCH(int, scale);
    QFETCH(int, expected);

    // All three sizes are set, so the row's name need not be turned into a key; only the font
    // asked for below is built from them.
    lumhost::setStyleInt("msg_bubble_system_info_font_size_px", px);
    lumhost::setStyleInt("msg_bubble_hint_font_size_px", px);
    lumhost::setStyleInt("msg_bubble_self_font_size_px", px);
    // The size is copied out and the settings are restored before the comparison, because a
    // failing QCOMPARE returns at once and would leave the changed sizes to the tests that follow.
    const int size = fontGetter(which)(scale).pixelSize();
    lumhost::setStyleInt("msg_bubble_system_info_font_size_px", SystemInfoPx);
    lumhost::setStyleInt("msg_bubble_hint_font_size_px", HintPx);
    lumhost::setStyleInt("msg_bubble_self_font_size_px", SelfPx);
    QCOMPARE(size, expected);
}

void TestStyles::nonPositivePixelSizeKeepsDefaultSize()
{
    // 14 * 5 / 100 is 0: Qt refuses it and the default size stays.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setPixelSize"));
    lumhost::setStyleInt("msg_bubble_system_info_font_size_px", 14);
    const QFont& font = LumBubbleSystemInfoStyle::instance().font(5);
    lumhost::setStyleInt("msg_bubble_system_info_font_size_px", SystemInfoPx);
    // A font has its size in pixels or in points, and the unit not used reads as -1. Comparing
    // both covers either kind of default font.
    QCOMPARE(font.pixelSize(), QFont().pixelSize());
    QCOMPARE(font.pointSizeF(), QFont().pointSizeF());
}

// QFont keeps one substitution table for the whole process, so each row has a family name of its
// own, and a scale of its own to make sure the font is really built.
void TestStyles::substitutionList_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("substitution");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty parts before, between, after") << "message self" << 201 << "lumfam one" << ",alpha,,beta,"
                                                         << QStringList{"alpha", "beta"};
    QTest::newRow("single name") << "message other" << 202 << "lumfam two" << "gamma" << QStringList{"gamma"};
    // The list is split at the commas alone; blanks around a name stay part of it.
    QTest::newRow("no trimming") << "time" << 203 << "lumfam three" << " delta , epsilon"
                                 << QStringList{" delta ", " epsilon"};
    // Nothing but empty parts, so no substitute may be added.
    QTest::newRow("only commas") << "event" << 204 << "lumfam four" << ",,," << QStringList();
    QTest::newRow("hint") << "hint" << 205 << "lumfam five" << "zeta,eta" << QStringList{"zeta", "eta"};
}

void TestStyles::substitutionList()
{
    QFETCH(QString, which);
    QFETCH(int, scale);
    QFETCH(QString, family);
    QFETCH(QString, substitution);
    QFETCH(QStringList, expected);

    const std::string family8 = family.toStdString();
    // Every family key gets the row's family, so the test need not know which key belongs to the
    // kind asked for.
    for (const char* key : {"msg_bubble_self_font_family", "msg_bubble_other_font_family",
                            "msg_bubble_time_font_family", "msg_bubble_event_font_family",
                            "msg_bubble_hint_font_family"})
        lumhost::setStyleString(key, family8);
    lumhost::setStyleString("global_font_substitution", substitution.toStdString());
    // Starting from an empty list proves that the names found later come from the call below.
    QVERIFY(QFont::substitutes(family).isEmpty());

    // The font itself is not needed; building it is what fills the substitution table. A cached
    // font would add nothing.
    fontGetter(which)(scale);

    // Restored before the comparison, so that a failing row does not leave its family and list to
    // the next ones.
    lumhost::setStyleString("global_font_substitution", "");
    lumhost::setStyleString("msg_bubble_self_font_family", "DejaVu Serif");
    lumhost::setStyleString("msg_bubble_other_font_family", "DejaVu Serif");
    lumhost::setStyleString("msg_bubble_time_font_family", TimeFamily);
    lumhost::setStyleString("msg_bubble_event_font_family", EventFamily);
    lumhost::setStyleString("msg_bubble_hint_font_family", HintFamily);
    QCOMPARE(QFont::substitutes(family), expected);
}

void TestStyles::messageCacheHoldsOneEntryPerKindAndScale()
{
    LumBubbleMessageStyle& s = LumBubbleMessageStyle::instance();
    // Scales of this test only.
    const int scales[] = {300, 300, 325, 300};
    for (int scale : scales) {
        s.font(LumBubbleMessageStyle::Self, scale);
        // Name is asked for its metrics only, yet it must have font entries too, since metrics()
        // gets its font through the same cache.
        s.metrics(LumBubbleMessageStyle::Name, scale);
    }

    int selfEntries = 0;
    int nameEntries = 0;
    for (const auto& entry : s.fonts) {
        const int scale = keyScale(entry.first);
        // Other tests leave their entries in the shared cache, so only the two scales used here
        // are counted.
        if (scale != 300 && scale != 325)
            continue;
        if (keyKind(entry.first) == LumBubbleMessageStyle::Self)
            ++selfEntries;
        else if (keyKind(entry.first) == LumBubbleMessageStyle::Name)
            ++nameEntries;
        else
            QFAIL("a kind that was not asked for got an entry");
    }
    QCOMPARE(selfEntries, 2);
    QCOMPARE(nameEntries, 2);
    // The maps are asked with a key put together by hand, which ties this test to the key's
    // layout.
    QCOMPARE(s.fontMetrics.count((LumBubbleMessageStyle::Name << 16) | 300), size_t(1));
    QCOMPARE(s.fontMetrics.count((LumBubbleMessageStyle::Name << 16) | 325), size_t(1));
    // Only the font was asked for with this kind, and that must not create metrics.
    QCOMPARE(s.fontMetrics.count((LumBubbleMessageStyle::Self << 16) | 300), size_t(0));
}

// Callers hold on to the references they get, so a growing cache may not move what it already
// stores. Comparing addresses finds a moved entry, and comparing the size and height finds one
// that was overwritten.
void TestStyles::referencesSurviveGrowth()
{
    LumBubbleMessageStyle& s = LumBubbleMessageStyle::instance();
    QFont& first = s.font(LumBubbleMessageStyle::Other, 400);
    QFontMetrics& firstMetrics = s.metrics(LumBubbleMessageStyle::Other, 400);
    const int px = first.pixelSize();
    const int height = firstMetrics.height();

    // Enough new entries to make both maps rehash.
    for (int scale = 401; scale < 601; ++scale)
        s.metrics(LumBubbleMessageStyle::Other, scale);

    // Asking again must find the old entry; a font built anew would have another address.
    QCOMPARE(&s.font(LumBubbleMessageStyle::Other, 400), &first);
    QCOMPARE(&s.metrics(LumBubbleMessageStyle::Other, 400), &firstMetrics);
    QCOMPARE(first.pixelSize(), px);
    QCOMPARE(firstMetrics.height(), height);
    // 17 * 400 / 100 is 68, the same as 17 * 4.
    QCOMPARE(px, OtherPx * 4);
}

void TestStyles::unknownKindIsOther_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("7") << 7;
    QTest::newRow("3") << 3;
    // A negative kind would set the high bits of the key and get an entry of its own if it were
    // not turned into Other first.
    QTest::newRow("negative") << -1;
}

void TestStyles::unknownKindIsOther()
{
    QFETCH(int, kind);
    LumBubbleMessageStyle& s = LumBubbleMessageStyle::instance();
    QFont& font = s.font(kind, 100);
    QCOMPARE(font.pixelSize(), OtherPx);
    // The same address, not just an equal font: an unknown kind has to share Other's entry instead
    // of adding a second one.
    QCOMPARE(&font, &s.font(LumBubbleMessageStyle::Other, 100));
    QCOMPARE(&s.metrics(kind, 100), &s.metrics(LumBubbleMessageStyle::Other, 100));
}

void TestStyles::metricsFollowTheirFont()
{
    LumBubbleMessageStyle& m = LumBubbleMessageStyle::instance();
    const QFontMetrics& name = m.metrics(LumBubbleMessageStyle::Name, 150);
    // Compared with metrics made afresh from the cached font of the same kind and scale, which
    // shows that both caches agree.
    QCOMPARE(name.height(), QFontMetrics(m.font(LumBubbleMessageStyle::Name, 150)).height());
    QCOMPARE(&m.metrics(LumBubbleMessageStyle::Name, 150), &name);

    LumBubbleTimeStyle& t = LumBubbleTimeStyle::instance();
    const QFontMetrics& time = t.metrics(250);
    // 9 * 250 / 100 is 22.5 and becomes 22; the expression truncates in the same way as the style
    // does.
    QCOMPARE(t.font(250).pixelSize(), TimePx * 250 / 100);
    QCOMPARE(time.height(), QFontMetrics(t.font(250)).height());
    // The width of a text depends on the family as well as the size, so it tells apart fonts that
    // happen to be equally high.
    QCOMPARE(time.horizontalAdvance("12:34"), QFontMetrics(t.font(250)).horizontalAdvance("12:34"));
    QCOMPARE(&t.metrics(250), &time);
}

QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
