#pragma once
// Loading and per-layout scaling of the images that emoji and picture blocks
// show. Both blocks keep the image exactly as loaded and scale a copy at every
// layout, so a wider layout shows the full quality again.

#include <QImage>
#include <QString>
#include <QtGlobal>

class LumBubbleBlockImage {
public:
    // The largest image we decode: 64 megapixels (2^26 pixels, 256 MiB as
    // 32-bit pixels). A file whose header claims more is treated as unreadable,
    // so a forged or absurd header cannot exhaust memory.
    static constexpr qint64 MaxPixels = qint64(64) * 1024 * 1024;

    // Decoded images up to this size are shared by the blocks that show the
    // same file: a chat repeats its emoji and pictures many times.
    static constexpr qint64 SharedBytesLimit = qint64(1) * 1024 * 1024;

    // The image in the file at `path`, or a null image when the file cannot be
    // read, is not an image, is damaged, or has more than `maxPixels` pixels.
    // The format is detected by Qt as for QImage(path). A file read before and
    // unchanged since (same size, modification time) gives the image decoded
    // then, sharing its pixels.
    static QImage load(const QString& path, qint64 maxPixels = MaxPixels);

    // The copy shown at a line limit of `maxWidth`: never wider than the
    // limit, the aspect ratio kept, never enlarged. A null image stays null.
    static QImage scaledForLine(const QImage& image, int maxWidth);

private:
    static QImage decode(const QString& path, qint64 maxPixels);
    static bool withinLimit(const QSize& size, qint64 maxPixels);
};
