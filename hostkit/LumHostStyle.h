#pragma once
// Control of the reference style and localisation services: the built-in
// theme, theme files and programmatic overrides. Hosts and tests use these to
// give the library its look.

#include "LumUiBase.h"

#include <QString>

#include <string>

namespace lumhost {

// Reads a JSON object whose members override keys: numbers for int keys,
// strings for string keys, arrays of four ints for rectangles, arrays of two
// ints for sizes. On failure returns false, describes the file and the key in
// *error (when given) and leaves the current theme unchanged.
LUMUIBASE_EXPORT bool loadStyleTheme(const QString& path, QString* error = nullptr);

LUMUIBASE_EXPORT void setStyleInt(const char* key, int value);
LUMUIBASE_EXPORT void setStyleString(const char* key, const std::string& value);
LUMUIBASE_EXPORT void setStyleRect(const char* key, int left, int top, int right, int bottom);
LUMUIBASE_EXPORT void setStyleSize(const char* key, int cx, int cy);

// Back to the built-in theme.
LUMUIBASE_EXPORT void resetStyleTheme();

} // namespace lumhost
