#pragma once
// Reading of every image file the host names (pictures, emoji, avatars, the
// images of copied controls), and the per-layout scaling of the images that
// emoji and picture blocks show. Those blocks keep no pixels: they keep the
// file's size, and what they show is decoded from the file at the size shown
// (see LumBubbleImageCache), so a wider layout shows the full quality again.

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

class LumBubbleBlockImage {
public:
    // The largest image we decode: 64 megapixels (2^26 pixels, 256 MiB as
    // 32-bit pixels). A file whose header claims more is treated as unreadable,
    // so a forged or absurd header cannot exhaust memory.
    static constexpr qint64 MaxPixels = qint64(64) * 1024 * 1024;

    // Decoded images up to this size are shared by the callers of load() that
    // read the same file: copying names the same pictures again and again.
    static constexpr qint64 SharedBytesLimit = qint64(1) * 1024 * 1024;

    // Images up to this many pixels are decoded whole even when they are shown
    // smaller (1 megapixel, 4 MiB as 32-bit pixels): the decoders' own
    // reduction does not match the smooth scaling their users apply, and such
    // files cost little.
    static constexpr qint64 WholeDecodeLimit = qint64(1024) * 1024;

    // The image in the file at `path`, turned upright as its metadata says
    // (EXIF orientation), or a null image when the path names no regular file
    // (a named pipe, a device, a directory), the file cannot be read, is not an
    // image, is damaged, or has more than `maxPixels` pixels. The format is
    // detected by Qt as for QImage(path). A file read before and unchanged
    // since (same size, modification time) gives the image decoded then,
    // sharing its pixels.
    static QImage load(const QString& path, qint64 maxPixels = MaxPixels);

    // The image for showing at `shown` pixels, its aspect ratio not kept: read
    // as load() reads it, but a file of more than WholeDecodeLimit pixels
    // comes reduced to `shown` while it is decoded, where its format can do
    // that, so that a huge file costs no more than what is shown. Any other
    // comes whole. Not shared.
    static QImage loadForSize(const QString& path, const QSize& shown, qint64 maxPixels = MaxPixels);

    // The copy shown at a line limit of `maxWidth`: never wider than the
    // limit, the aspect ratio kept, never enlarged. A null image stays null.
    static QImage scaledForLine(const QImage& image, int maxWidth,
                                Qt::TransformationMode scaling = Qt::FastTransformation);

    // The size scaledForLine() gives an image of `size`, without the image:
    // empty (0 x 0) for an empty size or a limit below one pixel, and never
    // less than one pixel a side otherwise, as QImage::scaled() rounds.
    static QSize scaledSizeForLine(const QSize& size, int maxWidth);
    // The size scaledSizeForLine() gives, reduced further, its aspect ratio
    // kept, to be no taller than `maxHeight`; above 0 only, 0 or less is no
    // limit. Never less than one pixel a side.
    static QSize scaledSizeWithin(const QSize& size, int maxWidth, int maxHeight);
    // The copy of `whole` shown at `shown`, a size scaledSizeWithin() gave
    // for it: as scaledForLine() scales it where the width alone sets the
    // size, else scaled to `shown` exactly.
    static QImage scaledToShown(const QImage& whole, const QSize& shown,
                                Qt::TransformationMode scaling = Qt::FastTransformation);

    // The whole image as load() reads it, never shared and touching nothing
    // shared: safe on any thread.
    static QImage decodeWhole(const QString& path, qint64 maxPixels = MaxPixels);

    // The upright size the file's header announces, without decoding: 0 x 0
    // for a file that cannot be opened or announces more than `maxPixels`,
    // an invalid size when its format cannot tell before decoding (or the
    // file is not an image at all). Safe on any thread.
    static QSize announcedSize(const QString& path, qint64 maxPixels = MaxPixels);

private:
    // `shown`: the size to reduce a large image to while decoding; empty for
    // the whole image.
    static QImage decode(const QString& path, qint64 maxPixels, const QSize& shown);
    static bool withinLimit(const QSize& size, qint64 maxPixels);
};
