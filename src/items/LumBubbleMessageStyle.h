#pragma once
// Look of the message bubble, read from the host's style once, on first use,
// and kept for the process. Fonts are built lazily per kind and text scale.

#include "LumBubbleFontCache.h"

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

    // Reads every key again, as on first use, and builds every cached font
    // and metrics again in place: the references handed out stay valid and
    // see the new values.
    void reload();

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
    // Beyond the bubble's own keys; 0 (a style service that does not know
    // them) keeps the message as it always was.
    // An emoji taller than a line of the message's text is shown that high.
    bool emojiFitLine;
    // A taller picture is shown this high, its aspect ratio kept; 0: no limit.
    int pictureMaxHeight;
    // The time given at the message's end is shown under the bubble.
    bool showTime;
    // Emoji and pictures are scaled smoothly; 0 keeps the fast scaling.
    int imageSmooth;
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
    // Reads the style anew in place (reload()).
    friend class LumBubbleFontCache;

    LumBubbleMessageStyle();
    // Takes a freshly read style's values (reload()).
    LumBubbleMessageStyle& operator=(LumBubbleMessageStyle&&) = default;

    // What each cached font was built from.
    LumBubbleFontCache::Origins fontOrigins;
};
