#pragma once
// What finding looks for: a text, matched as given or without regard to
// case, anywhere or only as a whole word. Matches never run across a mark
// where the reading breaks (LumBubbleSearchText).

#include <QString>
#include <QTextDocument>

#include <utility>
#include <vector>

class LumBubbleTextFinder {
public:
    // Of the flags, only case sensitivity and whole words count: finding
    // always starts from the newest match.
    LumBubbleTextFinder(const QString& text, QTextDocument::FindFlags flags);

    // Whether nothing can match: an empty text, or one that holds a mark.
    bool findsNothing() const { return needle.isEmpty(); }
    // Appends the matches in `text`, in order and not overlapping, as a
    // document holding the text finds them one after the other from its
    // start: each search goes on where the last match ended.
    void matchesIn(const QString& text, std::vector<std::pair<int, int>>& matches) const;

private:
    // Whether the match [start, end) of `text` stands as a word of its own:
    // no letter or digit right before or after it.
    static bool isWholeWord(const QString& text, int start, int end);

    QString needle;
    Qt::CaseSensitivity caseSensitivity;
    bool wholeWords;
};
