/*
 * Stands for one picture: the constructor gets the file's stamp and size from the image cache,
 * buildLines() makes a piece of that size for the layout, and selection is one flag for the whole
 * picture. Each piece receives shared_from_this(), so a block must be owned by a shared_ptr before
 * its lines are built.
 */
#include "LumBubbleImageBlock.h"

#include "LumBubbleBlockImage.h"
#include "LumBubbleImageCache.h"
#include "LumBubbleImageLink.h"
#include "LumBubbleImagePiece.h"
#include "LumBubbleLine.h"
#include "LumBubbleMessageStyle.h"

std::shared_ptr<ILumBubbleBlock> LumBubbleImageBlock::create(const QString& path)
{
    return std::make_shared<LumBubbleImageBlock>(path);
}

LumBubbleImageBlock::LumBubbleImageBlock(const QString& path)
    : path(path)
    , selected(false)
{
    source = LumBubbleImageCache::instance().describe(path, &justRead);
}

int LumBubbleImageBlock::type() const
{
    return PictureKind;
}

void LumBubbleImageBlock::buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>&, int maxWidth,
                                     bool)
{
    currentLine(lines);
    const QSize shown = LumBubbleBlockImage::scaledSizeWithin(source.size(), maxWidth,
                                                              LumBubbleMessageStyle::instance().pictureMaxHeight);
    // Null when the cache already knew the size, when the file could not be read, and after the
    // first layout; a later layout at another width therefore offers nothing, and its image is
    // read when painted.
    if (!justRead.isNull()) {
        LumBubbleImageCache::instance().offer(source, shown, justRead);
        justRead = QImage();
    }
    // A line of its own, whatever the last line holds; an empty last line is
    // left behind with height 0.
    LumBubbleLine* line = startNewLine(lines);
    line->append(std::make_shared<LumBubbleImagePiece>(QRect(0, 0, shown.width(), shown.height()), source,
                                                       shared_from_this()));
    // Whatever follows begins under the picture.
    startNewLine(lines);
}

void LumBubbleImageBlock::clearSelection()
{
    selected = false;
}

void LumBubbleImageBlock::setSelected(bool s)
{
    selected = s;
}

bool LumBubbleImageBlock::selectWhole()
{
    setSelected(true);
    return true;
}

bool LumBubbleImageBlock::isSelected() const
{
    return selected;
}

QString LumBubbleImageBlock::selectedText() const
{
    // One space stands for the picture, so a selected block never gives an empty text.
    return selected ? QStringLiteral(" ") : QString();
}

std::unique_ptr<LumBubbleLink> LumBubbleImageBlock::link() const
{
    return std::unique_ptr<LumBubbleLink>(new LumBubbleImageLink(path));
}

bool LumBubbleImageBlock::copySelection(LumBubbleCopyWriter&)
{
    return false;
}
