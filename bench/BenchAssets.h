#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The pictures a conversation refers to: a few avatars, two emoji and one
// picture, drawn at start-up into a temporary folder that lives as long as
// this object. The widgets read them from files, as a chat client's cache
// would hand them over.
class BenchAssets {
public:
    static constexpr int AvatarCount = 4;
    static constexpr int EmojiCount = 2;

    BenchAssets();

    bool isValid() const;
    QString errorString() const;

    QString avatar(int sender) const;
    QString emoji(int which) const;
    QString picture() const;

private:
    bool save(const QString& fileName, const class QImage& image, QString* path);

    QTemporaryDir folder;
    QStringList avatars;
    QStringList emojis;
    QString picturePath;
    QString error;
};
