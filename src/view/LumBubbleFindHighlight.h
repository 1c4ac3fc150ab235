#pragma once
// How found text is marked: every match filled with the style's
// "msg_bubble_find_color" over what the entry painted; the current match
// more strongly, and outlined in the colour made opaque. A host whose style
// service has no such colour gets the selection colour's opposite hue at
// the selection's strength, so that matches stand apart from a selection.

#include <QColor>
#include <QRect>

#include <utility>
#include <vector>

class QPainter;

class LumBubbleFindHighlight {
public:
    // Read from the style now.
    LumBubbleFindHighlight();

    // The fill of a match, of the current match and its outline.
    const QColor& matchColour() const { return match; }
    const QColor& currentColour() const { return current; }
    const QColor& outlineColour() const { return outline; }

    // The colour a host's style value stands for, derived from the selection
    // colour when it names none.
    static QColor colourFor(const QString& findValue, const QString& selectionValue);

    // Fills each rectangle (with the index of its match) in the colour of a
    // match, those of match `currentRange` as the current one. Leaves pen
    // and brush as they were.
    void paint(QPainter* painter, const std::vector<std::pair<int, QRect>>& rects, int currentRange) const;

    // Width of the current match's outline.
    static constexpr int OutlineWidth = 1;

private:
    QColor match;
    QColor current;
    QColor outline;
};
