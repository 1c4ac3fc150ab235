#pragma once
// A message's avatar picture, scaled to its square and rounded to a circle,
// kept between paints. The file is read again only when it changed (another
// modification time, size or existence); messages that show the same file
// share the decoded picture.

#include <QDateTime>
#include <QPixmap>
#include <QString>
#include <QtGlobal>

class LumBubbleAvatar {
public:
    LumBubbleAvatar();

    // The picture in `path` at `side` × `side`, rounded; a null pixmap when
    // the file does not load or the side is not positive.
    const QPixmap& picture(const QString& path, int side);

    // What identifies one state of a file on disk.
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp& other) const;
        bool operator!=(const Stamp& other) const { return !(*this == other); }
    };

private:
    static Stamp stampOf(const QString& path);
    // Reads, scales and rounds; consults the shared pictures first.
    static QPixmap load(const QString& path, int side, const Stamp& stamp);

    QPixmap rounded;
    Stamp stamp;
    int roundedSide;
    bool read;
};
