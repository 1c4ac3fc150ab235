#pragma once
// The font caches of the style objects. Entries are only ever added, and
// std::unordered_map never moves its elements, so the references handed out
// stay valid for the life of the process.

#include <QFont>
#include <QFontMetrics>

#include <unordered_map>
#include <utility>

// How one kind of font is set up from the style keys; a null key means the
// step does not apply to this kind.
struct LumBubbleFontRule {
    // Sets the font's family.
    const char* familyKey;
    // Names the family for which "global_font_substitution" is registered.
    const char* substitutesFamilyKey;
    // Pixel size at a text scale of 100.
    const char* sizeKey;
};

class LumBubbleFontCache {
public:
    using Fonts = std::unordered_map<int, QFont>;
    using Metrics = std::unordered_map<int, QFontMetrics>;
    // What the font under each key was built from, so that it can be built
    // again by the same rule at the same scale when the style is read anew
    // (keys need not tell: a key mixes kind and scale).
    struct Origin {
        const LumBubbleFontRule* rule;
        int textScale;
    };
    using Origins = std::unordered_map<int, Origin>;

    // The cached font under `key`; built by `rule` at `textScale` when absent
    // (and noted in `origins` when given). The font keys are read anew for
    // every font built.
    static QFont& font(Fonts& fonts, int key, const LumBubbleFontRule& rule, int textScale,
                       Origins* origins = nullptr);
    // Metrics of the same key's font, built (and the font too) when absent.
    static QFontMetrics& metrics(Metrics& metrics, Fonts& fonts, int key, const LumBubbleFontRule& rule,
                                 int textScale, Origins* origins = nullptr);
    // Builds every cached font again from the style keys, in place, and the
    // metrics from them: references handed out stay valid and see the new
    // fonts. `rule` must outlive the caches.
    static void rebuild(Fonts& fonts, Metrics* metrics, const Origins& origins);
    // Reads `style` anew from the style keys, in place. Its caches go over
    // to the fresh values unchanged, nodes and all, so the references into
    // them stay valid; then their fonts, and the metrics where the style
    // keeps them, are built anew. The style class befriends this one.
    template <typename Style>
    static void reread(Style& style, Metrics Style::*metrics = nullptr);
    // A font set up by `rule` at `textScale`.
    static QFont build(const LumBubbleFontRule& rule, int textScale);

    // The style's pixel size scaled by a percentage, truncated toward zero.
    static int scaledPixelSize(int pixelSize, int textScale);
    // The family names of "global_font_substitution": split at ",", empty
    // parts dropped, nothing trimmed.
    static QStringList substitutions();
};

template <typename Style>
void LumBubbleFontCache::reread(Style& style, Metrics Style::*metrics)
{
    Style fresh;
    fresh.fonts.swap(style.fonts);
    if (metrics)
        (fresh.*metrics).swap(style.*metrics);
    fresh.fontOrigins.swap(style.fontOrigins);
    style = std::move(fresh);
    rebuild(style.fonts, metrics ? &(style.*metrics) : nullptr, style.fontOrigins);
}
