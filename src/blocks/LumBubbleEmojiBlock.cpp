/*
 * Places a small image among the text as one piece on a line and keeps whether it is selected. The
 * constructor has the shared cache describe the file, and each layout works out the shown size
 * from that description. The piece receives the description and this block, not pixels. setFont()
 * must come before buildLines() for the height limit to take effect in that layout.
 */
#include "LumBubbleEmojiBlock.h"

#include "LumBubbleBlockImage.h"
#include "LumBubbleImageCache.h"
#include "LumBubbleImagePiece.h"
#include "LumBubbleLine.h"
#include "LumBubbleMessageStyle.h"

#include <QFontMetrics>

// buildLines() calls shared_from_this(), so the block must be owned by a shared_ptr, as it is
// here.
std::shared_ptr<ILumBubbleBlock> LumBubbleEmojiBlock::create(const QString& path)
{
    return std::make_shared<LumBubbleEmojiBlock>(path);
}

LumBubbleEmojiBlock::LumBubbleEmojiBlock(const QString& path)
    : selected(false)
{
    source = LumBubbleImageCache::instance().describe(path, &justRead);
}

int LumBubbleEmojiBlock::type() const
{
    return EmojiKind;
}

void LumBubbleEmojiBlock::buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>&, int maxWidth,
                                     bool)
{
    LumBubbleLine* line = currentLine(lines);
    // With a lineHeight of 20 and enough width, a 64 x 64 emoji shows at 20 x 20; with 0 it stays
    // 64 x 64.
    const QSize shown = LumBubbleBlockImage::scaledSizeWithin(source.size(), maxWidth, lineHeight);
    if (!justRead.isNull()) {
        LumBubbleImageCache::instance().offer(source, shown, justRead);
        justRead = QImage();
    }
    // No overhang tolerance, unlike text: an emoji that does not fit moves.
    if (line->width() + shown.width() > maxWidth)
        line = startNewLine(lines);
    line->append(std::make_shared<LumBubbleImagePiece>(QRect(0, 0, shown.width(), shown.height()), source,
                                                       shared_from_this()));
}

void LumBubbleEmojiBlock::setFont(const QFont& font)
{
    // A line of text next to the emoji is this high, so the emoji makes it
    // no taller.
    if (LumBubbleMessageStyle::instance().emojiFitLine)
        lineHeight = QFontMetrics(font).height();
}

void LumBubbleEmojiBlock::clearSelection()
{
    selected = false;
}

void LumBubbleEmojiBlock::setSelected(bool s)
{
    selected = s;
}

bool LumBubbleEmojiBlock::selectWhole()
{
    // The selection is a single flag, so it can be set before any layout.
    setSelected(true);
    return true;
}

bool LumBubbleEmojiBlock::isSelected() const
{
    return selected;
}

QString LumBubbleEmojiBlock::selectedText() const
{
    return selected ? QStringLiteral(" ") : QString();
}

bool LumBubbleEmojiBlock::copySelection(LumBubbleCopyWriter&)
{
    // False even while selected, although selectedText() then gives a space.
    return false;
}
