#include "LumHostThemeNotifier.h"

namespace lumhost {

ThemeNotifier::ThemeNotifier() = default;

ThemeNotifier::~ThemeNotifier() = default;

ThemeNotifier* themeNotifier()
{
    // Never destroyed: connections made by objects that outlive static
    // destruction at exit still find it.
    static ThemeNotifier* const notifier = new ThemeNotifier;
    return notifier;
}

void notifyThemeChanged()
{
    emit themeNotifier()->themeChanged();
}

} // namespace lumhost
