#include "ImageFixtures.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QImageWriter>
#include <QtEndian>

namespace {

// JPEG markers and the EXIF values the orientation segment needs.
constexpr char StartOfImage[] = "\xFF\xD8";
constexpr quint8 MarkerPrefix = 0xFF;
constexpr quint8 App0Marker = 0xE0;
constexpr quint8 App1Marker = 0xE1;
constexpr quint16 OrientationTag = 0x0112;
constexpr quint16 ShortType = 3;
// The TIFF header's own size, where the first directory starts.
constexpr quint32 FirstDirectoryOffset = 8;

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void appendBigEndian16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

namespace lumtest {

QByteArray encodedImage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        qFatal("cannot encode a %s fixture", format);
    return bytes;
}

bool writeFilledPng(const QString& path, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendPngChunk(QByteArray& png, const QByteArray& type, const QByteArray& data)
{
    appendBigEndian(png, quint32(data.size()));
    const QByteArray body = type + data;
    png.append(body);
    appendBigEndian(png, crc32(body));
}

QByteArray pngOf(quint32 width, quint32 height, quint8 colourType, const QByteArray& rows)
{
    constexpr char BitDepth = 8;
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // Compression, filter and interlace methods: the only ones, none.
    header.append(BitDepth).append(char(colourType)).append(char(0)).append(char(0)).append(char(0));
    appendPngChunk(png, "IHDR", header);
    // qCompress puts the length in front of the zlib stream.
    appendPngChunk(png, "IDAT", qCompress(rows, 9).mid(4));
    appendPngChunk(png, "IEND", QByteArray());
    return png;
}

QByteArray blackPng(quint32 width, quint32 height)
{
    // Every row: filter byte 0, then black pixels; all of it zeros.
    return pngOf(width, height, PngGreyscale, QByteArray(int(height * (width + 1)), '\0'));
}

QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    if (!jpeg.startsWith(QByteArray(StartOfImage, 2)))
        qFatal("not a JPEG");
    // Big-endian TIFF: header, one directory of one entry, no next directory.
    QByteArray tiff("MM\0\x2A", 4);
    appendBigEndian(tiff, FirstDirectoryOffset);
    appendBigEndian16(tiff, 1);
    appendBigEndian16(tiff, OrientationTag);
    appendBigEndian16(tiff, ShortType);
    appendBigEndian(tiff, 1);
    appendBigEndian16(tiff, orientation);
    appendBigEndian16(tiff, 0);
    appendBigEndian(tiff, 0);

    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment;
    segment.append(char(MarkerPrefix)).append(char(App1Marker));
    // The length counts itself.
    appendBigEndian16(segment, quint16(payload.size() + 2));
    segment.append(payload);

    // After the JFIF segment when there is one, which readers expect first.
    int at = 2;
    if (quint8(jpeg.at(2)) == MarkerPrefix && quint8(jpeg.at(3)) == App0Marker)
        at = 4 + qFromBigEndian<quint16>(jpeg.constData() + 4);
    QByteArray out = jpeg;
    out.insert(at, segment);
    return out;
}

QString writeFixtureFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

} // namespace lumtest
