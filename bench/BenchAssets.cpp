/*
 * Draws small test images with QPainter, saves them into a temporary folder and hands out their
 * file paths. The constructor writes the avatars, the emoji and the shared picture, and stops at
 * the first avatar or emoji it cannot save. Failures are kept as a text in error, which isValid()
 * tests, so callers check that before asking for paths. Photos cost more and are written only when
 * makePhotos() asks for them; until then photo() has nothing to return.
 */
#include "BenchAssets.h"

#include "BenchConversation.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <cstring>

namespace {

constexpr int AvatarSide = 48;
constexpr int EmojiSide = 20;
constexpr int PictureWidth = 160;
constexpr int PictureHeight = 100;

const char* const AvatarColours[BenchAssets::AvatarCount] = {"#e0795b", "#5b8de0", "#5bc08a", "#b45be0"};
const char* const EmojiColours[BenchAssets::EmojiCount] = {"#ffc83d", "#ff6b81"};

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this fill the parts that no shape covers
    // would show whatever was in memory.
    image.fill(Qt::transparent);
    return image;
}

QImage avatarImage(const QColor& colour)
{
    QImage image = canvas(AvatarSide, AvatarSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), colour);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(140));
    p.drawEllipse(QRectF(AvatarSide * 0.3, AvatarSide * 0.15, AvatarSide * 0.4, AvatarSide * 0.4));
    // The shoulders run from y 28.8 to 62.4 in an image 48 high; the edge cuts them off, which
    // gives the flat bottom of a portrait.
    p.drawEllipse(QRectF(AvatarSide * 0.1, AvatarSide * 0.6, AvatarSide * 0.8, AvatarSide * 0.7));
    return image;
}

QImage emojiImage(const QColor& colour)
{
    QImage image = canvas(EmojiSide, EmojiSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    // Inset by one pixel so that the one pixel outline, centred on this edge, is not cut off at
    // the border.
    p.drawEllipse(QRectF(1, 1, EmojiSide - 2, EmojiSide - 2));
    p.setBrush(colour.darker(250));
    p.drawEllipse(QRectF(EmojiSide * 0.3, EmojiSide * 0.3, 2.5, 3.5));
    p.drawEllipse(QRectF(EmojiSide * 0.6, EmojiSide * 0.3, 2.5, 3.5));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree and negative ones run clockwise from three o'clock, so
    // the arc goes from -20 to -160 degrees through the bottom: a smile.
    p.drawArc(QRectF(EmojiSide * 0.25, EmojiSide * 0.35, EmojiSide * 0.5, EmojiSide * 0.4), -20 * 16, -140 * 16);
    return image;
}

QImage pictureImage()
{
    QImage image = canvas(PictureWidth, PictureHeight);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, PictureHeight);
    sky.setColorAt(0, QColor("#7fb8ff"));
    sky.setColorAt(1, QColor("#e8f3ff"));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#4f9d5a"));
    p.drawEllipse(QRectF(-40, PictureHeight * 0.6, PictureWidth * 0.9, PictureHeight));
    p.setBrush(QColor("#3b7d45"));
    p.drawEllipse(QRectF(PictureWidth * 0.4, PictureHeight * 0.7, PictureWidth, PictureHeight));
    p.setBrush(QColor("#ffd54a"));
    p.drawEllipse(QRectF(PictureWidth * 0.7, PictureHeight * 0.12, 24, 24));
    return image;
}

// A camera's JPEG quality; with the noise below a 640 x 426 photo takes
// about as many bytes as one from a phone reduced to that size.
constexpr int PhotoQuality = 85;
constexpr int NoiseAmplitude = 10; // +- per colour channel
constexpr int BlueNoise = 5;       // blue varies a little on its own
constexpr int PhotoShapes = 6;
constexpr int HueTurn = 360;
// 37 shares no factor with 360, so the base hue repeats only after 360 photos; photo 10 gets 370 %
// 360 = 10.
constexpr int HueStep = 37;        // between one photo and the next
constexpr int ChannelMax = 255;
// The seed of photo i: distinct and well mixed for every i.
constexpr quint32 SeedBase = 0x9e3779b9u;
constexpr quint32 SeedFactor = 2654435761u;

// xorshift32: fast, and the same photos on every machine.
quint32 nextRandom(quint32& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Returns 0 to bound - 1. The bound must be positive, since zero would divide by zero.
int randomBelow(quint32& state, int bound)
{
    return int(nextRandom(state) % quint32(bound));
}

QImage photoImage(int which)
{
    // One state runs through the horizon, the shapes and then the noise. Adding, removing or
    // moving a draw therefore changes everything drawn after it.
    quint32 state = SeedBase ^ (quint32(which + 1) * SeedFactor);
    QImage image(BenchAssets::PhotoWidth, BenchAssets::PhotoHeight, QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const int hue = (which * HueStep) % HueTurn;
    // Somewhere in the middle third, as photos are framed.
    const int horizon = h / 3 + randomBelow(state, h / 3);
    {
        // The enclosing block ends this painter before the loop below reads and rewrites the
        // pixels directly.
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, horizon);
        sky.setColorAt(0, QColor::fromHsv(hue, 120, 230));
        // Hues derived by an offset are wrapped because fromHsv() accepts only 0 to 359.
        sky.setColorAt(1, QColor::fromHsv((hue + 20) % HueTurn, 40, 250));
        p.fillRect(QRect(0, 0, w, horizon), sky);
        QLinearGradient ground(0, horizon, 0, h);
        ground.setColorAt(0, QColor::fromHsv((hue + 120) % HueTurn, 150, 170));
        ground.setColorAt(1, QColor::fromHsv((hue + 140) % HueTurn, 200, 70));
        p.fillRect(QRect(0, horizon, w, h - horizon), ground);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < PhotoShapes; ++i) {
            const QPointF centre(randomBelow(state, w), horizon - h / 8 + randomBelow(state, h / 2));
            // With h = 426 this is 35 plus 0 to 105, so a radius of 35 to 140 pixels.
            const qreal radius = h / 12 + randomBelow(state, h / 4);
            QRadialGradient blob(centre, radius);
            const QColor colour = QColor::fromHsv(randomBelow(state, HueTurn), 60 + randomBelow(state, 160),
                                                  60 + randomBelow(state, 190));
            blob.setColorAt(0, colour);
            blob.setColorAt(0.7, colour.darker(130));
            QColor edge = colour.darker(160);
            // A transparent rim lets the shape fade into the background instead of ending in a
            // hard edge.
            edge.setAlpha(0);
            blob.setColorAt(1, edge);
            p.setBrush(blob);
            p.drawEllipse(centre, radius * 1.4, radius);
        }
    }
    for (int y = 0; y < h; ++y) {
        // The cast relies on Format_RGB32 storing one 32-bit QRgb per pixel; another image format
        // would need a different loop.
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const quint32 r = nextRandom(state);
            // r % 21 gives 0 to 20, so the noise is -10 to 10. The same amount goes to all three
            // channels, which varies brightness rather than colour.
            const int noise = int(r % (2 * NoiseAmplitude + 1)) - NoiseAmplitude;
            // Higher bits of the same random number give blue its own shift of -2 to 2 without a
            // second draw.
            const int blue = int((r >> 8) % BlueNoise) - BlueNoise / 2;
            const QRgb c = line[x];
            // qRgb() keeps only the low eight bits of each channel, so without the clamp 250 + 10
            // = 260 would wrap to 4 and leave dark specks in bright areas.
            line[x] = qRgb(qBound(0, qRed(c) + noise, ChannelMax), qBound(0, qGreen(c) + noise, ChannelMax),
                           qBound(0, qBlue(c) + noise + blue, ChannelMax));
        }
    }
    return image;
}

} // namespace

BenchAssets::BenchAssets()
{
    if (!folder.isValid()) {
        error = QStringLiteral("cannot create a temporary folder: %1").arg(folder.errorString());
        return;
    }
    for (int i = 0; i < AvatarCount; ++i) {
        QString path;
        if (!save(QStringLiteral("avatar-%1.png").arg(i), avatarImage(QColor(AvatarColours[i])), &path))
            return;
        avatars << path;
    }
    for (int i = 0; i < EmojiCount; ++i) {
        QString path;
        if (!save(QStringLiteral("emoji-%1.png").arg(i), emojiImage(QColor(EmojiColours[i])), &path))
            return;
        emojis << path;
    }
    // The result needs no check here: a failed save has set error, and nothing follows that
    // depends on it.
    save(QStringLiteral("picture.png"), pictureImage(), &picturePath);
}

bool BenchAssets::isValid() const
{
    return error.isEmpty();
}

QString BenchAssets::errorString() const
{
    return error;
}

// Wraps around, so sender 5 gets avatar 1. The path is empty if the constructor stopped before
// saving that avatar.
QString BenchAssets::avatar(int sender) const
{
    return avatars.value(sender % AvatarCount);
}

QString BenchAssets::emoji(int which) const
{
    return emojis.value(which % EmojiCount);
}

QString BenchAssets::picture() const
{
    return picturePath;
}

// The count is a total, not an addition: after makePhotos(4), makePhotos(10) writes photos 4 to 9,
// and a smaller count writes nothing and succeeds. After a failure the photos already written stay
// listed, but isValid() turns false.
bool BenchAssets::makePhotos(int count)
{
    for (int i = photos.size(); i < count; ++i) {
        QString path;
        if (!save(QStringLiteral("photo-%1.jpg").arg(i), photoImage(i), &path, "JPEG"))
            return false;
        photos << path;
        photoFileBytes += QFileInfo(path).size();
    }
    return true;
}

int BenchAssets::photoCount() const
{
    return photos.size();
}

// Wraps around the photos made so far: with three, 7 gives photo 1. qMax avoids a modulo by zero
// when there are none, and value() then returns an empty path.
QString BenchAssets::photo(int which) const
{
    return photos.value(which % qMax(1, int(photos.size())));
}

qint64 BenchAssets::photoBytes() const
{
    return photoFileBytes;
}

// A negative photo number means the shared picture. Whether the message shows a picture at all is
// not checked here.
QString BenchAssets::pictureOf(const BenchMessage& message) const
{
    return message.photo >= 0 ? photo(message.photo) : picturePath;
}

bool BenchAssets::save(const QString& fileName, const QImage& image, QString* path, const char* format)
{
    *path = QDir(folder.path()).filePath(fileName);
    // Quality -1 leaves the choice to Qt. Only the exact name "JPEG" selects PhotoQuality, so a
    // format passed as "JPG" would miss it.
    if (image.save(*path, format, std::strcmp(format, "JPEG") == 0 ? PhotoQuality : -1))
        return true;
    error = QStringLiteral("cannot write %1").arg(*path);
    return false;
}
