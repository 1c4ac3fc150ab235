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
    float baseline; // relative to the line's position
    int count;
};

// The start of the one allocation: the header, then the runs, the glyph
// indexes and the glyphs' x positions (relative to the line's position).
struct LumBubbleGlyphs::Header {
    int runCount;
    int glyphCount;

    static std::size_t runsAt() { return alignedTo(sizeof(Header), alignof(Run)); }
    static std::size_t indexesAt(int runs) { return runsAt() + sizeof(Run) * std::size_t(runs); }
    static std::size_t xsAt(int runs, int glyphs)
    {
        return alignedTo(indexesAt(runs) + sizeof(quint16) * std::size_t(glyphs), alignof(float));
    }
    static std::size_t bytes(int runs, int glyphs) { return xsAt(runs, glyphs) + sizeof(float) * std::size_t(glyphs); }

    Run* runs() { return reinterpret_cast<Run*>(reinterpret_cast<char*>(this) + runsAt()); }
    const Run* runs() const { return const_cast<Header*>(this)->runs(); }
    quint16* indexes() { return reinterpret_cast<quint16*>(reinterpret_cast<char*>(this) + indexesAt(runCount)); }
    const quint16* indexes() const { return const_cast<Header*>(this)->indexes(); }
    float* xs() { return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + xsAt(runCount, glyphCount)); }
    const float* xs() const { return const_cast<Header*>(this)->xs(); }

private:
    static std::size_t alignedTo(std::size_t n, std::size_t alignment) { return (n + alignment - 1) / alignment * alignment; }
};

namespace {

// A coordinate kept as a float, or false when a float would change it.
bool exactFloat(qreal value, float& out)
{
    out = float(value);
    return qreal(out) == value;
}

bool isDecorated(const QGlyphRun& run)
{
    return run.overline() || run.underline() || run.strikeOut();
}

} // namespace

void LumBubbleGlyphs::Release::operator()(Header* header) const
{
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

LumBubbleGlyphs LumBubbleGlyphs::take(const QTextLine& line)
{
    LumBubbleGlyphs taken;
    const QList<QGlyphRun> glyphRuns = line.glyphRuns();
    const QPointF origin = line.position();

    // Checked in full before anything is kept.
    qint64 glyphCount = 0;
    for (const QGlyphRun& run : glyphRuns) {
        if (isDecorated(run) || !run.rawFont().isValid())
            return taken;
        const QVector<quint32> indexes = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        if (indexes.size() != positions.size())
            return taken;
        for (int i = 0; i < indexes.size(); ++i) {
            float unused;
            if (indexes[i] > std::numeric_limits<quint16>::max() || positions[i].y() != positions[0].y()
                || !exactFloat(positions[i].x() - origin.x(), unused))
                return taken;
        }
        float unused;
        if (!positions.isEmpty() && !exactFloat(positions[0].y() - origin.y(), unused))
            return taken;
        glyphCount += indexes.size();
    }
    if (glyphRuns.isEmpty() || glyphCount == 0 || glyphCount > std::numeric_limits<int>::max() / 8)
        return taken;

    const int runCount = glyphRuns.size();
    void* raw = ::operator new(Header::bytes(runCount, int(glyphCount)));
    Header* header = new (raw) Header{runCount, int(glyphCount)};
    Run* runs = header->runs();
    quint16* indexes = header->indexes();
    float* xs = header->xs();
    int next = 0;
    for (int r = 0; r < runCount; ++r) {
        const QGlyphRun& run = glyphRuns[r];
        const QVector<quint32> runIndexes = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        float baseline = 0;
        if (!positions.isEmpty())
            exactFloat(positions[0].y() - origin.y(), baseline);
        new (&runs[r]) Run{run.rawFont(), run.flags(), baseline, runIndexes.size()};
        for (int i = 0; i < runIndexes.size(); ++i, ++next) {
            indexes[next] = quint16(runIndexes[i]);
            exactFloat(positions[i].x() - origin.x(), xs[next]);
        }
    }
    taken.data.reset(header);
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
            glyphs[i] = indexes[first + i];
            positions[i] = QPointF(qreal(xs[first + i]), qreal(run.baseline));
        }
        first += run.count;
        if (run.count == 0)
            continue;
        QGlyphRun glyphRun;
        glyphRun.setRawFont(run.font);
        glyphRun.setFlags(run.flags);
        // Not copied: the arrays outlive the call.
        glyphRun.setRawData(glyphs.constData(), positions.constData(), run.count);
        painter->drawGlyphRun(linePosition, glyphRun);
    }
}
