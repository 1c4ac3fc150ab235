#pragma once
// An image file as an emoji or picture block shows it: the path, the state
// of the file when the block was made, and the upright size of its image.
// The block keeps no pixels; what it shows comes from the process-wide cache
// of shown images, which reads the file again whenever it needs to.

#include "LumBubbleFileStamp.h"

#include <QSize>
#include <QString>

class LumBubbleImageSource {
public:
    LumBubbleImageSource() = default;
    LumBubbleImageSource(const QString& path, const LumBubbleFileStamp& stamp, const QSize& size);

    const QString& path() const { return filePath; }
    const LumBubbleFileStamp& stamp() const { return fileStamp; }
    // 0 x 0 for a file that cannot be read.
    QSize size() const { return imageSize; }

    bool operator==(const LumBubbleImageSource& other) const;
    bool operator!=(const LumBubbleImageSource& other) const { return !(*this == other); }

private:
    QString filePath;
    LumBubbleFileStamp fileStamp;
    QSize imageSize = QSize(0, 0);
};
