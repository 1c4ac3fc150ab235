#pragma once
// The reference host's dark theme: the values in which it differs from the
// built-in (light) theme, with its own images. Text on bubbles, names,
// events, hints and system information keeps a contrast ratio of at least
// 4.5:1 against what lies under it.

#include "LumHostDefaultTheme.h"

#include <cstddef>

namespace lumhost {

// The entries, sorted by key; `count` receives their number. Every key is
// one of the built-in theme's, with its kind.
LUMUIBASE_EXPORT const StyleEntry* darkStyleTheme(std::size_t* count);

} // namespace lumhost
