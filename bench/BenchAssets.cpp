#include "BenchAssets.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>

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
    p.drawEllipse(QRectF(1, 1, EmojiSide - 2, EmojiSide - 2));
    p.setBrush(colour.darker(250));
    p.drawEllipse(QRectF(EmojiSide * 0.3, EmojiSide * 0.3, 2.5, 3.5));
    p.drawEllipse(QRectF(EmojiSide * 0.6, EmojiSide * 0.3, 2.5, 3.5));
    p.setBrush(Qt::NoBrush);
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

bool BenchAssets::save(const QString& fileName, const QImage& image, QString* path)
{
    *path = QDir(folder.path()).filePath(fileName);
    if (image.save(*path, "PNG"))
        return true;
    error = QStringLiteral("cannot write %1").arg(*path);
    return false;
}
