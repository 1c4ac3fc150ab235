#pragma once
// Image files made byte by byte for tests: encoded images, PNGs assembled
// from their chunks (small on disk whatever size they announce) and JPEGs
// carrying an EXIF orientation.

#include <QByteArray>
#include <QString>
#include <QImage>
#include <QtGlobal>

class QColor;
class QSize;
class QTemporaryDir;

namespace lumtest {

// Writes `bytes` to the file `name` in `dir` and returns its path; a fixture
// that cannot be written ends the test program.
QString writeFixtureFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

// `image` encoded in `format` ("PNG", "JPG", "BMP") at Qt's default quality,
// or at `quality` (0 to 100).
QByteArray encodedImage(const QImage& image, const char* format, int quality = -1);

// Saves an image of `size` filled with `colour` as a PNG at `path`; false
// when it cannot be written.
bool writeFilledPng(const QString& path, const QSize& size, const QColor& colour);

void appendBigEndian(QByteArray& out, quint32 value);
// Appends one PNG chunk: length, type, data and the CRC of type and data.
void appendPngChunk(QByteArray& png, const QByteArray& type, const QByteArray& data);

// PNG colour types.
constexpr quint8 PngGreyscale = 0;
constexpr quint8 PngRgba = 6;

// A PNG of 8-bit samples whose image data is `rows` (each row a filter byte,
// then its samples), compressed.
QByteArray pngOf(quint32 width, quint32 height, quint8 colourType, const QByteArray& rows);

// A complete, valid black greyscale PNG; small on disk whatever its size.
QByteArray blackPng(quint32 width, quint32 height);

// The JPEG with an EXIF segment whose only entry is the Orientation tag: 1
// as stored, 3 upside down, 6 to be turned a quarter clockwise to stand
// upright, 8 a quarter anticlockwise.
QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation);

} // namespace lumtest
