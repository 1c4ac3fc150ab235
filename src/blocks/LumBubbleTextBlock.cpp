#include "LumBubbleTextBlock.h"

#include "LumBubbleStylePool.h"
#include "LumBubbleTextLink.h"

#include <QApplication>
#include <QTextBoundaryFinder>

#include <algorithm>

LumBubbleTextBlock::LumBubbleTextBlock(const QString& text, const QColor& colour)
    : LumBubbleLinkBlock(text, QString())
    , colour(&LumBubbleStylePool::colour(colour))
{
    // Plain text is not underlined, even before the item gives its font.
    font = &LumBubbleStylePool::font(QApplication::font());
}

LumBubbleTextBlock::~LumBubbleTextBlock() = default;

std::shared_ptr<ILumBubbleBlock> LumBubbleTextBlock::create(const QString& text, const QColor& colour)
{
    return std::make_shared<LumBubbleTextBlock>(text, colour);
}

int LumBubbleTextBlock::type() const
{
    return TextKind;
}

void LumBubbleTextBlock::buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts,
                                    int maxWidth, bool)
{
    layOutText(lines, textLayouts, maxWidth, *colour);
}

void LumBubbleTextBlock::setFont(const QFont& f)
{
    font = &LumBubbleStylePool::font(f);
}

void LumBubbleTextBlock::restyle(const QFont& f, const QColor& textColour)
{
    setFont(f);
    colour = &LumBubbleStylePool::colour(textColour);
}

std::unique_ptr<LumBubbleLink> LumBubbleTextBlock::link() const
{
    return std::unique_ptr<LumBubbleLink>(new LumBubbleTextLink());
}

void LumBubbleTextBlock::selectWordAt(int position)
{
    // Pieces only pass positions of their own text line; anything else is
    // held to the text rather than read past its ends.
    position = std::max(0, std::min(position, text.length()));
    const std::pair<int, int> word = wordAt(position);
    selStart = word.first;
    selEnd = word.second;
    selected = selStart < selEnd;
}

namespace {

uint codePointAt(const QString& text, int i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.length() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

uint codePointBefore(const QString& text, int i)
{
    const QChar c = text.at(i - 1);
    if (c.isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(i - 2), c);
    return c.unicode();
}

int codePointLength(uint codePoint)
{
    return QChar::requiresSurrogates(codePoint) ? 2 : 1;
}

bool isMark(uint codePoint)
{
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

constexpr uint ZeroWidthNonJoiner = 0x200C;
constexpr uint ZeroWidthJoiner = 0x200D;

// What a run of letters that segmentation leaves without words consists of.
bool inLetterRun(uint codePoint)
{
    return QChar::isLetterOrNumber(codePoint) || isMark(codePoint) || codePoint == ZeroWidthNonJoiner
        || codePoint == ZeroWidthJoiner;
}

// The underscore (and its kin) joins words for segmentation, but a double
// click takes the part on one side of it.
bool isConnector(uint codePoint)
{
    return QChar::category(codePoint) == QChar::Punctuation_Connector;
}

} // namespace

std::pair<int, int> LumBubbleTextBlock::wordAt(int position) const
{
    // Read character by character: taken out of its compact form once.
    const QString text = this->text.toString();
    const int length = text.length();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // The segment [start, end) that holds the code unit at i.
    const auto segmentAt = [&finder](int i) {
        finder.setPosition(i + 1);
        const int start = finder.toPreviousBoundary();
        finder.setPosition(i);
        const int end = finder.toNextBoundary();
        return std::make_pair(start, end);
    };
    const auto isWord = [&finder](int start) {
        finder.setPosition(start);
        return (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) != 0;
    };
    // Letters that segmentation gives no words (ideographs, scripts written
    // without spaces, which it cuts into clusters) select the run of them.
    const auto isLetters = [&text](int start) { return QChar::isLetterOrNumber(codePointAt(text, start)); };

    // The segment after position first, then the one before it: a word wins
    // over letters without words, which win over anything else.
    std::pair<int, int> candidates[2] = {{-1, -1}, {-1, -1}};
    if (position < length)
        candidates[0] = segmentAt(position);
    if (position > 0 && (position >= length || candidates[0].first == position))
        candidates[1] = segmentAt(position - 1);
    for (const auto& c : candidates) {
        if (c.first >= 0 && c.first < c.second && isWord(c.first))
            return connectedPart(text, c, position, isConnector);
    }
    for (const auto& c : candidates) {
        if (c.first < 0 || c.first >= c.second || isWord(c.first) || !isLetters(c.first))
            continue;
        std::pair<int, int> run = c;
        while (run.first > 0) {
            const auto before = segmentAt(run.first - 1);
            if (isWord(before.first) || !isLetters(before.first))
                break;
            run.first = before.first;
        }
        while (run.second < length && !isWord(run.second) && isLetters(run.second))
            run.second = segmentAt(run.second).second;
        return connectedPart(text, run, position, [](uint u) { return !inLetterRun(u); });
    }
    return {position, position};
}

template <typename Separator>
std::pair<int, int> LumBubbleTextBlock::connectedPart(const QString& text, std::pair<int, int> range, int position,
                                                     Separator isSeparator)
{
    position = std::max(range.first, std::min(position, range.second));
    int start = position;
    while (start > range.first && !isSeparator(codePointBefore(text, start)))
        start -= codePointLength(codePointBefore(text, start));
    int end = position;
    while (end < range.second && !isSeparator(codePointAt(text, end)))
        end += codePointLength(codePointAt(text, end));
    // Segmentation through a dictionary may leave a space on a word.
    while (start < end && QChar::isSpace(codePointBefore(text, end)))
        end -= codePointLength(codePointBefore(text, end));
    while (start < end && QChar::isSpace(codePointAt(text, start)))
        start += codePointLength(codePointAt(text, start));
    if (start == end)
        return {position, position};
    return {start, end};
}
