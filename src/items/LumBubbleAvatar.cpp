#include "LumBubbleAvatar.h"

#include "LumBubbleBlockImage.h"
#include "LumBubbleFileStamp.h"
#include "LumUiBase.h"

#include <QHash>
#include <QSharedData>
#include <QtMath>

namespace {
// A chat has few senders; past this many paths the table of shared pictures
// starts afresh (messages keep the pictures they hold).
constexpr int SharedPictureLimit = 128;
} // namespace

struct LumBubbleAvatar::Picture : QSharedData {
    QString path;
    LumBubbleFileStamp stamp;
    int side = 0;
    qreal ratio = 1.0;
    QPixmap rounded;

    bool shows(const QString& p, int s, qreal r, const LumBubbleFileStamp& now) const
    {
        return path == p && side == s && ratio == r && stamp == now;
    }
};

LumBubbleAvatar::LumBubbleAvatar() = default;

LumBubbleAvatar::~LumBubbleAvatar() = default;

const QPixmap& LumBubbleAvatar::picture(const QString& path, int side, qreal devicePixelRatio)
{
    static const QPixmap none;
    if (side <= 0)
        return none;
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Painted many times a second: with a recheck interval set, the file is
    // asked about once an interval.
    const LumBubbleFileStamp now = LumBubbleFileStamp::recent(path);
    if (current && current->shows(path, side, ratio, now))
        return current->rounded;

    static QHash<QString, QExplicitlySharedDataPointer<const Picture>> shared;
    const auto found = shared.constFind(path);
    if (found != shared.constEnd() && (*found)->shows(path, side, ratio, now)) {
        current = *found;
        return current->rounded;
    }

    QExplicitlySharedDataPointer<Picture> picture(new Picture);
    picture->path = path;
    picture->stamp = now;
    picture->side = side;
    picture->ratio = ratio;
    const int pixels = qCeil(side * ratio);
    const QImage image = LumBubbleBlockImage::loadForSize(path, QSize(pixels, pixels));
    // A file that does not load leaves nothing to scale or round.
    if (!image.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(image)
                             .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
        picture->rounded = convertImgWithRoundCorner(pixmap, side / 2);
    }
    if (shared.size() >= SharedPictureLimit && !shared.contains(path))
        shared.clear();
    current = QExplicitlySharedDataPointer<const Picture>(picture.data());
    shared.insert(path, current);
    return current->rounded;
}
