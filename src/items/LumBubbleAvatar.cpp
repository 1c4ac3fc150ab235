#include "LumBubbleAvatar.h"

#include "LumUiBase.h"

#include <QFileInfo>
#include <QHash>

namespace {

// Decoded avatars shared between messages, by path. A chat has few senders;
// past this many paths the table starts afresh (messages keep their copies).
constexpr int SharedPictureLimit = 128;

struct SharedPicture {
    LumBubbleAvatar::Stamp stamp;
    int side = 0;
    QPixmap rounded;
};

QHash<QString, SharedPicture>& sharedPictures()
{
    static QHash<QString, SharedPicture> pictures;
    return pictures;
}

} // namespace

bool LumBubbleAvatar::Stamp::operator==(const Stamp& other) const
{
    return exists == other.exists && size == other.size && modified == other.modified;
}

LumBubbleAvatar::LumBubbleAvatar()
    : roundedSide(0)
    , read(false)
{
}

const QPixmap& LumBubbleAvatar::picture(const QString& path, int side)
{
    const Stamp now = stampOf(path);
    if (!read || now != stamp || side != roundedSide) {
        rounded = load(path, side, now);
        stamp = now;
        roundedSide = side;
        read = true;
    }
    return rounded;
}

LumBubbleAvatar::Stamp LumBubbleAvatar::stampOf(const QString& path)
{
    Stamp s;
    if (path.isEmpty())
        return s;
    const QFileInfo file(path);
    s.exists = file.exists();
    if (s.exists) {
        s.size = file.size();
        s.modified = file.lastModified();
    }
    return s;
}

QPixmap LumBubbleAvatar::load(const QString& path, int side, const Stamp& stamp)
{
    if (side <= 0)
        return QPixmap();
    QHash<QString, SharedPicture>& pictures = sharedPictures();
    const auto found = pictures.constFind(path);
    if (found != pictures.constEnd() && found->stamp == stamp && found->side == side)
        return found->rounded;

    QPixmap pixmap(path);
    // A file that does not load leaves nothing to scale or round.
    if (!pixmap.isNull()) {
        pixmap = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pixmap = convertImgWithRoundCorner(pixmap, side / 2);
    }
    if (pictures.size() >= SharedPictureLimit && !pictures.contains(path))
        pictures.clear();
    SharedPicture& entry = pictures[path];
    entry.stamp = stamp;
    entry.side = side;
    entry.rounded = pixmap;
    return pixmap;
}
