/*
 * Keeps the built-in style values in one constant table and serves them in several forms: the
 * whole table, one entry found by key, an entry as text, and all entries as a JSON object. An
 * entry's kind says which of its fields count, the numbers or the text. The small constructors
 * fill those fields to match, and the readers switch on the kind before they touch them. The table
 * must stay sorted by key, because findDefaultStyle() does a binary search on it. It is never
 * changed and lives as long as the program, so pointers into it stay valid.
 */
#include "LumHostDefaultTheme.h"

#include <QJsonArray>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace lumhost {
namespace {

// The number goes into the first slot and the other three stay zero. The text is null, so a reader
// has to check the kind before using it.
constexpr StyleEntry intKey(const char* key, int value, const char* meaning)
{
    return StyleEntry{key, StyleKind::Int, {value, 0, 0, 0}, nullptr, meaning};
}

// The pointers are stored as they are, without copying the characters, so key, value and meaning
// must live as long as the entry. The string literals in the table do.
constexpr StyleEntry stringKey(const char* key, const char* value, const char* meaning)
{
    return StyleEntry{key, StyleKind::String, {0, 0, 0, 0}, value, meaning};
}

// The slots hold left, top, right and bottom, and the text and JSON forms below give them out in
// the same order. The entry msg_bubble_margin, for example, holds 10, 4, 48, 2.
constexpr StyleEntry rectKey(const char* key, int left, int top, int right, int bottom, const char* meaning)
{
    return StyleEntry{key, StyleKind::Rect, {left, top, right, bottom}, nullptr, meaning};
}

// Width and height take the first two slots and the rest are padding: msg_bubble_min_size holds
// 40, 32, 0, 0. Readers have to stop after two.
constexpr StyleEntry sizeKey(const char* key, int cx, int cy, const char* meaning)
{
    return StyleEntry{key, StyleKind::Size, {cx, cy, 0, 0}, nullptr, meaning};
}

// A light history with white bubbles for other people and blue ones for the
// local user. The nine-grid borders match the images in hostkit/images/
// (made by scripts/make-hostkit-images): bubbles 32 px with 12 px borders,
// the system information box 24 px with 8, event and hint chips 16 px with 6.
// Four-sided message values name the side next to the sender first: "left"
// is the gap after the avatar (or before the right edge for the local user),
// "right" the gap on the far side.
const StyleEntry kDefaultTheme[] = {
    stringKey("color_light_blue", "#f0f5ff", "link colour inside the local user's bubbles"),
    stringKey("color_link_blue", "#1a66d9", "link colour inside other users' bubbles and system information"),
    stringKey("global_font_substitution", "Noto Sans,Liberation Sans,Arial,Noto Color Emoji",
              "comma-separated families Qt tries when a named family is missing"),
    intKey("msg_bubble_arrow_width", 8, "room for the bubble's pointed end when a message has no bubble"),
    intKey("msg_bubble_avatar_margin", 10, "offset of the avatar from the item's left edge and from the top margin"),
    intKey("msg_bubble_avatar_width", 36, "side of the square the avatar is scaled to"),
    rectKey("msg_bubble_bg_border", 12, 12, 12, 12, "nine-grid borders of both bubble images"),
    stringKey("msg_bubble_bg_other", ":/lumhost/bubble_other.png", "bubble image of other users' messages"),
    stringKey("msg_bubble_bg_other_rtl", ":/lumhost/bubble_other_rtl.png",
              "bubble image of other users' messages in a history laid out right to left, drawn with the left "
              "and right borders of msg_bubble_bg_border swapped; empty: msg_bubble_bg_other mirrored"),
    stringKey("msg_bubble_bg_self", ":/lumhost/bubble_self.png", "bubble image of the local user's messages"),
    stringKey("msg_bubble_bg_self_rtl", ":/lumhost/bubble_self_rtl.png",
              "bubble image of the local user's messages in a history laid out right to left, drawn with the "
              "left and right borders of msg_bubble_bg_border swapped; empty: msg_bubble_bg_self mirrored"),
    // The scroll area hands its content widget an opaque window-coloured
    // fill, so the sheet colours that widget (the viewport's child) as well.
    stringKey("msg_bubble_bg_style",
              "QScrollArea, QScrollArea > QWidget#qt_scrollarea_viewport > QWidget { background-color: #f4f5f7; }"
              " QScrollArea { border: none; }",
              "style sheet of the scroll view: the background of the whole history"),
    intKey("msg_bubble_bottom_height", 16, "empty band below the last entry"),
    intKey("msg_bubble_emoji_fit_line", 1,
           "1: an emoji taller than a line of the message's text is shown that high, its aspect ratio kept;"
           " 0: as tall as its file"),
    stringKey("msg_bubble_event_bg", ":/lumhost/event_bg.png",
              "event background, drawn as a nine-grid over the text (so kept translucent)"),
    rectKey("msg_bubble_event_bg_border", 6, 6, 6, 6, "nine-grid borders of the event background"),
    rectKey("msg_bubble_event_bg_margin", 10, 4, 10, 4, "space between the event background's edges and its text"),
    stringKey("msg_bubble_event_font_color", "#5c6370", "event text colour"),
    stringKey("msg_bubble_event_font_family", "DejaVu Sans", "event font family"),
    intKey("msg_bubble_event_font_size_px", 12, "event font size in pixels at text scale 100"),
    rectKey("msg_bubble_event_text_margin", 24, 6, 24, 6, "space between the event item's edges and its background"),
    stringKey("msg_bubble_find_color", "#66ffb000",
              "translucent highlight (#AARRGGBB) of found text; the current match stronger and outlined"),
    stringKey("msg_bubble_focus_color", "#111827",
              "frame around the keyboard's focus entry and its focused link or avatar, while the focus came from "
              "the keyboard; empty: the palette's highlight colour"),
    stringKey("msg_bubble_hint_bg", ":/lumhost/hint_bg.png",
              "hint background, drawn as a nine-grid over the text (so kept translucent)"),
    rectKey("msg_bubble_hint_bg_border", 6, 6, 6, 6, "nine-grid borders of the hint background"),
    rectKey("msg_bubble_hint_bg_margin", 10, 3, 10, 3, "space between the hint background's edges and its text"),
    stringKey("msg_bubble_hint_font_color", "#5c6370", "hint text colour"),
    stringKey("msg_bubble_hint_font_family", "DejaVu Sans", "hint font family"),
    intKey("msg_bubble_hint_font_size_px", 12, "hint font size in pixels at text scale 100"),
    rectKey("msg_bubble_hint_text_margin", 24, 8, 24, 8, "space between the hint item's edges and its background"),
    intKey("msg_bubble_image_smooth", 1,
           "emoji and pictures scaled smoothly from their files' pixels (0: the fast way, fine lines unevenly spaced)"),
    rectKey("msg_bubble_margin", 10, 4, 48, 2,
            "space around a bubble: sender side, top (below the name), far side, bottom"),
    intKey("msg_bubble_max_width", 520, "upper bound of the room for a bubble and its margins"),
    sizeKey("msg_bubble_min_size", 40, 32, "smallest bubble"),
    stringKey("msg_bubble_name_font_color", "#5f6670", "colour of the sender name"),
    intKey("msg_bubble_name_font_size_px", 12, "sender name font size in pixels at text scale 100"),
    intKey("msg_bubble_name_text_margin", 4, "x of the sender name from the bubble's left edge"),
    stringKey("msg_bubble_other_font_color", "#1f2329", "text colour of other users' messages"),
    stringKey("msg_bubble_other_font_family", "DejaVu Sans",
              "family for which the substitution list is registered for other users' messages"),
    intKey("msg_bubble_other_font_size_px", 14, "text size of other users' messages in pixels at text scale 100"),
    rectKey("msg_bubble_padding", 12, 8, 12, 8, "space between a bubble's edge and its content"),
    intKey("msg_bubble_picture_max_height", 480,
           "a taller picture is shown this high, its aspect ratio kept; 0: no limit"),
    stringKey("msg_bubble_selection_color", "#5a0b3d91", "translucent selection highlight (#AARRGGBB) over text and images"),
    stringKey("msg_bubble_self_font_color", "#ffffff", "text colour of the local user's messages"),
    stringKey("msg_bubble_self_font_family", "DejaVu Sans",
              "family for which the substitution list is registered for the local user's messages"),
    intKey("msg_bubble_self_font_size_px", 14, "text size of the local user's messages in pixels at text scale 100"),
    intKey("msg_bubble_show_time", 1,
           "1: the time a message is ended with is shown small under its bubble's trailing edge; 0: not shown"),
    stringKey("msg_bubble_system_icon_error", ":/lumhost/icon_error.png", "icon of error system information"),
    stringKey("msg_bubble_system_icon_info", ":/lumhost/icon_info.png", "icon of informational system information"),
    stringKey("msg_bubble_system_icon_warning", ":/lumhost/icon_warning.png", "icon of warning system information"),
    stringKey("msg_bubble_system_info_bg", ":/lumhost/system_info_bg.png", "background box of system information"),
    rectKey("msg_bubble_system_info_bg_border", 8, 8, 8, 8,
            "nine-grid borders of the system information box (also applied to its icon)"),
    rectKey("msg_bubble_system_info_bg_margin", 12, 10, 12, 10,
            "space between the system information box's edges and its icon and text"),
    intKey("msg_bubble_system_info_bg_stretch", 0, "extra height added to the system information box below the text"),
    stringKey("msg_bubble_system_info_font_color", "#374151", "system information text colour"),
    intKey("msg_bubble_system_info_font_size_px", 13, "system information font size in pixels at text scale 100"),
    intKey("msg_bubble_system_info_icon_sink", 1, "how far the icon sits below the box's top border"),
    intKey("msg_bubble_system_info_icon_size", 18, "side of the system information icon square"),
    intKey("msg_bubble_system_info_icon_text_space", 8, "gap between the system information icon and its text"),
    rectKey("msg_bubble_system_info_text_margin", 16, 6, 16, 6,
            "space between the system information item's edges and its box"),
    stringKey("msg_bubble_time_font_color", "#5f6670",
              "colour of the time text under an embedded control and under a bubble"),
    stringKey("msg_bubble_time_font_family", "DejaVu Sans", "time text font family"),
    intKey("msg_bubble_time_font_size_px", 12, "time text font size in pixels at text scale 100"),
    intKey("msg_bubble_top_height", 12, "empty band above the first entry"),
    intKey("msg_bubble_whole_margin_bottom", 4, "space below a message"),
    intKey("msg_bubble_whole_margin_top", 6, "space above a message"),
};

// Takes the first `count` slots in order. The count comes from the caller, who knows the kind, and
// must not exceed the four slots an entry has.
QJsonArray numbersArray(const StyleEntry& entry, int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(entry.numbers[i]);
    return array;
}

} // namespace

// Hands out the table itself, in key order; the caller must not free it.
const StyleEntry* defaultStyleTheme(std::size_t* count)
{
    // The count is optional, but the table has no end marker, so a caller that walks it needs the
    // number.
    if (count)
        *count = std::size(kDefaultTheme);
    return kDefaultTheme;
}

// Returns a pointer into the table, or null when the key is null or not listed. The whole key must
// match: for "msg_bubble_avatar" the search stops at msg_bubble_avatar_margin, the comparison
// fails and the result is null.
const StyleEntry* findDefaultStyle(const char* key)
{
    // strcmp() must not be given a null pointer, so this test has to come before the search.
    if (!key)
        return nullptr;
    const auto end = std::end(kDefaultTheme);
    // The comparison goes by plain byte values, so the table has to be sorted the same way. An
    // entry added out of order can be missed by the search although it is in the table.
    const auto it = std::lower_bound(std::begin(kDefaultTheme), end, key,
                                     [](const StyleEntry& e, const char* k) { return std::strcmp(e.key, k) < 0; });
    // lower_bound() gives the first entry not below the key, which may be a different key, or the
    // end for a key above them all, such as "zzz". The end test comes first because the end must
    // not be read.
    return it != end && std::strcmp(it->key, key) == 0 ? it : nullptr;
}

// The names are string literals, so the caller may keep the pointer and has nothing to free.
const char* styleKindName(StyleKind kind)
{
    switch (kind) {
    case StyleKind::Int:
        return "int";
    case StyleKind::String:
        return "string";
    case StyleKind::Rect:
        return "rect";
    case StyleKind::Size:
        return "size";
    }
    // Reached only by a value outside the four kinds. With no default label in the switch, a
    // compiler can warn when a new kind is not handled.
    return "";
}

// Writes the value on one line according to its kind: msg_bubble_padding gives "12, 8, 12, 8" and
// msg_bubble_min_size gives "40 x 32". A string comes back as it stands, without quotes.
QString styleValueText(const StyleEntry& entry)
{
    switch (entry.kind) {
    case StyleKind::Int:
        return QString::number(entry.numbers[0]);
    case StyleKind::String:
        return QString::fromUtf8(entry.text);
    case StyleKind::Rect:
        // Each arg() call replaces the lowest marker still left, so the order of the calls is the
        // order of the sides.
        return QStringLiteral("%1, %2, %3, %4")
            .arg(entry.numbers[0])
            .arg(entry.numbers[1])
            .arg(entry.numbers[2])
            .arg(entry.numbers[3]);
    case StyleKind::Size:
        return QStringLiteral("%1 x %2").arg(entry.numbers[0]).arg(entry.numbers[1]);
    }
    // An unknown kind gives a null string, which counts as empty, just as an entry with an empty
    // text does.
    return QString();
}

// Builds a new object on each call, with one member per entry. The kind itself is not written: an
// int becomes a number, a rect an array of four and a size an array of two, so msg_bubble_min_size
// becomes [40, 32].
QJsonObject defaultStyleThemeJson()
{
    QJsonObject theme;
    for (const StyleEntry& entry : kDefaultTheme) {
        // Starts as JSON null, so an entry whose kind has no case below would still appear, with
        // null as its value.
        QJsonValue value;
        switch (entry.kind) {
        case StyleKind::Int:
            value = entry.numbers[0];
            break;
        case StyleKind::String:
            value = QString::fromUtf8(entry.text);
            break;
        case StyleKind::Rect:
            // The count must fit the kind: four here and two for a size, whose last slots are only
            // padding.
            value = numbersArray(entry, 4);
            break;
        case StyleKind::Size:
            value = numbersArray(entry, 2);
            break;
        }
        // insert() replaces the value of a key that is already there. If a key were listed twice,
        // the later entry would win here, while findDefaultStyle() returns the earlier one.
        theme.insert(QString::fromUtf8(entry.key), value);
    }
    return theme;
}

} // namespace lumhost
