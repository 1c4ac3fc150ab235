/*
 * Reads the event item's colour, background and margins from the style keys on construction, and
 * builds a font when a text scale is first asked for. reload() fills the one instance again in
 * place.
 */
#include "LumBubbleEventStyle.h"

#include "LumBubbleFontCache.h"
#include "LumBubbleStyleValue.h"

namespace {
// Has to outlive the font cache, which keeps a pointer to it for building the fonts again.
const LumBubbleFontRule EventFont = {"msg_bubble_event_font_family", "msg_bubble_event_font_family",
                                     "msg_bubble_event_font_size_px"};
}

LumBubbleEventStyle& LumBubbleEventStyle::instance()
{
    static LumBubbleEventStyle style;
    return style;
}

LumBubbleEventStyle::LumBubbleEventStyle()
    : fontColor(LumBubbleStyleValue::colour("msg_bubble_event_font_color"))
    , bg(LumBubbleStyleValue::pixmap("msg_bubble_event_bg"))
    , textMargin(LumBubbleStyleValue::margins("msg_bubble_event_text_margin"))
    , bgBorder(LumBubbleStyleValue::margins("msg_bubble_event_bg_border"))
    , bgMargin(LumBubbleStyleValue::margins("msg_bubble_event_bg_margin"))
{
}

QFont& LumBubbleEventStyle::font(int textScale)
{
    return LumBubbleFontCache::font(fonts, textScale, EventFont, textScale, &fontOrigins);
}

void LumBubbleEventStyle::reload()
{
    LumBubbleFontCache::reread(*this);
}
