#pragma once
// Look of the system information item, read from the host's style once, on
// first use, and kept for the process.

#include "LumBubbleFontCache.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPixmap>

#include <unordered_map>

class LumBubbleSystemInfoStyle {
public:
    static LumBubbleSystemInfoStyle& instance();

    // Reads every key again, as on first use, and builds every cached font
    // and metrics again in place: the references handed out stay valid and
    // see the new values.
    void reload();

    // The reference stays valid for the life of the process.
    QFont& font(int textScale);

    // Also the colour of the text blocks added to the item.
    QColor fontColor;
    QPixmap bg;
    // Between the item's edges and the box.
    QMargins textMargin;
    // Nine-grid borders of the box image, also used for the icon.
    QMargins bgBorder;
    // Between the box edges and the content.
    QMargins bgMargin;
    // Extra height of the box below the content.
    int bgStretch;
    // How far the icon is moved down.
    int iconSink;
    int iconSize;
    int iconTextSpace;
    // Keyed by text scale.
    std::unordered_map<int, QFont> fonts;

    LumBubbleSystemInfoStyle(const LumBubbleSystemInfoStyle&) = delete;
    LumBubbleSystemInfoStyle& operator=(const LumBubbleSystemInfoStyle&) = delete;

private:
    // Reads the style anew in place (reload()).
    friend class LumBubbleFontCache;

    LumBubbleSystemInfoStyle();
    // Takes a freshly read style's values (reload()).
    LumBubbleSystemInfoStyle& operator=(LumBubbleSystemInfoStyle&&) = default;

    // What each cached font was built from.
    LumBubbleFontCache::Origins fontOrigins;
};
