/*
 * Gives a shown image's cache key its equality, its hash and the pixel size the image is kept at.
 */
#include "LumBubbleImageKey.h"

#include <QtMath>

#include <algorithm>

LumBubbleImageKey::LumBubbleImageKey(const LumBubbleImageSource& source, const QSize& shown, qreal pixelRatio,
                                     Qt::TransformationMode scaling)
    : imageSource(source)
    , shownSize(shown)
    , ratio(pixelRatio)
    , mode(scaling)
{
}

QSize LumBubbleImageKey::pixels() const
{
    if (ratio <= 1.0)
        return shownSize;
    // Width alone decides: 100 x 50 at ratio 1.5 gives 150 x 75 from a file 400 wide, but the
    // whole file's size from one 120 wide.
    const QSize whole = imageSource.size();
    const int width = qCeil(shownSize.width() * ratio);
    if (width >= whole.width())
        return whole;
    return QSize(width, std::max(1, qCeil(shownSize.height() * ratio)));
}

bool LumBubbleImageKey::operator==(const LumBubbleImageKey& other) const
{
    return shownSize == other.shownSize && qFuzzyCompare(ratio, other.ratio) && mode == other.mode
        && imageSource == other.imageSource;
}

// The shift on the height's hash keeps square sizes apart: equal width and height hashes would
// otherwise XOR to 0.
uint qHash(const LumBubbleImageKey& key, uint seed)
{
    // The stamp is left to equality: the files of one conversation differ by
    // path and size already.
    return qHash(key.source().path(), seed) ^ qHash(key.shown().width(), seed) ^ (qHash(key.shown().height(), seed) << 1)
           ^ qHash(key.pixelRatio(), seed) ^ (qHash(int(key.scaling()), seed) << 2);
}
