/*
 * Reads the bubble's look once into a single shared object and hands out what must be derived from
 * it: fonts, metrics and right-to-left bubble images. A font request first reduces its kind to one
 * of three, then packs kind and scale into one key, under which LumBubbleFontCache works on the
 * maps held here. Mirrored images are made at the first request for a side, so a history that is
 * never mirrored does not pay for them.
 */
#include "LumBubbleMessageStyle.h"

#include "LumBubbleFontCache.h"
#include "LumBubbleStyleValue.h"

namespace {
constexpr int FontKindShift = 16;

int fontKind(int kind)
{
    return kind == LumBubbleMessageStyle::Name || kind == LumBubbleMessageStyle::Self
        ? kind
        : int(LumBubbleMessageStyle::Other);
}

int fontKey(int kind, int textScale)
{
    // Self at scale 100 gives 65536 + 100 = 65636. The scale must lie within 0 to 65535, or its
    // bits would run into the kind's.
    return (kind << FontKindShift) | textScale;
}

// The message fonts keep the application's family: the family keys of the
// self and other fonts only name the family their substitutes belong to.
const LumBubbleFontRule& fontRule(int kind)
{
    static const LumBubbleFontRule name = {nullptr, nullptr, "msg_bubble_name_font_size_px"};
    static const LumBubbleFontRule self = {nullptr, "msg_bubble_self_font_family", "msg_bubble_self_font_size_px"};
    static const LumBubbleFontRule other = {nullptr, "msg_bubble_other_font_family",
                                            "msg_bubble_other_font_size_px"};
    switch (kind) {
    case LumBubbleMessageStyle::Name:
        return name;
    case LumBubbleMessageStyle::Self:
        return self;
    default:
        return other;
    }
}
} // namespace

LumBubbleMessageStyle& LumBubbleMessageStyle::instance()
{
    // Built by the first call, so the style values must be readable by then.
    static LumBubbleMessageStyle style;
    return style;
}

LumBubbleMessageStyle::LumBubbleMessageStyle()
    : maxWidth(LumBubbleStyleValue::integer("msg_bubble_max_width"))
    , wholeMarginTop(LumBubbleStyleValue::integer("msg_bubble_whole_margin_top"))
    , wholeMarginBottom(LumBubbleStyleValue::integer("msg_bubble_whole_margin_bottom"))
    , bgBorder(LumBubbleStyleValue::margins("msg_bubble_bg_border"))
    , minSize(LumBubbleStyleValue::size("msg_bubble_min_size"))
    , margin(LumBubbleStyleValue::margins("msg_bubble_margin"))
    , padding(LumBubbleStyleValue::margins("msg_bubble_padding"))
    , avatarWidth(LumBubbleStyleValue::integer("msg_bubble_avatar_width"))
    , avatarMargin(LumBubbleStyleValue::integer("msg_bubble_avatar_margin"))
    , arrowWidth(LumBubbleStyleValue::integer("msg_bubble_arrow_width"))
    , selfFontColor(LumBubbleStyleValue::colour("msg_bubble_self_font_color"))
    , bgSelf(LumBubbleStyleValue::pixmap("msg_bubble_bg_self"))
    , selfLinkColor(LumBubbleStyleValue::colour("color_light_blue"))
    , otherFontColor(LumBubbleStyleValue::colour("msg_bubble_other_font_color"))
    , bgOther(LumBubbleStyleValue::pixmap("msg_bubble_bg_other"))
    , otherLinkColor(LumBubbleStyleValue::colour("color_link_blue"))
    , nameFontColor(LumBubbleStyleValue::colour("msg_bubble_name_font_color"))
    , nameTextMargin(LumBubbleStyleValue::integer("msg_bubble_name_text_margin"))
    , emojiFitLine(LumBubbleStyleValue::integer("msg_bubble_emoji_fit_line") != 0)
    , pictureMaxHeight(LumBubbleStyleValue::integer("msg_bubble_picture_max_height"))
    , showTime(LumBubbleStyleValue::integer("msg_bubble_show_time") != 0)
    , imageSmooth(LumBubbleStyleValue::integer("msg_bubble_image_smooth"))
{
}

QFont& LumBubbleMessageStyle::font(int kind, int textScale)
{
    // Folding the kind before the key is made lets unlisted kinds, say 7, share the entry of Other
    // instead of adding their own.
    const int k = fontKind(kind);
    return LumBubbleFontCache::font(fonts, fontKey(k, textScale), fontRule(k), textScale, &fontOrigins);
}

QFontMetrics& LumBubbleMessageStyle::metrics(int kind, int textScale)
{
    const int k = fontKind(kind);
    // The fonts go along under the same key and rule, so metrics and font() agree on what a kind
    // and scale mean.
    return LumBubbleFontCache::metrics(fontMetrics, fonts, fontKey(k, textScale), fontRule(k), textScale,
                                       &fontOrigins);
}

void LumBubbleMessageStyle::reload()
{
    LumBubbleFontCache::reread(*this, &LumBubbleMessageStyle::fontMetrics);
}

const QPixmap& LumBubbleMessageStyle::mirroredBubble(bool self)
{
    QPixmap& mirrored = self ? bgSelfRtl : bgOtherRtl;
    bool& made = self ? bgSelfRtlMade : bgOtherRtlMade;
    if (made)
        return mirrored;
    // Set before the outcome is known: a side without a picture stays null and is not tried again
    // at each paint.
    made = true;
    const char* key = self ? "msg_bubble_bg_self_rtl" : "msg_bubble_bg_other_rtl";
    if (!LumBubbleStyleValue::text(key).isEmpty()) {
        mirrored = LumBubbleStyleValue::pixmap(key);
    } else {
        const QPixmap& plain = self ? bgSelf : bgOther;
        if (!plain.isNull()) {
            mirrored = QPixmap::fromImage(plain.toImage().mirrored(true, false));
            // With the source's ratio, a picture 80 pixels wide at ratio 2 still measures 40
            // units, as the borders expect.
            mirrored.setDevicePixelRatio(plain.devicePixelRatio());
        }
    }
    return mirrored;
}

QMargins LumBubbleMessageStyle::mirroredBgBorder() const
{
    // Left and right change places with the picture's sides: borders of 12, 8, 6, 8 (left, top,
    // right, bottom) become 6, 8, 12, 8.
    return QMargins(bgBorder.right(), bgBorder.top(), bgBorder.left(), bgBorder.bottom());
}
