#pragma once
// A message's avatar picture, scaled to its square and rounded to a circle,
// kept between paints. The file is read again only when it changed (another
// size, modification time or existence). Messages that show the same file
// share one decoded picture, so a message keeps no more than a reference.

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
    // the file does not load or the side is not positive.
    const QPixmap& picture(const QString& path, int side);

private:
    struct Picture;
    QExplicitlySharedDataPointer<const Picture> current;
};
