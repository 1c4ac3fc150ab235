#pragma once
// Tells the host that the reference style service answers with another
// theme. The library does not listen by itself: a host that wants its
// histories to follow connects themeChanged() to the static
// LumBubbleBrowserView::reloadStyle().

#include "LumUiBase.h"

#include <QObject>

namespace lumhost {

class LUMUIBASE_EXPORT ThemeNotifier : public QObject {
    Q_OBJECT

public:
    ThemeNotifier();
    ~ThemeNotifier() override;

Q_SIGNALS:
    // After loadStyleTheme() took a file, loadBuiltinTheme() and
    // resetStyleTheme(); not after the single-key setters, which a host
    // calls in runs (it may emit this itself once done: notifyThemeChanged()).
    void themeChanged();
};

// The process's notifier, made on first use, on the thread that first asks
// (the GUI thread). Never destroyed.
LUMUIBASE_EXPORT ThemeNotifier* themeNotifier();

// Emits themeChanged(): for a host that changed keys one by one.
LUMUIBASE_EXPORT void notifyThemeChanged();

} // namespace lumhost
