#pragma once
// A message's avatar picture, scaled to its square and rounded to a circle,
// kept between paints. The file is read like pictures are (regular files
// only, within the same pixel limit, turned upright), and a large one is
// decoded only at the size shown. It is read again only when it changed
// (another size, modification time or existence), which is checked at every
// paint or, with a recheck interval set, once an interval
// (LumBubbleFileStamp::recent). Messages that show the same
// file share one decoded picture, so a message keeps no more than a reference.

#include <QExplicitlySharedDataPointer>
#include <QPixmap>
#include <QString>

class LumBubbleAvatar {
public:
    LumBubbleAvatar();
    ~LumBubbleAvatar();
    LumBubbleAvatar(const LumBubbleAvatar&) = delete;
    LumBubbleAvatar& operator=(const LumBubbleAvatar&) = delete;

    // The picture in `path` at `side` × `side`, rounded; a null pixmap when
    // the file does not load or the side is not positive. Its pixels are
    // `side` × `devicePixelRatio` (rounded up) a side, for a device of that
    // ratio.
    const QPixmap& picture(const QString& path, int side, qreal devicePixelRatio = 1.0);

private:
    struct Picture;
    QExplicitlySharedDataPointer<const Picture> current;
};
