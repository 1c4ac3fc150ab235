#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct BenchMessage;

// The pictures a conversation refers to: a few avatars, two emoji and one
// picture, drawn at start-up into a temporary folder that lives as long as
// this object, and on request photos. The widgets read them from files, as a
// chat client's cache would hand them over.
class BenchAssets {
public:
    static constexpr int AvatarCount = 4;
    static constexpr int EmojiCount = 2;
    static constexpr int PhotoWidth = 640;
    static constexpr int PhotoHeight = 426;

    BenchAssets();

    bool isValid() const;
    QString errorString() const;

    QString avatar(int sender) const;
    QString emoji(int which) const;
    QString picture() const;

    // Writes `count` distinct JPEG photos of PhotoWidth x PhotoHeight: each a
    // gradient with shapes and sensor-like noise, so that its file is as
    // large as a camera's at that size. False when a file cannot be written.
    bool makePhotos(int count);
    int photoCount() const;
    QString photo(int which) const;
    qint64 photoBytes() const; // all photo files together

    // The file of a message's picture: its photo when it names one.
    QString pictureOf(const BenchMessage& message) const;

private:
    bool save(const QString& fileName, const class QImage& image, QString* path, const char* format = "PNG");

    QTemporaryDir folder;
    QStringList avatars;
    QStringList emojis;
    QString picturePath;
    QStringList photos;
    qint64 photoFileBytes = 0;
    QString error;
};
