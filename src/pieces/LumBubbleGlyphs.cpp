/*
 * Keeps a laid-out line's glyphs in one compact allocation so that the line can be painted again
 * without its QTextLine. take() copies the glyph runs with coordinates relative to the line's
 * position, and draw() rebuilds a QGlyphRun from each at whatever position it is given. The
 * compact form is used only when it loses nothing; otherwise take() returns an object without
 * data, for which draw() paints nothing. A process-wide count of takes and a deferral flag are
 * kept alongside for callers to query.
 */
#include "LumBubbleGlyphs.h"

#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QRawFont>
#include <QTextLine>
#include <QVarLengthArray>
#include <QVector>

#include <limits>
#include <new>

struct LumBubbleGlyphs::Run {
    QRawFont font;
    QGlyphRun::GlyphRunFlags flags;
    // One value serves the whole run: take() gives up on a run whose glyphs differ in y.
    float baseline = 0; // relative to the line's position
    int count = 0;
};

// The start of the one allocation: the header, then the runs, the glyph
// indexes and the glyphs' x positions (relative to the line's position).
struct LumBubbleGlyphs::Header {
    int runCount;
    int glyphCount;

    // The offsets depend only on the two counts, so make() and the accessors must use the same
    // functions. The indexes need no padding after the runs, whose size is a multiple of their
    // alignment; the x positions do: three indexes take 6 bytes, so the floats start 8 bytes after
    // the first index.
    static std::size_t runsAt() { return alignedTo(sizeof(Header), alignof(Run)); }
    static std::size_t indexesAt(int runs) { return runsAt() + sizeof(Run) * std::size_t(runs); }
    static std::size_t xsAt(int runs, int glyphs)
    {
        return alignedTo(indexesAt(runs) + sizeof(quint16) * std::size_t(glyphs), alignof(float));
    }
    static std::size_t bytes(int runs, int glyphs) { return xsAt(runs, glyphs) + sizeof(float) * std::size_t(glyphs); }

    // Room for `runs` runs (made empty) and `glyphs` glyphs.
    static Header* make(int runs, int glyphs)
    {
        // The counts are set first because runs() and the other accessors compute from them. The
        // runs are constructed here since they hold a QRawFont; the index and x arrays stay unset
        // until take() fills them.
        Header* header = new (::operator new(bytes(runs, glyphs))) Header{runs, glyphs};
        for (int r = 0; r < runs; ++r)
            new (&header->runs()[r]) Run();
        return header;
    }

    Run* runs() { return reinterpret_cast<Run*>(reinterpret_cast<char*>(this) + runsAt()); }
    const Run* runs() const { return const_cast<Header*>(this)->runs(); }
    quint16* indexes() { return reinterpret_cast<quint16*>(reinterpret_cast<char*>(this) + indexesAt(runCount)); }
    const quint16* indexes() const { return const_cast<Header*>(this)->indexes(); }
    float* xs() { return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + xsAt(runCount, glyphCount)); }
    const float* xs() const { return const_cast<Header*>(this)->xs(); }

private:
    // Rounds up to a multiple of the alignment: 13 at alignment 8 gives 20 / 8 * 8 = 16.
    static std::size_t alignedTo(std::size_t n, std::size_t alignment) { return (n + alignment - 1) / alignment * alignment; }
};

namespace {

// A coordinate kept as a float, or false when a float would change it.
bool exactFloat(qreal value, float& out)
{
    // 12.5 survives the round trip and 0.1 as a double does not; NaN fails too, as it never equals
    // itself.
    out = float(value);
    return qreal(out) == value;
}

quint64 takes = 0;
bool deferring = false;

bool isDecorated(const QGlyphRun& run)
{
    return run.overline() || run.underline() || run.strikeOut();
}

} // namespace

void LumBubbleGlyphs::Release::operator()(Header* header) const
{
    // The memory came from a plain operator new, so every destructor is called by hand, the runs'
    // before the header that holds their count.
    Run* runs = header->runs();
    for (int i = 0; i < header->runCount; ++i)
        runs[i].~Run();
    header->~Header();
    ::operator delete(static_cast<void*>(header));
}

LumBubbleGlyphs::LumBubbleGlyphs() = default;
LumBubbleGlyphs::~LumBubbleGlyphs() = default;
LumBubbleGlyphs::LumBubbleGlyphs(LumBubbleGlyphs&& other) noexcept = default;
LumBubbleGlyphs& LumBubbleGlyphs::operator=(LumBubbleGlyphs&& other) noexcept = default;

quint64 LumBubbleGlyphs::takenCount()
{
    return takes;
}

LumBubbleGlyphs::Deferral::Deferral()
    : outer(deferring)
{
    // The earlier value is put back at the end, so an inner scope that closes does not end the
    // deferral of an outer one.
    deferring = true;
}

LumBubbleGlyphs::Deferral::~Deferral()
{
    deferring = outer;
}

bool LumBubbleGlyphs::deferred()
{
    return deferring;
}

LumBubbleGlyphs LumBubbleGlyphs::take(const QTextLine& line)
{
    // Counts attempts, including those that end without data.
    ++takes;
    LumBubbleGlyphs taken;
    const QList<QGlyphRun> glyphRuns = line.glyphRuns();
    qint64 glyphCount = 0;
    for (const QGlyphRun& run : glyphRuns) {
        // Decorations have no place in Run, and the copy loop below reads both arrays with one
        // index, so their sizes must match.
        if (isDecorated(run) || !run.rawFont().isValid() || run.glyphIndexes().size() != run.positions().size())
            return taken;
        glyphCount += run.glyphIndexes().size();
    }
    // The sum is kept in 64 bits and bounded here, before it is narrowed to int.
    if (glyphCount == 0 || glyphCount > std::numeric_limits<int>::max() / 8)
        return taken;

    const QPointF origin = line.position();
    taken.data.reset(Header::make(glyphRuns.size(), int(glyphCount)));
    Run* runs = taken.data->runs();
    quint16* indexes = taken.data->indexes();
    float* xs = taken.data->xs();
    int next = 0;
    for (int r = 0; r < glyphRuns.size(); ++r) {
        const QGlyphRun& glyphRun = glyphRuns[r];
        const QVector<quint32> runIndexes = glyphRun.glyphIndexes();
        const QVector<QPointF> positions = glyphRun.positions();
        Run& run = runs[r];
        run.font = glyphRun.rawFont();
        run.flags = glyphRun.flags();
        run.count = runIndexes.size();
        // With the line at y 10 and the first glyph at y 22.5, the baseline is 12.5.
        if (!positions.isEmpty() && !exactFloat(positions[0].y() - origin.y(), run.baseline)) {
            taken.data.reset();
            return taken;
        }
        // `next` runs on across the runs, because their glyphs lie end to end in the shared
        // arrays.
        for (int i = 0; i < runIndexes.size(); ++i, ++next) {
            if (runIndexes[i] > std::numeric_limits<quint16>::max() || positions[i].y() != positions[0].y()
                || !exactFloat(positions[i].x() - origin.x(), xs[next])) {
                // All runs were constructed in make(), so the release works however far the
                // filling got.
                taken.data.reset();
                return taken;
            }
            indexes[next] = quint16(runIndexes[i]);
        }
    }
    return taken;
}

void LumBubbleGlyphs::draw(QPainter* painter, const QPointF& linePosition) const
{
    if (!data)
        return;
    const Run* runs = data->runs();
    const quint16* indexes = data->indexes();
    const float* xs = data->xs();
    QVarLengthArray<quint32, 256> glyphs;
    QVarLengthArray<QPointF, 256> positions;
    int first = 0;
    for (int r = 0; r < data->runCount; ++r) {
        const Run& run = runs[r];
        glyphs.resize(run.count);
        positions.resize(run.count);
        for (int i = 0; i < run.count; ++i) {
            // Widened again because QGlyphRun takes 32-bit indexes.
            glyphs[i] = indexes[first + i];
            positions[i] = QPointF(qreal(xs[first + i]), qreal(run.baseline));
        }
        // Advanced before the run is drawn or skipped, so the next run starts at its own glyphs.
        first += run.count;
        if (run.count == 0)
            continue;
        QGlyphRun glyphRun;
        glyphRun.setRawFont(run.font);
        glyphRun.setFlags(run.flags);
        // Not copied: the arrays outlive the call.
        glyphRun.setRawData(glyphs.constData(), positions.constData(), run.count);
        // The stored positions are relative to the line, so the painter adds the line's position
        // here.
        painter->drawGlyphRun(linePosition, glyphRun);
    }
}
