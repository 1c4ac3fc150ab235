#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QTemporaryDir>

// The pictures of the sample conversation, drawn at start-up into a temporary
// folder that lives as long as this object: the library reads avatars, emoji
// and pictures from files, as a chat client's cache would hand them over.
class DemoAssets {
public:
    DemoAssets();

    bool isValid() const;
    QString errorString() const;

    // A square avatar with the person's initials; the library makes it round.
    QString avatar(const QString& initials) const;
    // One of "smile", "laugh", "heart", "star", "check", "party" (large).
    QString emoji(const QString& name) const;
    // The shared picture: a splash screen design.
    QString picture() const;

    QPixmap groupAvatar(int side) const;
    QPixmap fileIcon(int side) const;
    QPixmap callIcon(int side) const;

    // Where embedded controls write the images that stand for them in copies.
    QString scratchFolder() const;

private:
    void writeAvatar(const QString& initials, const QColor& from, const QColor& to);
    void writeEmoji();
    void writePicture();
    bool save(const QString& key, const QPixmap& pixmap);
    // `drawn` shown at `side` pixels, with its @2x file beside it.
    void saveEmoji(const QString& key, const QPixmap& drawn, int side);

    QTemporaryDir folder;
    QHash<QString, QString> files;
    QString error;
};
