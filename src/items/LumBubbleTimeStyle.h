#pragma once
// Look of the time text under an embedded control, read from the host's style
// once, on first use, and kept for the process.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QMargins>

#include <unordered_map>

class LumBubbleTimeStyle {
public:
    static LumBubbleTimeStyle& instance();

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
    LumBubbleTimeStyle();
};
