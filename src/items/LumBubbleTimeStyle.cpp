/*
 * Holds the margin and colour read at construction for the time text, and makes its fonts and
 * their metrics per text scale on request.
 */
#include "LumBubbleTimeStyle.h"

#include "LumBubbleFontCache.h"
#include "LumBubbleStyleValue.h"

namespace {
// One family key fills both of the rule's first two slots.
const LumBubbleFontRule TimeFont = {"msg_bubble_time_font_family", "msg_bubble_time_font_family",
                                    "msg_bubble_time_font_size_px"};
}

LumBubbleTimeStyle& LumBubbleTimeStyle::instance()
{
    static LumBubbleTimeStyle style;
    return style;
}

LumBubbleTimeStyle::LumBubbleTimeStyle()
    : margin(LumBubbleStyleValue::margins("msg_bubble_margin"))
    , timeFontColor(LumBubbleStyleValue::colour("msg_bubble_time_font_color"))
{
}

QFont& LumBubbleTimeStyle::font(int textScale)
{
    return LumBubbleFontCache::font(fonts, textScale, TimeFont, textScale, &fontOrigins);
}

QFontMetrics& LumBubbleTimeStyle::metrics(int textScale)
{
    // Takes the font map too, as metrics belong to the font of the same scale.
    return LumBubbleFontCache::metrics(fontMetrics, fonts, textScale, TimeFont, textScale, &fontOrigins);
}

void LumBubbleTimeStyle::reload()
{
    // The metrics map is named here so that it is renewed along with the fonts.
    LumBubbleFontCache::reread(*this, &LumBubbleTimeStyle::fontMetrics);
}
