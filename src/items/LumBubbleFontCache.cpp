#include "LumBubbleFontCache.h"

#include "LumBubbleStyleValue.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int FullScale = 100;
}

QFont& LumBubbleFontCache::font(Fonts& fonts, int key, const LumBubbleFontRule& rule, int textScale,
                                Origins* origins)
{
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    if (origins)
        origins->emplace(key, Origin{&rule, textScale});
    return fonts.emplace(key, build(rule, textScale)).first->second;
}

QFont LumBubbleFontCache::build(const LumBubbleFontRule& rule, int textScale)
{
    QFont font;
    if (rule.familyKey)
        font.setFamily(LumBubbleStyleValue::text(rule.familyKey));
    if (rule.substitutesFamilyKey)
        QFont::insertSubstitutions(LumBubbleStyleValue::text(rule.substitutesFamilyKey), substitutions());
    // A size that comes out 0 or less is handed on as it is; Qt then keeps
    // the font's previous size.
    font.setPixelSize(scaledPixelSize(LumBubbleStyleValue::integer(rule.sizeKey), textScale));
    return font;
}

QFontMetrics& LumBubbleFontCache::metrics(Metrics& metrics, Fonts& fonts, int key, const LumBubbleFontRule& rule,
                                          int textScale, Origins* origins)
{
    auto it = metrics.find(key);
    if (it != metrics.end())
        return it->second;
    return metrics.emplace(key, QFontMetrics(font(fonts, key, rule, textScale, origins))).first->second;
}

void LumBubbleFontCache::rebuild(Fonts& fonts, Metrics* metrics, const Origins& origins)
{
    for (auto& [key, font] : fonts) {
        const auto origin = origins.find(key);
        if (origin != origins.end())
            font = build(*origin->second.rule, origin->second.textScale);
    }
    if (!metrics)
        return;
    for (auto& [key, m] : *metrics) {
        const auto font = fonts.find(key);
        if (font != fonts.end())
            m = QFontMetrics(font->second);
    }
}

int LumBubbleFontCache::scaledPixelSize(int pixelSize, int textScale)
{
    // Integer division truncates toward zero, as wanted. The product is taken
    // in 64 bits: a host may pass any scale, and 12 px at a scale of a few
    // hundred million already overflows an int. What does not fit an int
    // afterwards is clamped to it.
    const qint64 scaled = qint64(pixelSize) * textScale / FullScale;
    return int(std::clamp<qint64>(scaled, INT_MIN, INT_MAX));
}

QStringList LumBubbleFontCache::substitutions()
{
    return LumBubbleStyleValue::text("global_font_substitution").split(QLatin1Char(','), Qt::SkipEmptyParts,
                                                                      Qt::CaseSensitive);
}
