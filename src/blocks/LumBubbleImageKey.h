#pragma once
// One shown image in the cache of shown images: a file as a block read it,
// the size in which it is shown (the piece's rectangle) and how many device
// pixels a shown pixel has.

#include "LumBubbleImageSource.h"

#include <QHashFunctions>
#include <QSize>

class LumBubbleImageKey {
public:
    LumBubbleImageKey() = default;
    LumBubbleImageKey(const LumBubbleImageSource& source, const QSize& shown, qreal pixelRatio = 1.0);

    const LumBubbleImageSource& source() const { return imageSource; }
    QSize shown() const { return shownSize; }
    qreal pixelRatio() const { return ratio; }
    // The pixels the image is kept at: the shown size times the ratio, but
    // never more than the file holds (the painter enlarges what is smaller).
    QSize pixels() const;

    bool operator==(const LumBubbleImageKey& other) const;
    bool operator!=(const LumBubbleImageKey& other) const { return !(*this == other); }

private:
    LumBubbleImageSource imageSource;
    QSize shownSize = QSize(0, 0);
    qreal ratio = 1.0;
};

uint qHash(const LumBubbleImageKey& key, uint seed = 0);
