#pragma once
// Look of the event item, read from the host's style once, on first use, and
// kept for the process.

#include "LumBubbleFontCache.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPixmap>

#include <unordered_map>

class LumBubbleEventStyle {
public:
    static LumBubbleEventStyle& instance();

    // Reads every key again, as on first use, and builds every cached font
    // and metrics again in place: the references handed out stay valid and
    // see the new values.
    void reload();

    // The reference stays valid for the life of the process.
    QFont& font(int textScale);

    QColor fontColor;
    // Drawn as a nine-grid around the text.
    QPixmap bg;
    // Between the item's edges and the background rectangle.
    QMargins textMargin;
    QMargins bgBorder;
    // Between the background rectangle's edges and the text.
    QMargins bgMargin;
    // Keyed by text scale.
    std::unordered_map<int, QFont> fonts;

    LumBubbleEventStyle(const LumBubbleEventStyle&) = delete;
    LumBubbleEventStyle& operator=(const LumBubbleEventStyle&) = delete;

private:
    // Reads the style anew in place (reload()).
    friend class LumBubbleFontCache;

    LumBubbleEventStyle();
    // Takes a freshly read style's values (reload()).
    LumBubbleEventStyle& operator=(LumBubbleEventStyle&&) = default;

    // What each cached font was built from.
    LumBubbleFontCache::Origins fontOrigins;
};
