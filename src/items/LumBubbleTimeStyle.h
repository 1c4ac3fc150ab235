#pragma once
// Look of the time text under an embedded control, read from the host's style
// once, on first use, and kept for the process.

#include "LumBubbleFontCache.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QMargins>

#include <unordered_map>

class LumBubbleTimeStyle {
public:
    static LumBubbleTimeStyle& instance();

    // Reads every key again, as on first use, and builds every cached font
    // and metrics again in place: the references handed out stay valid and
    // see the new values.
    void reload();

    // References stay valid for the life of the process.
    QFont& font(int textScale);
    QFontMetrics& metrics(int textScale);

    // Only top and bottom are used.
    QMargins margin;
    QColor timeFontColor;
    // Keyed by text scale.
    std::unordered_map<int, QFont> fonts;
    std::unordered_map<int, QFontMetrics> fontMetrics;

    LumBubbleTimeStyle(const LumBubbleTimeStyle&) = delete;
    LumBubbleTimeStyle& operator=(const LumBubbleTimeStyle&) = delete;

private:
    // Reads the style anew in place (reload()).
    friend class LumBubbleFontCache;

    LumBubbleTimeStyle();
    // Takes a freshly read style's values (reload()).
    LumBubbleTimeStyle& operator=(LumBubbleTimeStyle&&) = default;

    // What each cached font was built from.
    LumBubbleFontCache::Origins fontOrigins;
};
