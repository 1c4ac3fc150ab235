#pragma once
// Control of the reference style service: the built-in theme, theme files and
// programmatic overrides. Hosts and tests use these to give the library its
// look. Changes update the values in place, so references returned by the
// lookups stay valid and see them; the library's style objects read their
// keys once, so set what they need before the first item is built, or have
// the histories read them again when the theme changes (themeNotifier()).

#include "LumHostThemeNotifier.h"
#include "LumUiBase.h"

#include <QString>

#include <string>

namespace lumhost {

// Reads a JSON object whose members override keys on top of the current
// theme: numbers for int keys, strings for string keys, arrays of four ints
// for rectangles, arrays of two ints for sizes. A key of the built-in theme
// must have the built-in kind; any other key takes the kind its value shows.
// On failure (unreadable file, malformed JSON, a root that is not an object,
// a value of the wrong kind) returns false, names the file and the key in
// *error (when given) and leaves the current theme unchanged.
// Notifies (themeNotifier()) when the file was taken.
LUMUIBASE_EXPORT bool loadStyleTheme(const QString& path, QString* error = nullptr);

// Replaces the whole theme by a built-in one, as resetStyleTheme() does, and
// notifies: "light" is the built-in theme itself, "dark" a dark history with
// images of its own (LumHostDarkTheme.h). Another name changes nothing and
// gives false.
LUMUIBASE_EXPORT bool loadBuiltinTheme(const QString& name);

// Each kind has its own value per key: setting the int of a string key does
// not change what getStyleString returns.
LUMUIBASE_EXPORT void setStyleInt(const char* key, int value);
LUMUIBASE_EXPORT void setStyleString(const char* key, const std::string& value);
LUMUIBASE_EXPORT void setStyleRect(const char* key, int left, int top, int right, int bottom);
LUMUIBASE_EXPORT void setStyleSize(const char* key, int cx, int cy);

// Back to the built-in theme; keys it does not know become zero or empty.
// Notifies.
LUMUIBASE_EXPORT void resetStyleTheme();

} // namespace lumhost
