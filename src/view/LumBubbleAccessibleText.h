#pragma once
// An entry's text as assistive technologies read it: the plain text the
// entry shows (what entryText() gives), with the place of each of its
// characters in the found text of the item (searchText()), through which the
// layout gives their rectangles. The two differ only where a picture or an
// emoji stands (a mark in the found text, nothing in the plain text) and at
// line breaks ("\n" against a paragraph separator).
//
// Rectangles are in the widget's coordinates: item coordinates moved down by
// the entry's top.

#include <QRect>
#include <QString>

#include <vector>

class ILumBubbleItem;

class LumBubbleAccessibleText {
public:
    LumBubbleAccessibleText(const ILumBubbleItem& item);

    const QString& text() const { return plain; }
    int length() const { return plain.size(); }
    // The found-text position of plain character `offset`.
    int searchOffset(int offset) const { return toSearch[offset]; }

    // One rectangle per character, as laid out now; null for a character
    // the layout shows nothing of.
    std::vector<QRect> characterRects(ILumBubbleItem& item, int top) const;
    // The same for characters [start, end) only.
    std::vector<QRect> characterRects(ILumBubbleItem& item, int top, int start, int end) const;
    // The visual line of each character: a new line begins where a
    // character stands lower than the last one shown, and after a line break.
    static std::vector<int> lineNumbers(const QString& text, const std::vector<QRect>& rects);
    // The characters [start, end) that stand for the found text's range
    // [searchStart, searchEnd); start == end when none does.
    void plainRange(int searchStart, int searchEnd, int& start, int& end) const;

private:
    QString plain;
    std::vector<int> toSearch;
};
