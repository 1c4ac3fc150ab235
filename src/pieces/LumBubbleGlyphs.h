#pragma once
// The glyphs of one laid-out text line, taken while its layout still holds
// the shaping, so that painting draws them without shaping the text again.
// A text layout lets go of its shaping once laid out and would shape the
// whole text anew at its first paint; keeping it would cost several kilobytes
// per message. This keeps a 16-bit glyph index and an x position per glyph,
// and a font and a baseline per run of glyphs, in one allocation per line.

#include <QPointF>
#include <QtGlobal>

#include <cstddef>
#include <memory>

class QPainter;
class QTextLine;

class LumBubbleGlyphs {
public:
    LumBubbleGlyphs();
    ~LumBubbleGlyphs();
    LumBubbleGlyphs(LumBubbleGlyphs&& other) noexcept;
    LumBubbleGlyphs& operator=(LumBubbleGlyphs&& other) noexcept;
    LumBubbleGlyphs(const LumBubbleGlyphs&) = delete;
    LumBubbleGlyphs& operator=(const LumBubbleGlyphs&) = delete;

    // The glyphs of `line`, placed relative to the line's position. Empty when
    // they could not be drawn exactly as the line draws them: a decorated font
    // (a glyph run draws its underline differently), a glyph index beyond 16
    // bits, glyphs of one run on different baselines, or no glyphs at all.
    static LumBubbleGlyphs take(const QTextLine& line);
    // How many times take() ran in this process; tests count work with it.
    static quint64 takenCount();

    // While one lives (on the GUI thread, like the items), text blocks leave
    // their lines' glyphs to be taken at the first paint: a layout that is
    // only measured, or far from the view, never pays for them. Taken later,
    // the line shapes its text again, so lines built to be painted at once
    // take them while the layout still holds the shaping.
    class Deferral {
    public:
        Deferral();
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;

    private:
        const bool outer;
    };
    static bool deferred();

    bool isEmpty() const { return !data; }
    // Draws them, in the painter's pen, for the line at `linePosition`.
    void draw(QPainter* painter, const QPointF& linePosition) const;

private:
    struct Header;
    struct Run;
    struct Release {
        void operator()(Header* header) const;
    };

    std::unique_ptr<Header, Release> data;
};
