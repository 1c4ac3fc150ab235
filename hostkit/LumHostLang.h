#pragma once
// Control of the reference localisation service.

#include "MultiLang.h"

#include <QString>

namespace lumhost {

// Replaces the translation of `key`; an unknown key translates to itself.
TOVUTIL_EXPORT void setTranslation(const char* key, const QString& text);

} // namespace lumhost
