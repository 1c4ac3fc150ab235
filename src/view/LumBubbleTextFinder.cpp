/*
 * Collects half-open [start, end) matches of one needle, which the constructor empties when it
 * could match nothing.
 */
#include "LumBubbleTextFinder.h"

#include "LumBubbleSearchText.h"

#include <algorithm>

LumBubbleTextFinder::LumBubbleTextFinder(const QString& text, QTextDocument::FindFlags flags)
    : needle(text)
    , caseSensitivity(flags.testFlag(QTextDocument::FindCaseSensitively) ? Qt::CaseSensitive : Qt::CaseInsensitive)
    , wholeWords(flags.testFlag(QTextDocument::FindWholeWords))
{
    // A mark stands for what is no text: nothing shown matches it.
    if (std::any_of(needle.begin(), needle.end(), [](QChar c) { return LumBubbleSearchText::isBreak(c); }))
        needle.clear();
}

void LumBubbleTextFinder::matchesIn(const QString& text, std::vector<std::pair<int, int>>& matches) const
{
    // An empty needle would match without advancing `from`, so the loop would never end.
    if (needle.isEmpty())
        return;
    int from = 0;
    while (from <= text.size()) {
        const int start = text.indexOf(needle, from, caseSensitivity);
        if (start < 0)
            return;
        const int end = start + needle.size();
        if (wholeWords && !isWholeWord(text, start, end)) {
            // Not `end`: a whole word may overlap the rejected match. For "a a" in "ba a a", 1 is
            // rejected and 3 matches.
            from = start + 1;
            continue;
        }
        matches.emplace_back(start, end);
        from = end;
    }
}

bool LumBubbleTextFinder::isWholeWord(const QString& text, int start, int end)
{
    if (start > 0 && text.at(start - 1).isLetterOrNumber())
        return false;
    // An underscore is neither letter nor digit, so "foo" counts as whole in "foo_bar".
    return end >= text.size() || !text.at(end).isLetterOrNumber();
}
