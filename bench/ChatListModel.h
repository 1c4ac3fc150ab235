#pragma once

#include "BenchAssets.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QString>

#include <vector>

struct BenchMessage;

// The model of the list-view chat: one row per message. Senders are kept as
// indexes into the contact list, as a chat client's message store would.
class ChatListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        SelfRole = Qt::UserRole + 1, // bool
        NameRole,                    // QString
        AvatarRole,                  // QString: file of the avatar picture
        LinkRole,                    // QString: empty when none
        EmojiRole,                   // QString: file of the emoji, empty when none
        PictureRole,                 // QString: file of the picture, empty when none
        TimeRole,                    // QString
    };

    explicit ChatListModel(const BenchAssets& assets, QObject* parent = nullptr);

    void appendMessage(const BenchMessage& message);

    // The picture of a row as the delegate shows it: no wider than
    // `maxWidth`. One pixmap is kept per file, read again (reduced while it
    // is decoded) when another width is asked for; a null pixmap for a row
    // without a picture.
    QPixmap shownPicture(const QModelIndex& index, int maxWidth) const;

    // What a copy of the row gives: its name line, then its text and link.
    QString copyText(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString text;
        QString link;
        QString time;
        qint8 sender; // -1 for the local user
        qint8 emoji;  // -1 for none
        QString picture; // file; empty for none
    };

    std::vector<Row> rows;
    const BenchAssets& assets;
    QString avatars[BenchAssets::AvatarCount];
    QString emojis[BenchAssets::EmojiCount];
    struct ShownPicture {
        int maxWidth = -1;
        QPixmap pixmap;
    };
    mutable QHash<QString, ShownPicture> pictures;
};
