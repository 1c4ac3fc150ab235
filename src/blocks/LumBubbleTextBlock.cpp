#include "LumBubbleTextBlock.h"

#include "LumBubbleTextLink.h"

#include <QApplication>

#include <algorithm>

LumBubbleTextBlock::LumBubbleTextBlock(const QString& text, const QColor& colour)
    : LumBubbleLinkBlock(text, QString())
    , colour(colour)
{
    // Plain text is not underlined, even before the item gives its font.
    font = QApplication::font();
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
    layOutText(lines, textLayouts, maxWidth, colour);
}

void LumBubbleTextBlock::setFont(const QFont& f)
{
    font = f;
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
    selStart = position;
    while (selStart > 0 && text.at(selStart - 1).isLetterOrNumber())
        --selStart;
    selEnd = position;
    while (selEnd < text.length() && text.at(selEnd).isLetterOrNumber())
        ++selEnd;
    selected = selStart < selEnd;
}
