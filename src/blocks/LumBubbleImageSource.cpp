/*
 * Compares path, stamp and size together, so a file with a changed stamp also makes an unequal
 * LumBubbleImageKey.
 */
#include "LumBubbleImageSource.h"

LumBubbleImageSource::LumBubbleImageSource(const QString& path, const LumBubbleFileStamp& stamp, const QSize& size)
    : filePath(path)
    , fileStamp(stamp)
    , imageSize(size)
{
}

bool LumBubbleImageSource::operator==(const LumBubbleImageSource& other) const
{
    return filePath == other.filePath && fileStamp == other.fileStamp && imageSize == other.imageSize;
}
