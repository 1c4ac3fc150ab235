#pragma once
// Control of the reference localisation service.

#include "MultiLang.h"

#include <QString>

namespace lumhost {

// Replaces the translation of `key` (a key never set translates to itself).
// Texts handed out earlier by MultiLang::trans stay valid.
TOVUTIL_EXPORT void setTranslation(const char* key, const QString& text);

} // namespace lumhost
