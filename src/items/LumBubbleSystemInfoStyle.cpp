/*
 * Fills one shared object from the style keys in its constructor; fonts are left out there and
 * made per text scale on request through LumBubbleFontCache.
 */
#include "LumBubbleSystemInfoStyle.h"

#include "LumBubbleFontCache.h"
#include "LumBubbleStyleValue.h"

namespace {
// Application family, no substitutes.
const LumBubbleFontRule SystemInfoFont = {nullptr, nullptr, "msg_bubble_system_info_font_size_px"};
}

LumBubbleSystemInfoStyle& LumBubbleSystemInfoStyle::instance()
{
    // Built on the first call, so the host's style must be readable by then.
    static LumBubbleSystemInfoStyle style;
    return style;
}

LumBubbleSystemInfoStyle::LumBubbleSystemInfoStyle()
    : fontColor(LumBubbleStyleValue::colour("msg_bubble_system_info_font_color"))
    , bg(LumBubbleStyleValue::pixmap("msg_bubble_system_info_bg"))
    , textMargin(LumBubbleStyleValue::margins("msg_bubble_system_info_text_margin"))
    , bgBorder(LumBubbleStyleValue::margins("msg_bubble_system_info_bg_border"))
    , bgMargin(LumBubbleStyleValue::margins("msg_bubble_system_info_bg_margin"))
    , bgStretch(LumBubbleStyleValue::integer("msg_bubble_system_info_bg_stretch"))
    , iconSink(LumBubbleStyleValue::integer("msg_bubble_system_info_icon_sink"))
    , iconSize(LumBubbleStyleValue::integer("msg_bubble_system_info_icon_size"))
    , iconTextSpace(LumBubbleStyleValue::integer("msg_bubble_system_info_icon_text_space"))
{
}

QFont& LumBubbleSystemInfoStyle::font(int textScale)
{
    // fontOrigins goes along so that reload() can build each cached font again.
    return LumBubbleFontCache::font(fonts, textScale, SystemInfoFont, textScale, &fontOrigins);
}

void LumBubbleSystemInfoStyle::reload()
{
    // New values are moved into this same object, so references from instance() stay good.
    LumBubbleFontCache::reread(*this);
}
