#pragma once
// Look of the message bubble, read from the host's style once, on first use,
// and kept for the process. Fonts are built lazily per kind and text scale.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QMargins>
#include <QPixmap>
#include <QSize>

#include <unordered_map>

class LumBubbleMessageStyle {
public:
    enum FontKind {
        Name = 0,
        Self = 1,
        Other = 2, // also every kind not listed
    };

    static LumBubbleMessageStyle& instance();

    // References stay valid for the life of the process.
    QFont& font(int kind, int textScale);
    // The bubble image of a side in a history mirrored right to left: the
    // theme's "_rtl" variant when it names one, else the side's image
    // mirrored; made on first use. Either is drawn with mirroredBgBorder().
    const QPixmap& mirroredBubble(bool self);
    QMargins mirroredBgBorder() const;
    QFontMetrics& metrics(int kind, int textScale);

    int maxWidth;
    int wholeMarginTop;
    int wholeMarginBottom;
    QMargins bgBorder;
    QSize minSize;
    QMargins margin;
    QMargins padding;
    int avatarWidth;
    int avatarMargin;
    int arrowWidth;
    QColor selfFontColor;
    QPixmap bgSelf;
    QColor selfLinkColor;
    QColor otherFontColor;
    QPixmap bgOther;
    QColor otherLinkColor;
    QColor nameFontColor;
    int nameTextMargin;
    // Made by mirroredBubble(); null until then.
    QPixmap bgSelfRtl;
    QPixmap bgOtherRtl;
    bool bgSelfRtlMade = false;
    bool bgOtherRtlMade = false;
    // Keyed by (kind << 16) | textScale.
    std::unordered_map<int, QFont> fonts;
    std::unordered_map<int, QFontMetrics> fontMetrics;

    LumBubbleMessageStyle(const LumBubbleMessageStyle&) = delete;
    LumBubbleMessageStyle& operator=(const LumBubbleMessageStyle&) = delete;

private:
    LumBubbleMessageStyle();
};
