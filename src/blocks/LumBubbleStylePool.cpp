#include "LumBubbleStylePool.h"

#include <QColor>
#include <QFont>

#include <deque>
#include <memory>

namespace {

struct FontEntry {
    explicit FontEntry(const QFont& f)
        : font(f)
    {
    }
    QFont font;
    // Made on first need; underlining a copy detaches it.
    std::unique_ptr<QFont> underlined;
};

// Deques: entries never move, so the references handed out stay valid. Never
// destroyed either: blocks that outlive static destruction at exit still
// point into them.
std::deque<FontEntry>& fonts()
{
    static std::deque<FontEntry>* const entries = new std::deque<FontEntry>;
    return *entries;
}

std::deque<QColor>& colours()
{
    static std::deque<QColor>* const entries = new std::deque<QColor>;
    return *entries;
}

FontEntry& fontEntry(const QFont& font)
{
    std::deque<FontEntry>& entries = fonts();
    // The latest first: blocks come in runs of one item's font.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // Copies may differ in which attributes count as set.
        if (it->font.isCopyOf(font) && it->font.resolve() == font.resolve())
            return *it;
    }
    entries.emplace_back(font);
    return entries.back();
}

// Every component as the colour keeps it: the floating-point readings of
// the integer components are exact, distinct for distinct values.
bool sameColour(const QColor& a, const QColor& b)
{
    if (a.spec() != b.spec())
        return false;
    switch (a.spec()) {
    case QColor::Rgb:
        return a.rgba64() == b.rgba64();
    case QColor::Hsv:
        return a.hsvHueF() == b.hsvHueF() && a.hsvSaturationF() == b.hsvSaturationF()
            && a.valueF() == b.valueF() && a.alphaF() == b.alphaF();
    case QColor::Cmyk:
        return a.cyanF() == b.cyanF() && a.magentaF() == b.magentaF() && a.yellowF() == b.yellowF()
            && a.blackF() == b.blackF() && a.alphaF() == b.alphaF();
    case QColor::Hsl:
        return a.hslHueF() == b.hslHueF() && a.hslSaturationF() == b.hslSaturationF()
            && a.lightnessF() == b.lightnessF() && a.alphaF() == b.alphaF();
    case QColor::ExtendedRgb:
        return a.redF() == b.redF() && a.greenF() == b.greenF() && a.blueF() == b.blueF()
            && a.alphaF() == b.alphaF();
    case QColor::Invalid:
        return true;
    }
    return false;
}

} // namespace

const QFont& LumBubbleStylePool::font(const QFont& font)
{
    return fontEntry(font).font;
}

const QFont& LumBubbleStylePool::underlinedFont(const QFont& font)
{
    FontEntry& entry = fontEntry(font);
    if (!entry.underlined) {
        entry.underlined.reset(new QFont(entry.font));
        entry.underlined->setUnderline(true);
    }
    return *entry.underlined;
}

const QColor& LumBubbleStylePool::colour(const QColor& colour)
{
    std::deque<QColor>& entries = colours();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (sameColour(*it, colour))
            return *it;
    }
    entries.push_back(colour);
    return entries.back();
}

int LumBubbleStylePool::fontCount()
{
    return int(fonts().size());
}

int LumBubbleStylePool::colourCount()
{
    return int(colours().size());
}
