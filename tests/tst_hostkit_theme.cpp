// The reference style service: built-in theme, lookups, overrides, reset and
// theme files.

#include "LumHostDefaultTheme.h"
#include "LumHostStyle.h"
#include "LumUiBase.h"

#include <QFile>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using lumhost::StyleEntry;
using lumhost::StyleKind;

// Lets QVariant carry a StyleKind, which addColumn<StyleKind>() and QFETCH need for the data
// tables below. The macro has to stand outside every namespace and name the type in full.
Q_DECLARE_METATYPE(lumhost::StyleKind)

namespace {

// Gives pointers into the table itself, not copies of its entries. tableIsOrderedAndComplete()
// depends on that when it compares each pointer with the one findDefaultStyle() returns. The order
// of the table is kept as well, because the same test checks that the keys ascend.
std::vector<const StyleEntry*> builtInEntries()
{
    std::size_t count = 0;
    const StyleEntry* entries = lumhost::defaultStyleTheme(&count);
    std::vector<const StyleEntry*> all;
    for (std::size_t i = 0; i < count; ++i)
        all.push_back(entries + i);
    return all;
}

// Every value the lookups give for `keys`, one text per key and kind, so two
// snapshots compare equal exactly when nothing changed.
std::map<std::string, std::string> snapshot(const std::vector<std::string>& keys)
{
    std::map<std::string, std::string> values;
    for (const std::string& key : keys) {
        const char* k = key.c_str();
        // The lookups return references to live values, so their contents are turned into text at
        // once; a kept reference would change along with the store. All four kinds are read
        // whatever kind the key has, so a value stored under the wrong kind shows too. A key that
        // has only the int 600 gives "600||0,0,0,0|0,0".
        const tagRECT& r = getStyleRect(k);
        const tagSIZE& s = getStyleSize(k);
        values[key] = std::to_string(getStyleInt(k)) + "|" + getStyleString(k) + "|" + std::to_string(r.left) + ","
            + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + "|"
            + std::to_string(s.cx) + "," + std::to_string(s.cy);
    }
    return values;
}

std::vector<std::string> allBuiltInKeys()
{
    std::vector<std::string> keys;
    for (const StyleEntry* e : builtInEntries())
        keys.push_back(e->key);
    return keys;
}

// The keys the library reads, with the lookup it reads each one through.
std::vector<std::pair<const char*, StyleKind>> libraryKeys()
{
    // This list and the built-in table have to change together. tableIsOrderedAndComplete()
    // compares their sizes and libraryKeysHaveTheirKind() finds each key listed here in the table,
    // so with no key listed twice the two hold exactly the same keys. The one-letter names only
    // keep the rows short.
    const StyleKind I = StyleKind::Int, S = StyleKind::String, R = StyleKind::Rect, Z = StyleKind::Size;
    return {
        {"color_light_blue", S}, {"color_link_blue", S}, {"global_font_substitution", S},
        {"msg_bubble_arrow_width", I}, {"msg_bubble_avatar_margin", I}, {"msg_bubble_avatar_width", I},
        {"msg_bubble_bg_border", R}, {"msg_bubble_bg_other", S}, {"msg_bubble_bg_self", S},
        {"msg_bubble_bg_other_rtl", S}, {"msg_bubble_bg_self_rtl", S},
        {"msg_bubble_bg_style", S}, {"msg_bubble_bottom_height", I}, {"msg_bubble_event_bg", S},
        {"msg_bubble_event_bg_border", R}, {"msg_bubble_event_bg_margin", R}, {"msg_bubble_event_font_color", S},
        {"msg_bubble_event_font_family", S}, {"msg_bubble_event_font_size_px", I},
        {"msg_bubble_event_text_margin", R}, {"msg_bubble_find_color", S}, {"msg_bubble_focus_color", S}, {"msg_bubble_hint_bg", S}, {"msg_bubble_hint_bg_border", R},
        {"msg_bubble_hint_bg_margin", R}, {"msg_bubble_hint_font_color", S}, {"msg_bubble_hint_font_family", S},
        {"msg_bubble_hint_font_size_px", I}, {"msg_bubble_hint_text_margin", R}, {"msg_bubble_image_smooth", I},
        {"msg_bubble_margin", R},
        {"msg_bubble_max_width", I}, {"msg_bubble_min_size", Z}, {"msg_bubble_name_font_color", S},
        {"msg_bubble_name_font_size_px", I}, {"msg_bubble_name_text_margin", I},
        {"msg_bubble_other_font_color", S}, {"msg_bubble_other_font_family", S},
        {"msg_bubble_other_font_size_px", I}, {"msg_bubble_padding", R}, {"msg_bubble_selection_color", S},
        {"msg_bubble_self_font_color", S}, {"msg_bubble_self_font_family", S},
        {"msg_bubble_self_font_size_px", I}, {"msg_bubble_system_icon_error", S},
        {"msg_bubble_system_icon_info", S}, {"msg_bubble_system_icon_warning", S},
        {"msg_bubble_system_info_bg", S}, {"msg_bubble_system_info_bg_border", R},
        {"msg_bubble_system_info_bg_margin", R}, {"msg_bubble_system_info_bg_stretch", I},
        {"msg_bubble_system_info_font_color", S}, {"msg_bubble_system_info_font_size_px", I},
        {"msg_bubble_system_info_icon_sink", I}, {"msg_bubble_system_info_icon_size", I},
        {"msg_bubble_system_info_icon_text_space", I}, {"msg_bubble_system_info_text_margin", R},
        {"msg_bubble_time_font_color", S}, {"msg_bubble_time_font_family", S},
        {"msg_bubble_time_font_size_px", I}, {"msg_bubble_top_height", I},
        {"msg_bubble_whole_margin_bottom", I}, {"msg_bubble_whole_margin_top", I},
        {"msg_bubble_emoji_fit_line", I}, {"msg_bubble_picture_max_height", I}, {"msg_bubble_show_time", I},
    };
}

// Takes the edges as left, top, right, bottom. That is also the order of numbers[0] to numbers[3]
// in a table entry and of the four values in a theme file, so both can be passed on without
// reordering.
bool sameRect(const tagRECT& r, int left, int top, int right, int bottom)
{
    return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

} // namespace

// Overrides live in a store shared by the whole program, not in this object, so tests stay
// independent only because cleanup() resets the store after each of them. Tests of failure and of
// reset take a snapshot() first and compare it with a second one, which also catches changes to
// keys that the test did not mean to touch.
class TestHostkitTheme : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void tableIsOrderedAndComplete();
    void libraryKeysHaveTheirKind_data();
    void libraryKeysHaveTheirKind();
    void lookupsGiveBuiltInValues();
    void valueText_data();
    void valueText();
    void fontFamiliesAreInstalled();
    void scrollViewStyleSheetPaintsBackground();
    void unknownKeysGiveZero_data();
    void unknownKeysGiveZero();
    void referencesSeeOverridesAndReset_data();
    void referencesSeeOverridesAndReset();
    void overrideOfOneKindLeavesOthers();

    void validThemeFileOverridesEachKind();
    void builtInThemeAsFileRestoresValues();
    void badThemeFileChangesNothing_data();
    void badThemeFileChangesNothing();
    void badThemeFileWithoutErrorText();

private:
    QString writeTheme(const QByteArray& content, const QString& name = QStringLiteral("theme.json"));
    // Holds the theme files the tests write and is deleted with its contents when the test object
    // goes. Its own path also serves as the directory that must not load as a theme.
    QTemporaryDir dir;
};

void TestHostkitTheme::cleanup()
{
    // Runs after each data row, also after a failed one, so no override reaches the next row.
    lumhost::resetStyleTheme();
}

// Gives the path of the written file, or an empty string when it cannot be opened. An existing
// file of the same name is cut to nothing first, so the rows of one test can share a name. The
// QFile closes on return, which flushes the content before the caller loads it.
QString TestHostkitTheme::writeTheme(const QByteArray& content, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(content);
    return path;
}

void TestHostkitTheme::tableIsOrderedAndComplete()
{
    // Lookups search the table by halves, which needs strictly ascending keys.
    const auto entries = builtInEntries();
    QVERIFY(!entries.empty());
    // Starts at the second entry and compares each key with the one before it. Demanding less than
    // zero, not just "not greater", rules out duplicate keys as well. strcmp orders by bytes, so a
    // new entry has to be placed in byte order and not by the rules of a language.
    for (std::size_t i = 1; i < entries.size(); ++i)
        QVERIFY2(std::strcmp(entries[i - 1]->key, entries[i]->key) < 0, entries[i]->key);

    for (const StyleEntry* e : entries) {
        QVERIFY2(e->meaning && *e->meaning, e->key);
        // The text pointer is set for strings and null for the other three kinds. Code that builds
        // a std::string from it, as lookupsGiveBuiltInValues() does, has to look at the kind
        // first.
        QCOMPARE(e->kind == StyleKind::String, e->text != nullptr);
        QCOMPARE(lumhost::findDefaultStyle(e->key), e);
    }
    // Exactly the keys the library reads: no stray spellings.
    QCOMPARE(entries.size(), libraryKeys().size());
    QCOMPARE(lumhost::findDefaultStyle("msg_bubble_no_such_key"), nullptr);
    QCOMPARE(lumhost::findDefaultStyle(""), nullptr);
    QCOMPARE(lumhost::findDefaultStyle(nullptr), nullptr);
}

void TestHostkitTheme::libraryKeysHaveTheirKind_data()
{
    QTest::addColumn<StyleKind>("kind");

    for (const auto& [key, kind] : libraryKeys())
        QTest::newRow(key) << kind;
}

void TestHostkitTheme::libraryKeysHaveTheirKind()
{
    QFETCH(StyleKind, kind);
    // The row name is the key itself, so the rows need no key column, but a row must be named
    // exactly as the key is spelled.
    const char* key = QTest::currentDataTag();
    const StyleEntry* entry = lumhost::findDefaultStyle(key);
    QVERIFY(entry);
    QCOMPARE(entry->kind, kind);

    // A value the library would use as it comes must be usable.
    const QByteArray name(key);
    if (kind == StyleKind::String) {
        QVERIFY(!getStyleString(key).empty());
        // Colour keys are told by their names: "msg_bubble_find_color" by its ending,
        // "color_link_blue" by its beginning. A new key that holds a colour but is named otherwise
        // would not have its text checked here.
        if (name.endsWith("_color") || name.startsWith("color_"))
            QVERIFY2(QColor(QString::fromUtf8(entry->text)).isValid(), entry->text);
    } else if (kind == StyleKind::Int && name.endsWith("_font_size_px")) {
        // QFont::setPixelSize() accepts only sizes above zero, so a zero here would leave the text
        // without the size the theme asks for.
        QVERIFY(getStyleInt(key) > 0);
    }
}

void TestHostkitTheme::lookupsGiveBuiltInValues()
{
    for (const StyleEntry* e : builtInEntries()) {
        // Shows how an entry packs its value: an int uses numbers[0], a rect numbers[0] to
        // numbers[3], a size numbers[0] for cx and numbers[1] for cy, and a string uses the text
        // and none of the numbers.
        switch (e->kind) {
        case StyleKind::Int:
            QCOMPARE(getStyleInt(e->key), e->numbers[0]);
            break;
        case StyleKind::String:
            QCOMPARE(getStyleString(e->key), std::string(e->text));
            break;
        case StyleKind::Rect:
            QVERIFY2(sameRect(getStyleRect(e->key), e->numbers[0], e->numbers[1], e->numbers[2], e->numbers[3]),
                     e->key);
            break;
        case StyleKind::Size:
            QCOMPARE(getStyleSize(e->key).cx, e->numbers[0]);
            QCOMPARE(getStyleSize(e->key).cy, e->numbers[1]);
            break;
        }
    }
}

void TestHostkitTheme::valueText_data()
{
    QTest::addColumn<StyleKind>("kind");
    QTest::addColumn<QVector<int>>("numbers");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("int") << StyleKind::Int << QVector<int>{14, 0, 0, 0} << QByteArray() << QStringLiteral("14");
    QTest::newRow("negative int") << StyleKind::Int << QVector<int>{-3, 0, 0, 0} << QByteArray()
                                  << QStringLiteral("-3");
    // The literal is split before its last letter because a hex escape takes every hex digit that
    // follows: written in one piece, "\x9fe" would be read as a single escape that is too large
    // for a char.
    QTest::newRow("string, UTF-8") << StyleKind::String << QVector<int>{0, 0, 0, 0}
                                   << QByteArray("Gr\xc3\xbc\xc3\x9f" "e") << QStringLiteral("Grüße");
    // Four different values, two of them negative, so that any two edges exchanged, or a sign
    // lost, would change the text.
    QTest::newRow("rect, in left-top-right-bottom order")
        << StyleKind::Rect << QVector<int>{-1, 0, 2, -30} << QByteArray() << QStringLiteral("-1, 0, 2, -30");
    QTest::newRow("size") << StyleKind::Size << QVector<int>{40, 32, 0, 0} << QByteArray()
                          << QStringLiteral("40 x 32");
}

void TestHostkitTheme::valueText()
{
    QFETCH(StyleKind, kind);
    QFETCH(QVector<int>, numbers);
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    // The entry only points at the bytes of `text`, which stays alive until the end of the test.
    // As in the built-in table, the pointer is null unless the kind is String, also in rows whose
    // text column is empty.
    const StyleEntry entry{"host_key", kind, {numbers[0], numbers[1], numbers[2], numbers[3]},
                           kind == StyleKind::String ? text.constData() : nullptr, "a test entry"};
    QCOMPARE(lumhost::styleValueText(entry), shown);
}

void TestHostkitTheme::fontFamiliesAreInstalled()
{
    // The built-in families must exist here, or every text would silently
    // fall back to another face (Debian: fonts-dejavu-core).
    const QStringList installed = QFontDatabase().families();
    // Looks for the whole family name in its exact spelling, so an entry with a list of families
    // separated by commas would fail even if each of them were installed.
    for (const StyleEntry* e : builtInEntries()) {
        if (QByteArray(e->key).endsWith("_font_family"))
            QVERIFY2(installed.contains(QString::fromUtf8(e->text)), e->key);
    }
}

void TestHostkitTheme::scrollViewStyleSheetPaintsBackground()
{
    // The view applies the sheet to itself (a scroll area) and holds a plain
    // widget that paints only its entries.
    QScrollArea area;
    // Makes the inner widget fill the viewport, so the pixel at 60, 40, the middle of the 120 x 80
    // area, is taken over that widget and not beside it. The area takes ownership of the widget.
    area.setWidgetResizable(true);
    area.setWidget(new QWidget);
    area.setStyleSheet(QString::fromStdString(getStyleString("msg_bubble_bg_style")));
    area.resize(120, 80);
    const QImage shot = area.grab().toImage();
    const QString sheet = QString::fromStdString(getStyleString("msg_bubble_bg_style"));
    // Takes the first six-digit colour in the sheet as the background, so a built-in sheet that
    // names another colour earlier, or writes the background as a word, would break this test. The
    // word boundary keeps the first six digits of an eight-digit colour from matching.
    const QRegularExpressionMatch colour = QRegularExpression(QStringLiteral("#[0-9a-fA-F]{6}\\b")).match(sheet);
    QVERIFY(colour.hasMatch());
    const QColor background(colour.captured());
    QVERIFY(background.isValid());
    QCOMPARE(QColor(shot.pixel(60, 40)), background);
    QCOMPARE(QColor(shot.pixel(1, 1)), background); // no frame drawn
}

void TestHostkitTheme::unknownKeysGiveZero_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("never-heard-of") << QByteArray("msg_bubble_no_such_key");
    QTest::newRow("empty key") << QByteArray("");
    // This key holds a string, so the test skips the string lookup for it and expects zeros from
    // the int, rect and size lookups.
    QTest::newRow("known key, other kind") << QByteArray("msg_bubble_bg_self");
    QTest::newRow("case differs") << QByteArray("MSG_BUBBLE_MAX_WIDTH");
}

void TestHostkitTheme::unknownKeysGiveZero()
{
    QFETCH(QByteArray, key);
    const char* k = key.constData();
    const StyleEntry* known = lumhost::findDefaultStyle(k);
    // Each lookup is checked unless the key has a built-in value of just that kind. For an unknown
    // key `known` is null and all four are checked.
    if (!known || known->kind != StyleKind::Int)
        QCOMPARE(getStyleInt(k), 0);
    if (!known || known->kind != StyleKind::String)
        QVERIFY(getStyleString(k).empty());
    if (!known || known->kind != StyleKind::Rect)
        QVERIFY(sameRect(getStyleRect(k), 0, 0, 0, 0));
    if (!known || known->kind != StyleKind::Size) {
        QCOMPARE(getStyleSize(k).cx, 0);
        QCOMPARE(getStyleSize(k).cy, 0);
    }
    // A null key is treated as an empty one rather than crashing.
    QCOMPARE(getStyleInt(nullptr), 0);
    QVERIFY(getStyleString(nullptr).empty());
}

void TestHostkitTheme::referencesSeeOverridesAndReset_data()
{
    QTest::addColumn<StyleKind>("kind");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("int, built-in") << StyleKind::Int << QByteArray("msg_bubble_max_width");
    QTest::newRow("string, built-in") << StyleKind::String << QByteArray("msg_bubble_selection_color");
    QTest::newRow("rect, built-in") << StyleKind::Rect << QByteArray("msg_bubble_padding");
    QTest::newRow("size, built-in") << StyleKind::Size << QByteArray("msg_bubble_min_size");
    QTest::newRow("int, host's own") << StyleKind::Int << QByteArray("host_extra_int");
    QTest::newRow("string, host's own") << StyleKind::String << QByteArray("host_extra_string");
    QTest::newRow("rect, host's own") << StyleKind::Rect << QByteArray("host_extra_rect");
    QTest::newRow("size, host's own") << StyleKind::Size << QByteArray("host_extra_size");
}

void TestHostkitTheme::referencesSeeOverridesAndReset()
{
    QFETCH(StyleKind, kind);
    QFETCH(QByteArray, key);
    const char* k = key.constData();
    // The references are taken before any value is set. For the "host's own" rows this means that
    // a lookup of an unknown key must already give the place into which a later override is
    // written, and not a zero shared by all unknown keys.
    const int& i = getStyleInt(k);
    const std::string& s = getStyleString(k);
    const tagRECT& r = getStyleRect(k);
    const tagSIZE& z = getStyleSize(k);
    const auto before = snapshot({key.toStdString()});

    switch (kind) {
    case StyleKind::Int:
        lumhost::setStyleInt(k, 777);
        break;
    case StyleKind::String:
        lumhost::setStyleString(k, "a value much longer than any short-string buffer, to force a new allocation");
        break;
    case StyleKind::Rect:
        lumhost::setStyleRect(k, 1, -2, 3, 40);
        break;
    case StyleKind::Size:
        lumhost::setStyleSize(k, 123, 45);
        break;
    }

    // Many new keys later (the store grows and rehashes) the old references
    // still point at the live values.
    for (int n = 0; n < 500; ++n) {
        // Each of the 500 names is stored both as an int and as a string, on top of the value
        // under test, so growth is forced for these two kinds.
        const std::string extra = "grow_" + std::to_string(n);
        lumhost::setStyleInt(extra.c_str(), n);
        lumhost::setStyleString(extra.c_str(), extra);
    }
    // Addresses are compared for all four kinds, not only for the one just set, because the
    // library may hold a reference to any of them. The values are then read through the old
    // references, which shows that the override reached them.
    QCOMPARE(&getStyleInt(k), &i);
    QCOMPARE(&getStyleString(k), &s);
    QCOMPARE(&getStyleRect(k), &r);
    QCOMPARE(&getStyleSize(k), &z);

    switch (kind) {
    case StyleKind::Int:
        QCOMPARE(i, 777);
        break;
    case StyleKind::String:
        QCOMPARE(s, std::string("a value much longer than any short-string buffer, to force a new allocation"));
        break;
    case StyleKind::Rect:
        QVERIFY(sameRect(r, 1, -2, 3, 40));
        break;
    case StyleKind::Size:
        QCOMPARE(z.cx, 123);
        QCOMPARE(z.cy, 45);
        break;
    }

    // A reset has to write the old values back in place. Removing entries from the store would
    // leave i and s dangling, although a fresh lookup would still give the right value. For the
    // host's own keys "the old value" is zero or empty, as it also is for "grow_499".
    lumhost::resetStyleTheme();
    QCOMPARE(&getStyleInt(k), &i);
    QCOMPARE(&getStyleString(k), &s);
    QVERIFY(snapshot({key.toStdString()}) == before);
    QCOMPARE(getStyleInt("grow_499"), 0);
    QVERIFY(getStyleString("grow_499").empty());
}

void TestHostkitTheme::overrideOfOneKindLeavesOthers()
{
    // A copy and not a reference: a reference would follow the change this test looks for, and the
    // comparison would always hold.
    const std::string image = getStyleString("msg_bubble_bg_self");
    lumhost::setStyleInt("msg_bubble_bg_self", 5);
    QCOMPARE(getStyleString("msg_bubble_bg_self"), image);
    QCOMPARE(getStyleInt("msg_bubble_bg_self"), 5);
}

void TestHostkitTheme::validThemeFileOverridesEachKind()
{
    const std::vector<std::string> untouched = {"msg_bubble_margin", "msg_bubble_self_font_color",
                                                "msg_bubble_top_height"};
    const auto before = snapshot(untouched);

    // The built-in keys are read by the kind they have in the table. The four "host_" keys are not
    // in it, so the form of the value decides: a number becomes an int, a text a string, four
    // numbers a rect and two a size. 1e3 is accepted for an int because its value, 1000, is whole.
    const QString path = writeTheme(R"({
        "msg_bubble_max_width": 600,
        "msg_bubble_bg_style": "QScrollArea { background: black; }",
        "msg_bubble_padding": [1, 2, 3, 4],
        "msg_bubble_min_size": [50, -6],
        "msg_bubble_system_info_icon_sink": -3,
        "msg_bubble_name_font_color": "#ff00ff",
        "host_int": 1e3,
        "host_text": "Grüße",
        "host_rect": [9, 8, 7, 6],
        "host_size": [5, 4]
    })");
    // Starts with a text in it so that the check below proves that a successful load clears the
    // error and does not merely leave it alone.
    QString error = QStringLiteral("stale");
    QVERIFY2(lumhost::loadStyleTheme(path, &error), qPrintable(error));
    QVERIFY(error.isEmpty());

    QCOMPARE(getStyleInt("msg_bubble_max_width"), 600);
    QCOMPARE(getStyleString("msg_bubble_bg_style"), std::string("QScrollArea { background: black; }"));
    QVERIFY(sameRect(getStyleRect("msg_bubble_padding"), 1, 2, 3, 4));
    QCOMPARE(getStyleSize("msg_bubble_min_size").cx, 50);
    QCOMPARE(getStyleSize("msg_bubble_min_size").cy, -6);
    QCOMPARE(getStyleInt("msg_bubble_system_info_icon_sink"), -3);
    QCOMPARE(getStyleString("msg_bubble_name_font_color"), std::string("#ff00ff"));
    QCOMPARE(getStyleInt("host_int"), 1000);
    QCOMPARE(QString::fromStdString(getStyleString("host_text")), QStringLiteral("Grüße"));
    QVERIFY(sameRect(getStyleRect("host_rect"), 9, 8, 7, 6));
    QCOMPARE(getStyleSize("host_size").cx, 5);
    QCOMPARE(getStyleSize("host_size").cy, 4);
    QVERIFY(snapshot(untouched) == before);

    // A second file applies on top of the first.
    QVERIFY(lumhost::loadStyleTheme(writeTheme(R"({"msg_bubble_max_width": 610})", "second.json")));
    // 610 replaces the 600 of the first file, while the padding, which the second file does not
    // mention, keeps the first file's value. Loading therefore adds overrides and does not start
    // from a reset.
    QCOMPARE(getStyleInt("msg_bubble_max_width"), 610);
    QVERIFY(sameRect(getStyleRect("msg_bubble_padding"), 1, 2, 3, 4));

    // An empty object is a valid theme that changes nothing.
    const auto all = snapshot(allBuiltInKeys());
    QVERIFY(lumhost::loadStyleTheme(writeTheme("{}", "empty.json")));
    QVERIFY(snapshot(allBuiltInKeys()) == all);
}

void TestHostkitTheme::builtInThemeAsFileRestoresValues()
{
    const auto builtIn = snapshot(allBuiltInKeys());
    lumhost::setStyleInt("msg_bubble_avatar_width", 99);
    lumhost::setStyleString("msg_bubble_bg_other", "/nowhere.png");
    lumhost::setStyleRect("msg_bubble_margin", 0, 0, 0, 0);
    lumhost::setStyleSize("msg_bubble_min_size", 1, 1);
    // Makes sure that the four changes, one of each kind, show in the snapshot. Without this the
    // last comparison could hold even if loading did nothing.
    QVERIFY(snapshot(allBuiltInKeys()) != builtIn);

    // The exported theme has to contain the changed keys in a form the loader accepts, because no
    // reset happens in between: the old values can only come back through the file.
    const QString path = writeTheme(QJsonDocument(lumhost::defaultStyleThemeJson()).toJson(), "builtin.json");
    QString error;
    QVERIFY2(lumhost::loadStyleTheme(path, &error), qPrintable(error));
    QVERIFY(snapshot(allBuiltInKeys()) == builtIn);
}

void TestHostkitTheme::badThemeFileChangesNothing_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key"); // the key the error must name, if any

    // Members are visited in key order; "color_light_blue" comes first, so a
    // loader that applied members as it went would change it before failing.
    const QByteArray good = R"("color_light_blue": "#000000", )";

    // The first four rows fail before any member is looked at, so they name no key, and the error
    // has to mention only the path. The rows after them put one bad member behind a good one.
    QTest::newRow("missing file") << false << QByteArray() << QString();
    QTest::newRow("empty file") << true << QByteArray() << QString();
    QTest::newRow("malformed JSON") << true << QByteArray(R"({"msg_bubble_max_width": 600,)") << QString();
    QTest::newRow("root is an array") << true << QByteArray(R"([{"msg_bubble_max_width": 600}])") << QString();
    QTest::newRow("int key, string value")
        << true << QByteArray("{" + good + R"("msg_bubble_max_width": "600"})") << "msg_bubble_max_width";
    QTest::newRow("int key, fraction")
        << true << QByteArray("{" + good + R"("msg_bubble_top_height": 12.5})") << "msg_bubble_top_height";
    // 2147483648 is one more than the largest 32-bit int, 2147483647. It is a whole number, so
    // only a range check can refuse it.
    QTest::newRow("int key, too large")
        << true << QByteArray("{" + good + R"("msg_bubble_top_height": 2147483648})") << "msg_bubble_top_height";
    QTest::newRow("int key, boolean")
        << true << QByteArray("{" + good + R"("msg_bubble_arrow_width": true})") << "msg_bubble_arrow_width";
    QTest::newRow("string key, number")
        << true << QByteArray("{" + good + R"("msg_bubble_bg_self": 3})") << "msg_bubble_bg_self";
    QTest::newRow("string key, null")
        << true << QByteArray("{" + good + R"("msg_bubble_self_font_color": null})") << "msg_bubble_self_font_color";
    QTest::newRow("rect key, three values")
        << true << QByteArray("{" + good + R"("msg_bubble_padding": [1, 2, 3]})") << "msg_bubble_padding";
    QTest::newRow("rect key, text inside")
        << true << QByteArray("{" + good + R"("msg_bubble_margin": [1, 2, "3", 4]})") << "msg_bubble_margin";
    QTest::newRow("rect key, single number")
        << true << QByteArray("{" + good + R"("msg_bubble_bg_border": 12})") << "msg_bubble_bg_border";
    QTest::newRow("size key, four values")
        << true << QByteArray("{" + good + R"("msg_bubble_min_size": [1, 2, 3, 4]})") << "msg_bubble_min_size";
    QTest::newRow("size key, object")
        << true << QByteArray("{" + good + R"("msg_bubble_min_size": {"cx": 1, "cy": 2}})") << "msg_bubble_min_size";
    // An unknown key takes its kind from its value, and three numbers are neither the four of a
    // rect nor the two of a size. The boolean in the next row fits no kind at all.
    QTest::newRow("unknown key, three values")
        << true << QByteArray("{" + good + R"("host_thing": [1, 2, 3]})") << "host_thing";
    QTest::newRow("unknown key, boolean") << true << QByteArray("{" + good + R"("host_flag": false})") << "host_flag";
}

void TestHostkitTheme::badThemeFileChangesNothing()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, key);

    const QString path = exists ? writeTheme(content, QStringLiteral("bad.json")) : dir.filePath("absent.json");
    QVERIFY(!path.isEmpty());
    // The two host keys are added because they are not in the built-in table; without them, a
    // value stored under one of them before the load failed would go unnoticed.
    std::vector<std::string> keys = allBuiltInKeys();
    keys.push_back("host_thing");
    keys.push_back("host_flag");
    const auto before = snapshot(keys);

    QString error;
    QVERIFY(!lumhost::loadStyleTheme(path, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    // The quotes are part of what is searched for, so a longer key that merely contains this one
    // does not count.
    if (!key.isEmpty())
        QVERIFY2(error.contains(QLatin1Char('"') + key + QLatin1Char('"')), qPrintable(error));
    QVERIFY(snapshot(keys) == before);
}

void TestHostkitTheme::badThemeFileWithoutErrorText()
{
    // Kept as a value, since a reference would show any change on both sides of the last
    // comparison.
    const int width = getStyleInt("msg_bubble_max_width");
    // Loads without passing an error string, so the loader has to report the failure through its
    // result alone. An array with one number does not fit an int key.
    QVERIFY(!lumhost::loadStyleTheme(writeTheme(R"({"msg_bubble_max_width": [1]})", "noerror.json")));
    QVERIFY(!lumhost::loadStyleTheme(dir.path())); // a directory is not a theme file
    QCOMPARE(getStyleInt("msg_bubble_max_width"), width);
}

// With Qt Widgets in use, QTEST_MAIN creates a QApplication, which the scroll area and the font
// database need before any test runs.
QTEST_MAIN(TestHostkitTheme)
#include "tst_hostkit_theme.moc"
