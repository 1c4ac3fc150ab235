/*
 * Loads the image once, in the constructor, and derives a scaled copy from it at each layout. The
 * width limit is applied first, then a height limit that depends on the kind. An emoji's height
 * limit comes from setFont(), so that has to run before buildLines() for it to count.
 */
#include "KeptImageBlock.h"

#include "LumBubbleBlockImage.h"
#include "LumBubbleImageCache.h"
#include "LumBubbleImagePiece.h"
#include "LumBubbleLine.h"
#include "LumBubbleMessageStyle.h"

#include <QFontMetrics>

namespace lumtest {

std::shared_ptr<KeptImageBlock> KeptImageBlock::create(const QString& path, int kind)
{
    return std::make_shared<KeptImageBlock>(path, kind);
}

KeptImageBlock::KeptImageBlock(const QString& path, int kind)
    : kind(kind)
    , whole(LumBubbleBlockImage::load(path))
{
}

int KeptImageBlock::type() const
{
    return kind;
}

void KeptImageBlock::buildLines(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>&, int maxWidth, bool)
{
    LumBubbleLine* line = currentLine(lines);
    const bool picture = kind == PictureKind;
    const Qt::TransformationMode scaling = LumBubbleImageCache::scaling();
    QImage scaled = LumBubbleBlockImage::scaledForLine(whole, maxWidth, scaling);
    const int tallest = picture ? LumBubbleMessageStyle::instance().pictureMaxHeight : lineHeight;
    // A limit of 0 means none. The second scaling starts from the whole image, so pixels are not
    // resampled twice. For a 400x800 image already brought to 200x400, a limit of 100 gives the
    // box 200x100 and, with the aspect ratio kept, 50x100.
    if (tallest > 0 && scaled.height() > tallest)
        scaled = whole.scaled(scaled.width(), tallest, Qt::KeepAspectRatio, scaling);
    if (picture || line->width() + scaled.width() > maxWidth)
        line = startNewLine(lines);
    line->append(std::make_shared<LumBubbleImagePiece>(QRect(0, 0, scaled.width(), scaled.height()), scaled,
                                                       shared_from_this()));
    // The line opened here keeps whatever follows from sharing the picture's line.
    if (picture)
        startNewLine(lines);
}

void KeptImageBlock::clearSelection()
{
    selected = false;
}

void KeptImageBlock::setSelected(bool s)
{
    selected = s;
}

bool KeptImageBlock::isSelected() const
{
    return selected;
}

void KeptImageBlock::setFont(const QFont& font)
{
    if (kind == EmojiKind && LumBubbleMessageStyle::instance().emojiFitLine)
        lineHeight = QFontMetrics(font).height();
}

} // namespace lumtest
