/*
 * Holds the one set of hint looks, read from the style keys at the first instance() call; fonts
 * follow one by one as text scales come up. reload() reads a fresh set and moves it into the same
 * object.
 */
#include "LumBubbleHintStyle.h"

#include "LumBubbleFontCache.h"
#include "LumBubbleStyleValue.h"

namespace {
const LumBubbleFontRule HintFont = {"msg_bubble_hint_font_family", "msg_bubble_hint_font_family",
                                    "msg_bubble_hint_font_size_px"};
}

LumBubbleHintStyle& LumBubbleHintStyle::instance()
{
    static LumBubbleHintStyle style;
    return style;
}

LumBubbleHintStyle::LumBubbleHintStyle()
    : fontColor(LumBubbleStyleValue::colour("msg_bubble_hint_font_color"))
    , bg(LumBubbleStyleValue::pixmap("msg_bubble_hint_bg"))
    , textMargin(LumBubbleStyleValue::margins("msg_bubble_hint_text_margin"))
    , bgBorder(LumBubbleStyleValue::margins("msg_bubble_hint_bg_border"))
    , bgMargin(LumBubbleStyleValue::margins("msg_bubble_hint_bg_margin"))
{
}

QFont& LumBubbleHintStyle::font(int textScale)
{
    // The text scale doubles as the cache key, since there is a single font rule here.
    return LumBubbleFontCache::font(fonts, textScale, HintFont, textScale, &fontOrigins);
}

void LumBubbleHintStyle::reload()
{
    LumBubbleFontCache::reread(*this);
}
