#include "LumBubbleEventStyle.h"

#include "LumBubbleFontCache.h"
#include "LumBubbleStyleValue.h"

#include <utility>

namespace {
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
    // The caches go over to the fresh values unchanged, nodes and all, so
    // the references into them stay valid; then their fonts are built anew.
    LumBubbleEventStyle fresh;
    fresh.fonts.swap(fonts);
    fresh.fontOrigins.swap(fontOrigins);
    *this = std::move(fresh);
    LumBubbleFontCache::rebuild(fonts, nullptr, fontOrigins);
}
