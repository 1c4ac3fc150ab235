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

    // Writes `count` distinct JPEG photos of PhotoWidth x PhotoHeight into
    // `folder`: each a gradient with shapes and sensor-like noise, so that its
    // file is as large as a camera's at that size. False, with `error` set,
    // when a file cannot be written.
    static bool writePhotos(const QString& folder, int count, QString* error);
    // The first `count` photos writePhotos left in `folder`; false when one
    // is missing.
    bool usePhotos(const QString& folder, int count);
    // Writes them into this object's own folder and uses them.
    bool makePhotos(int count);
    int photoCount() const;
    QString photo(int which) const;
    qint64 photoBytes() const; // all photo files together

    // The file of a message's picture: its photo when it names one.
    QString pictureOf(const BenchMessage& message) const;

private:
    bool save(const QString& fileName, const class QImage& image, QString* path);

    QTemporaryDir folder;
    QStringList avatars;
    QStringList emojis;
    QString picturePath;
    QStringList photos;
    qint64 photoFileBytes = 0;
    QString error;
};
