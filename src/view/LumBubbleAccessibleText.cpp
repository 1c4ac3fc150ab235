/*
 * Pairs each plain character with its position in the found text once, in the constructor, and
 * uses that map both ways. characterRects() goes from plain characters to found positions to ask
 * the layout for rectangles, and plainRange() searches back. The map describes the text as it was
 * at construction, while rectangles are asked of the item at each call.
 */
#include "LumBubbleAccessibleText.h"

#include "ILumBubbleItem.h"
#include "LumBubbleSearchText.h"

#include <algorithm>
#include <utility>

LumBubbleAccessibleText::LumBubbleAccessibleText(const ILumBubbleItem& item)
    : plain(item.plainText())
{
    const QString found = item.searchText();
    toSearch.reserve(plain.size());
    int j = 0;
    for (int i = 0; i < plain.size(); ++i) {
        // For "ab" with a picture between the letters in the found text, the map becomes 0, 2.
        const QChar c = plain.at(i);
        // Pictures and emoji stand in the found text only.
        while (j < found.size() && found.at(j) != c
               && !(c == QLatin1Char('\n') && found.at(j) == QChar(LumBubbleSearchText::LineBreak))
               && found.at(j) == QChar(LumBubbleSearchText::ObjectMark))
            ++j;
        // Positions never decrease, which the binary search in plainRange() needs.
        toSearch.push_back(j);
        if (j < found.size())
            ++j;
    }
}

std::vector<QRect> LumBubbleAccessibleText::characterRects(ILumBubbleItem& item, int top) const
{
    return characterRects(item, top, 0, plain.size());
}

std::vector<QRect> LumBubbleAccessibleText::characterRects(ILumBubbleItem& item, int top, int start,
                                                           int end) const
{
    start = qBound(0, start, int(plain.size()));
    end = qBound(start, end, int(plain.size()));
    std::vector<QRect> chars(size_t(end - start));
    if (start == end)
        return chars;
    LumBubbleSearchText::Ranges ranges;
    ranges.reserve(chars.size());
    // Range 0 stands for character `start`, so the indexes that come back fit `chars` directly.
    for (int i = start; i < end; ++i)
        ranges.emplace_back(toSearch[i], toSearch[i] + 1);
    LumBubbleSearchText::RangeRects rects;
    item.searchTextRects(ranges, rects);
    for (const std::pair<int, QRect>& r : rects) {
        if (r.first < 0 || size_t(r.first) >= chars.size())
            continue;
        QRect& c = chars[size_t(r.first)];
        c = c.isNull() ? r.second : c.united(r.second);
    }
    for (QRect& c : chars) {
        if (!c.isNull())
            c.translate(0, top);
    }
    return chars;
}

std::vector<int> LumBubbleAccessibleText::lineNumbers(const QString& text, const std::vector<QRect>& rects)
{
    std::vector<int> lines(rects.size(), 0);
    int line = 0;
    bool shown = false;
    int lastTop = 0;
    bool afterBreak = false;
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRect& r = rects[i];
        if (afterBreak || (shown && !r.isNull() && r.top() > lastTop)) {
            ++line;
            shown = false;
        }
        afterBreak = i < size_t(text.size()) && text.at(int(i)) == QLatin1Char('\n');
        if (!r.isNull()) {
            shown = true;
            lastTop = r.top();
        }
        lines[i] = line;
    }
    return lines;
}

void LumBubbleAccessibleText::plainRange(int searchStart, int searchEnd, int& start, int& end) const
{
    // With the map 0, 2, the range [1, 2) covers only the picture and gives start and end 1, while
    // [0, 3) gives 0 and 2.
    start = int(std::lower_bound(toSearch.begin(), toSearch.end(), searchStart) - toSearch.begin());
    end = int(std::lower_bound(toSearch.begin(), toSearch.end(), searchEnd) - toSearch.begin());
    if (end < start)
        end = start;
}
