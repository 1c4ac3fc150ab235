#pragma once
// One shown image in the cache of shown images: a file as a block read it,
// the size in which it is shown (the piece's rectangle), how many device
// pixels a shown pixel has and how the file's pixels are scaled to them.

#include "LumBubbleImageSource.h"

#include <QHashFunctions>
#include <QSize>

class LumBubbleImageKey {
public:
    LumBubbleImageKey() = default;
    LumBubbleImageKey(const LumBubbleImageSource& source, const QSize& shown, qreal pixelRatio = 1.0,
                      Qt::TransformationMode scaling = Qt::FastTransformation);

    const LumBubbleImageSource& source() const { return imageSource; }
    QSize shown() const { return shownSize; }
    qreal pixelRatio() const { return ratio; }
    Qt::TransformationMode scaling() const { return mode; }
    // The pixels the image is kept at: the shown size times the ratio, but
    // never more than the file holds (the painter enlarges what is smaller).
    QSize pixels() const;

    bool operator==(const LumBubbleImageKey& other) const;
    bool operator!=(const LumBubbleImageKey& other) const { return !(*this == other); }

private:
    LumBubbleImageSource imageSource;
    QSize shownSize = QSize(0, 0);
    qreal ratio = 1.0;
    Qt::TransformationMode mode = Qt::FastTransformation;
};

uint qHash(const LumBubbleImageKey& key, uint seed = 0);
