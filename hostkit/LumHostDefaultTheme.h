#pragma once
// The reference host's built-in theme: one entry per style key the library
// reads, with its kind, its value and what it means. The style service starts
// from this table, theme files are checked against its kinds, and tools that
// document the keys iterate it.

#include "LumUiBase.h"

#include <QJsonObject>
#include <QString>

#include <cstddef>

namespace lumhost {

// How a key's value is stored and which lookup returns it.
enum class StyleKind {
    Int,    // getStyleInt
    String, // getStyleString: colour, image path, font family, list, style sheet
    Rect,   // getStyleRect: left, top, right and bottom amounts
    Size,   // getStyleSize: width and height
};

struct StyleEntry {
    const char* key;
    StyleKind kind;
    // Int: numbers[0]; Rect: left, top, right, bottom; Size: cx, cy.
    int numbers[4];
    // String: the UTF-8 text; null for the other kinds.
    const char* text;
    // One line for people: what the library does with the value.
    const char* meaning;
};

// The whole table, sorted by key; `count` receives the number of entries.
LUMUIBASE_EXPORT const StyleEntry* defaultStyleTheme(std::size_t* count);

// The entry of `key`, or null for a key the built-in theme does not know.
LUMUIBASE_EXPORT const StyleEntry* findDefaultStyle(const char* key);

// "int", "string", "rect" or "size".
LUMUIBASE_EXPORT const char* styleKindName(StyleKind kind);

// The value as people write it: 14, "#ffffff", "12, 8, 12, 8" (left, top,
// right, bottom) or "40 x 32" (width x height).
LUMUIBASE_EXPORT QString styleValueText(const StyleEntry& entry);

// The built-in theme in the theme-file format accepted by loadStyleTheme.
LUMUIBASE_EXPORT QJsonObject defaultStyleThemeJson();

} // namespace lumhost
