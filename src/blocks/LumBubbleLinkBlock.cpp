#include "LumBubbleLinkBlock.h"

#include "LumBubbleCopyDocument.h"
#include "LumBubbleCopyWriter.h"
#include "LumBubbleGlyphs.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinkLink.h"
#include "LumBubbleMessageStyle.h"
#include "LumBubbleSystemInfoLink.h"
#include "LumBubbleStylePool.h"
#include "LumBubbleTextPiece.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <memory>

namespace {

QTextOption textOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setFlags(QTextOption::IncludeTrailingSpaces | QTextOption::AddSpaceForLineAndParagraphSeparators);
    return option;
}

// True when the text line ends inside a word: the wrap mode breaks anywhere
// once not even the first word fits the width it was given.
bool endsInsideWord(const QTextLayout& layout, const QTextLine& line)
{
    const int end = line.textStart() + line.textLength();
    if (end >= layout.text().length())
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, layout.text());
    finder.setPosition(end);
    return !finder.isAtBoundary();
}

int lineEnd(const QTextLine& line)
{
    return line.textStart() + line.textLength();
}

// True when the text line ends inside a grapheme cluster. The finder is made
// on first need: two ASCII characters are never one cluster.
bool endsInsideCluster(const QString& text, const QTextLine& line, std::unique_ptr<QTextBoundaryFinder>& clusters)
{
    constexpr ushort FirstNonAscii = 0x80;
    const int end = lineEnd(line);
    if (end <= line.textStart() || end >= text.length())
        return false;
    if (text.at(end - 1).unicode() < FirstNonAscii && text.at(end).unicode() < FirstNonAscii)
        return false;
    if (!clusters)
        clusters.reset(new QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text));
    clusters->setPosition(end);
    return !clusters->isAtBoundary();
}

// Qt breaks a line "anywhere" between glyphs, and a few clusters that its own
// segmentation keeps whole are more than one glyph (a prepended mark such as
// U+0600 before a letter, a spacing mark after another script's letter). A
// line that ends inside one is laid out again: narrower, so that the cluster
// goes to the next line, or, when the cluster is the line's first, wider
// until it is whole. Returns whether the line became wider than it was.
bool keepClusterWhole(const QString& text, QTextLine& line, std::unique_ptr<QTextBoundaryFinder>& clusters)
{
    if (!endsInsideCluster(text, line, clusters))
        return false;
    const int given = std::max(1, int(line.width()));
    clusters->setPosition(lineEnd(line));
    const int clusterStart = clusters->toPreviousBoundary();
    clusters->setPosition(lineEnd(line));
    const int clusterEnd = clusters->toNextBoundary();
    if (clusterStart > line.textStart()) {
        // The widest width at which the line ends before the cluster.
        int lo = 1;
        int hi = given;
        while (lo < hi) {
            const int mid = lo + (hi - lo + 1) / 2;
            line.setLineWidth(mid);
            if (lineEnd(line) <= clusterStart)
                lo = mid;
            else
                hi = mid - 1;
        }
        line.setLineWidth(lo);
        if (!endsInsideCluster(text, line, clusters))
            return false;
    }
    // The narrowest width at which the line holds the cluster whole.
    int lo = given;
    int hi = given;
    do {
        lo = hi;
        hi *= 2;
        line.setLineWidth(hi);
    } while (lineEnd(line) < clusterEnd && lineEnd(line) < text.length());
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        line.setLineWidth(mid);
        if (lineEnd(line) >= clusterEnd)
            hi = mid;
        else
            lo = mid + 1;
    }
    line.setLineWidth(hi);
    return hi > given;
}

// Whether the lines of text in `font` are drawn from glyphs taken of them.
bool takesGlyphs(const QFont& font)
{
    return !font.underline() && !font.overline() && !font.strikeOut();
}

// Breaks the layout into text lines. Only the first text line is fitted into
// the room left on the current line (maxWidth - startX); a text line that does
// not fit there is laid out again at the full width. A first word that does not
// fit that room counts as not fitting too, so it moves to the next line whole
// instead of being cut at the end of the current one; so does a first line
// that would cut a cluster there. Returns, per text line,
// whether it was laid out again, and in `glyphs` each text line's glyphs (none
// when they are not taken now).
std::vector<bool> breakIntoTextLines(QTextLayout& layout, const QFont& font, int startX, int maxWidth,
                                     std::vector<LumBubbleGlyphs>& glyphs)
{
    std::vector<bool> overflow;
    layout.setFont(font);
    layout.setTextOption(textOption());
    layout.beginLayout();
    layout.setPosition(QPointF(0, 0));
    const QString text = layout.text();
    std::unique_ptr<QTextBoundaryFinder> clusters;
    int x0 = startX;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        const int avail = maxWidth - x0;
        line.setLineWidth(avail);
        bool over = line.naturalTextWidth() > avail
            || (x0 > 0 && (endsInsideWord(layout, line) || endsInsideCluster(text, line, clusters)));
        if (over)
            line.setLineWidth(maxWidth);
        if (keepClusterWhole(text, line, clusters))
            over = true;
        overflow.push_back(over);
        x0 = 0;
    }
    // Before the layout lets go of its shaping, unless they are deferred.
    // Decorated text is left to its text lines to draw.
    glyphs.clear();
    if (takesGlyphs(font) && !LumBubbleGlyphs::deferred()) {
        glyphs.resize(size_t(layout.lineCount()));
        for (int i = 0; i < layout.lineCount(); ++i)
            glyphs[size_t(i)] = LumBubbleGlyphs::take(layout.lineAt(i));
    }
    layout.endLayout();
    return overflow;
}

bool isRightToLeft(uint codePoint)
{
    switch (QChar::direction(codePoint)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
    case QChar::DirFSI:
        return true;
    default:
        return false;
    }
}

bool holdsRightToLeft(const QString& text, int from, int to)
{
    for (int i = from; i < to; ++i) {
        uint c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < to && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (isRightToLeft(c))
            return true;
    }
    return false;
}

// The layout takes its paragraph direction from the text's first strong
// character, as QString::isRightToLeft() does.
LumBubbleTextPiece::Bidi bidiOf(const QString& text, bool rightToLeftParagraph, const QTextLine& line)
{
    if (rightToLeftParagraph)
        return LumBubbleTextPiece::Bidi::RightToLeft;
    if (holdsRightToLeft(text, line.textStart(), line.textStart() + line.textLength()))
        return LumBubbleTextPiece::Bidi::Mixed;
    return LumBubbleTextPiece::Bidi::LeftToRight;
}

} // namespace

LumBubbleLinkBlock::LumBubbleLinkBlock(const QString& text, const QString& key)
    : text(text)
    , key(key)
    , font(&LumBubbleStylePool::underlinedFont(QApplication::font()))
    , selStart(text.length())
    , selEnd(0)
    , selected(false)
    , selectableWhole(!hasLongBlankRun(text))
{
}

LumBubbleLinkBlock::~LumBubbleLinkBlock() = default;

std::shared_ptr<ILumBubbleBlock> LumBubbleLinkBlock::create(const QString& text, const QString& key)
{
    return std::make_shared<LumBubbleLinkBlock>(text, key);
}

int LumBubbleLinkBlock::type() const
{
    return LinkKind;
}

void LumBubbleLinkBlock::buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts,
                                    int maxWidth, bool isSelf)
{
    const LumBubbleMessageStyle& style = LumBubbleMessageStyle::instance();
    layOutText(lines, textLayouts, maxWidth, isSelf ? style.selfLinkColor : style.otherLinkColor);
}

void LumBubbleLinkBlock::layOutText(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts,
                                    int maxWidth, const QColor& colour)
{
    const int startX = currentLine(lines)->width();
    QTextLayout* layout = new QTextLayout(text);
    textLayouts.push_back(layout);
    std::vector<LumBubbleGlyphs> glyphs;
    const std::vector<bool> overflow = breakIntoTextLines(*layout, *font, startX, maxWidth, glyphs);

    const std::shared_ptr<ILumBubbleBlock> self = shared_from_this();
    const QString& laidOutText = layout->text();
    const bool rightToLeftParagraph = laidOutText.isRightToLeft();
    const bool deferGlyphs = takesGlyphs(*font) && LumBubbleGlyphs::deferred();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine textLine = layout->lineAt(i);
        auto piece = std::make_shared<LumBubbleTextPiece>(
            textLine, colour, self, glyphs.empty() ? LumBubbleGlyphs() : std::move(glyphs[size_t(i)]));
        if (deferGlyphs)
            piece->deferGlyphs();
        piece->setBidi(bidiOf(laidOutText, rightToLeftParagraph, textLine));
        int w = int(textLine.naturalTextWidth());
        // Trailing spaces, or a single glyph wider than the line, can leave a
        // text line wider than the limit even at the full width: let it claim
        // no more than about maxWidth, and nothing after it on its line.
        const bool trimmed = overflow[size_t(i)] && textLine.naturalTextWidth() > maxWidth;
        if (trimmed) {
            piece->setTrimmedWidth(int(textLine.naturalTextWidth() - std::max(maxWidth, 0)));
            w = piece->width();
        }
        LumBubbleLine* line = currentLine(lines);
        if (line->isClosed() || line->width() + w > maxWidth + TextOverhangTolerance)
            line = startNewLine(lines);
        line->append(piece);
        if (trimmed)
            line->close();
    }
}

void LumBubbleLinkBlock::addSelection(int start, int end)
{
    selected = true;
    selStart = std::min(selStart, start);
    selEnd = std::max(selEnd, end);
}

void LumBubbleLinkBlock::clearSelection()
{
    selected = false;
    selStart = text.length();
    selEnd = 0;
}

bool LumBubbleLinkBlock::selectWhole()
{
    if (!selectableWhole)
        return false;
    if (!text.isEmpty())
        addSelection(0, text.length());
    return true;
}

bool LumBubbleLinkBlock::hasLongBlankRun(const QString& text)
{
    // A longer run holds one of every (LongestWholeBlankRun + 1)th
    // characters, so only those need a look.
    const QChar* c = text.constData();
    const int n = text.length();
    for (int i = LongestWholeBlankRun; i < n; i += LongestWholeBlankRun + 1) {
        if (!c[i].isSpace())
            continue;
        int first = i;
        while (first > 0 && c[first - 1].isSpace())
            --first;
        int last = i + 1;
        while (last < n && c[last].isSpace())
            ++last;
        if (last - first > LongestWholeBlankRun)
            return true;
    }
    return false;
}

bool LumBubbleLinkBlock::copySelection(QTextCursor& cursor)
{
    const QString s = selectedText();
    if (s.isEmpty())
        return false;
    // Written text: the plain text of a copy gives it back character for
    // character.
    LumBubbleCopyDocument::insertWritten(cursor, s);
    return true;
}

bool LumBubbleLinkBlock::copySelection(LumBubbleCopyWriter& writer)
{
    const QString s = selectedText();
    if (s.isEmpty())
        return false;
    writer.insertWritten(s);
    return true;
}

bool LumBubbleLinkBlock::isSelected() const
{
    return selected;
}

QString LumBubbleLinkBlock::selectedText() const
{
    if (!selected || selStart >= selEnd)
        return QString();
    return text.mid(selStart, selEnd - selStart);
}

void LumBubbleLinkBlock::setFont(const QFont& f)
{
    font = &LumBubbleStylePool::underlinedFont(f);
}

std::unique_ptr<LumBubbleLink> LumBubbleLinkBlock::link() const
{
    if (!key.isEmpty())
        return std::unique_ptr<LumBubbleLink>(new LumBubbleSystemInfoLink(text, key));
    return std::unique_ptr<LumBubbleLink>(new LumBubbleLinkLink(text));
}

Qt::LayoutDirection LumBubbleLinkBlock::textDirection() const
{
    return text.direction();
}

int LumBubbleLinkBlock::wrappedBlank(const QTextLine& line) const
{
    const int start = line.textStart();
    const int lineEnd = start + line.textLength();
    if (lineEnd >= text.length())
        return 0;
    int end = lineEnd;
    while (end > start && text.at(end - 1).isSpace())
        --end;
    if (end == lineEnd)
        return 0;
    return int(QFontMetricsF(*font).horizontalAdvance(text.mid(end, lineEnd - end)));
}

int LumBubbleLinkBlock::selectionStart() const
{
    return selStart;
}

int LumBubbleLinkBlock::selectionEnd() const
{
    return selEnd;
}

QString LumBubbleLinkBlock::wholeText() const
{
    return text.toString();
}
