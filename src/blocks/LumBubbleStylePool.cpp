#include "LumBubbleStylePool.h"

#include <QByteArray>
#include <QColor>
#include <QDataStream>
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

struct ColourEntry {
    QColor colour;
    QByteArray stored;
};

std::deque<ColourEntry>& colours()
{
    static std::deque<ColourEntry>* const entries = new std::deque<ColourEntry>;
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

// The colour's model and every component exactly as the colour keeps them:
// the form a data stream writes.
QByteArray storedForm(const QColor& colour)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << colour;
    return bytes;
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
    std::deque<ColourEntry>& entries = colours();
    const QByteArray stored = storedForm(colour);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->stored == stored)
            return it->colour;
    }
    entries.push_back(ColourEntry{colour, stored});
    return entries.back().colour;
}

int LumBubbleStylePool::fontCount()
{
    return int(fonts().size());
}

int LumBubbleStylePool::colourCount()
{
    return int(colours().size());
}
