#pragma once
// Look of the event item, read from the host's style once, on first use, and
// kept for the process.

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPixmap>

#include <unordered_map>

class LumBubbleEventStyle {
public:
    static LumBubbleEventStyle& instance();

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
    LumBubbleEventStyle();
};
