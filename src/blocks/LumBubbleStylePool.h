#pragma once
// Fonts and colours that blocks share instead of keeping a copy each: nearly
// every block of a history has the font and colour of its item's side, so a
// block keeps a pointer to the one kept here.
//
// Fonts are told apart by identity (QFont::isCopyOf), not by comparison:
// fonts that compare equal may still differ in what comparison leaves out,
// such as the device they were made for. Colours are told apart by their
// colour model and every component as stored. Both are exact: a block draws
// with precisely the value it was given.
//
// Entries live for the process and never move (the items' styles hand out
// their fonts and colours the same way); only values that blocks were given
// are kept, and those are the few of the styles. GUI thread only.

class QColor;
class QFont;

class LumBubbleStylePool {
public:
    static const QFont& font(const QFont& font);
    // The font with underline switched on, made once per font.
    static const QFont& underlinedFont(const QFont& font);
    static const QColor& colour(const QColor& colour);

    // How many distinct fonts and colours are kept.
    static int fontCount();
    static int colourCount();
};
