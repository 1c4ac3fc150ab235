/*
 * Writes a fixed series of picture files into a directory and hands out their paths by index.
 * Sound pictures are drawn and encoded in memory; the broken ones are cut short, filled with junk
 * or given a forged header by the helpers. The constructor does all the writing, and the order of
 * its calls decides which index names which picture.
 */
#include "FuzzImageSet.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdint>

namespace {
// What a forged header claims: far more pixels than any reader should decode.
constexpr quint32 LyingExtent = 60000;
// Still forged, but small enough that an 8-bit image would fit in memory.
constexpr quint32 LargeGreyExtent = 30000;

// PNG signature (8 bytes), IHDR length and type (8), then width and height.
constexpr int PngWidthOffset = 16;
// The width and the height take four bytes each, so the next field starts at 16 + 8 = 24.
constexpr int PngBitDepthOffset = 24;
constexpr int PngColourTypeOffset = 25;
constexpr int PngIhdrTypeOffset = 12;
// The checksum follows the 13 bytes of header data, 16 + 13 = 29, and ends the chunk at 33. It
// covers the type and the data but not the length field: 4 + 13 = 17 bytes from offset 12.
constexpr int PngIhdrCrcOffset = 29;
constexpr int PngIhdrChunkEnd = 33;
constexpr int PngIhdrCrcLength = 17;

quint32 crc32(const char* data, int length)
{
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i) {
        // Without the cast, a byte above 0x7F could be sign-extended where char is signed and
        // would disturb the upper 24 bits.
        crc ^= quint8(data[i]);
        // The subtraction gives all ones when the lowest bit is set and zero otherwise, so it
        // masks the polynomial in or out without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four existing bytes, so the array must already reach offset + 4. 60000 is stored as
// 00 00 EA 60.
void putBigEndian(QByteArray& bytes, int offset, quint32 value)
{
    bytes[offset] = char(value >> 24);
    bytes[offset + 1] = char(value >> 16);
    bytes[offset + 2] = char(value >> 8);
    bytes[offset + 3] = char(value);
}

// Appends the lowest `size` bytes, lowest first: 54 in four bytes becomes 36 00 00 00. Higher
// bytes are dropped.
void putLittleEndian(QByteArray& bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i)));
}

QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(40, 120, 200, 180));
    QPainter painter(&image);
    painter.setPen(Qt::red);
    painter.drawLine(0, 0, width - 1, height - 1);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A PNG whose header announces width x height (with a valid checksum, so
// readers believe it) followed by no image data at all.
QByteArray lyingPng(quint32 width, quint32 height, bool grey)
{
    QByteArray bytes = encoded(pattern(4, 4), "PNG").left(PngIhdrChunkEnd);
    putBigEndian(bytes, PngWidthOffset, width);
    putBigEndian(bytes, PngWidthOffset + 4, height);
    // One byte per pixel brings 30000 x 30000 down to 900 million bytes, a quarter of what four
    // bytes per pixel would need.
    if (grey) {
        bytes[PngBitDepthOffset] = 8;
        bytes[PngColourTypeOffset] = 0;
    }
    // Has to come after the other changes, since the checksum covers the bytes they alter.
    putBigEndian(bytes, PngIhdrCrcOffset, crc32(bytes.constData() + PngIhdrTypeOffset, PngIhdrCrcLength));
    return bytes;
}

QByteArray lyingBmp(quint32 width, quint32 height)
{
    QByteArray bytes("BM");
    putLittleEndian(bytes, 54, 4); // file size, as small as the headers
    putLittleEndian(bytes, 0, 4);
    putLittleEndian(bytes, 54, 4); // pixel data offset
    putLittleEndian(bytes, 40, 4); // info header size
    putLittleEndian(bytes, width, 4);
    putLittleEndian(bytes, height, 4);
    putLittleEndian(bytes, 1, 2);  // planes
    putLittleEndian(bytes, 24, 2); // bits per pixel
    // These 24 zero bytes complete the 40-byte info header; with the 14 bytes of the file header
    // that makes the 54 announced above.
    for (int i = 0; i < 6; ++i)
        putLittleEndian(bytes, 0, 4);
    return bytes;
}

QByteArray lyingGif(quint32 width, quint32 height)
{
    QByteArray bytes("GIF89a");
    // The extents have only two bytes each here, so a value above 65535 would lose its upper part;
    // 60000 fits.
    putLittleEndian(bytes, width, 2);
    putLittleEndian(bytes, height, 2);
    bytes.append(char(0x80)).append(char(0)).append(char(0));
    return bytes;
}
} // namespace

FuzzImageSet::FuzzImageSet(const QString& dir)
    : directory(dir)
{
    // Nothing is written for these three; they take the indices 0 to 2.
    paths << QString() << QDir(directory).filePath(QStringLiteral("missing.png")) << directory;
    add(QStringLiteral("small.png"), encoded(pattern(16, 16), "PNG"));
    add(QStringLiteral("dot.png"), encoded(pattern(1, 1), "PNG"));
    add(QStringLiteral("photo.jpg"), encoded(pattern(320, 200), "JPG"));
    add(QStringLiteral("wide.png"), encoded(pattern(2000, 30), "PNG"));
    add(QStringLiteral("tall.png"), encoded(pattern(1, 4000), "PNG"));
    add(QStringLiteral("truncated.png"), encoded(pattern(64, 64), "PNG").left(100));
    // The correct signature lets a reader recognise the format before it meets the filler.
    add(QStringLiteral("corrupt.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, char(0x5a)));
    add(QStringLiteral("lying.png"), lyingPng(LyingExtent, LyingExtent, false));
    add(QStringLiteral("lying-grey.png"), lyingPng(LargeGreyExtent, LargeGreyExtent, true));
    add(QStringLiteral("lying.bmp"), lyingBmp(LyingExtent, LyingExtent));
    add(QStringLiteral("lying.gif"), lyingGif(LyingExtent, LyingExtent));
    add(QStringLiteral("empty.png"), QByteArray());
    add(QStringLiteral("text.png"), QByteArray("not a picture\n"));
    paths << QStringLiteral(":/lumhost/bubble_self.png");
}

int FuzzImageSet::count() const
{
    return paths.size();
}

QString FuzzImageSet::path(int index) const
{
    // An index out of range, negative ones included, gives an empty string.
    return paths.value(index);
}

void FuzzImageSet::add(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(directory).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    // Listed even when the file could not be opened, so the later indices stay the same.
    paths << path;
}
