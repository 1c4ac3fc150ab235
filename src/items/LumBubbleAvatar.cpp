#include "LumBubbleAvatar.h"

#include "LumBubbleFileStamp.h"
#include "LumUiBase.h"

#include <QHash>
#include <QSharedData>

namespace {
// A chat has few senders; past this many paths the table of shared pictures
// starts afresh (messages keep the pictures they hold).
constexpr int SharedPictureLimit = 128;
} // namespace

struct LumBubbleAvatar::Picture : QSharedData {
    QString path;
    LumBubbleFileStamp stamp;
    int side = 0;
    QPixmap rounded;
};

LumBubbleAvatar::LumBubbleAvatar() = default;

LumBubbleAvatar::~LumBubbleAvatar() = default;

const QPixmap& LumBubbleAvatar::picture(const QString& path, int side)
{
    static const QPixmap none;
    if (side <= 0)
        return none;
    const LumBubbleFileStamp now = LumBubbleFileStamp::of(path);
    if (current && current->path == path && current->side == side && current->stamp == now)
        return current->rounded;

    static QHash<QString, QExplicitlySharedDataPointer<const Picture>> shared;
    const auto found = shared.constFind(path);
    if (found != shared.constEnd() && (*found)->side == side && (*found)->stamp == now) {
        current = *found;
        return current->rounded;
    }

    QExplicitlySharedDataPointer<Picture> picture(new Picture);
    picture->path = path;
    picture->stamp = now;
    picture->side = side;
    QPixmap pixmap(path);
    // A file that does not load leaves nothing to scale or round.
    if (!pixmap.isNull()) {
        pixmap = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        picture->rounded = convertImgWithRoundCorner(pixmap, side / 2);
    }
    if (shared.size() >= SharedPictureLimit && !shared.contains(path))
        shared.clear();
    current = QExplicitlySharedDataPointer<const Picture>(picture.data());
    shared.insert(path, current);
    return current->rounded;
}
