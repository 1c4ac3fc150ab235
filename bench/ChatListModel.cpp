/*
 * Stores messages as compact rows and answers the view's and delegate's questions about them by
 * role. Rows are only ever appended; sender and emoji stay small numbers that are turned into
 * names and file paths when asked for. Pictures bypass the roles and come as pixmaps from a cache
 * by file, which const calls fill on demand.
 */
#include "ChatListModel.h"

#include "BenchConversation.h"

#include <QImageReader>

// `assets` is kept by reference and used again for each message with a picture, so it must outlive
// the model.
ChatListModel::ChatListModel(const BenchAssets& assets, QObject* parent)
    : QAbstractListModel(parent)
    , assets(assets)
{
    for (int i = 0; i < BenchAssets::AvatarCount; ++i)
        avatars[i] = assets.avatar(i);
    for (int i = 0; i < BenchAssets::EmojiCount; ++i)
        emojis[i] = assets.emoji(i);
}

void ChatListModel::appendMessage(const BenchMessage& message)
{
    const int row = int(rows.size());
    beginInsertRows(QModelIndex(), row, row);
    // Sender and emoji are narrowed to qint8, so their values must not exceed 127.
    rows.push_back(Row{message.text, message.link, message.time, qint8(message.self ? -1 : message.sender),
                       qint8(message.emoji),
                       message.picture ? assets.pictureOf(message) : QString()});
    endInsertRows();
}

int ChatListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant ChatListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows.size()))
        return QVariant();
    const Row& row = rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.text;
    case SelfRole:
        return row.sender < 0;
    case NameRole:
        return row.sender < 0 ? BenchConversation::selfName() : BenchConversation::senderName(row.sender);
    case AvatarRole:
        // Senders beyond the number of avatars start over: sender AvatarCount + 2 gets avatar 2.
        return row.sender < 0 ? QString() : avatars[row.sender % BenchAssets::AvatarCount];
    case LinkRole:
        return row.link;
    case EmojiRole:
        return row.emoji < 0 ? QString() : emojis[row.emoji % BenchAssets::EmojiCount];
    case PictureRole:
        return row.picture;
    case TimeRole:
        return row.time;
    default:
        return QVariant();
    }
}

QPixmap ChatListModel::shownPicture(const QModelIndex& index, int maxWidth) const
{
    if (!index.isValid() || index.row() >= int(rows.size()))
        return QPixmap();
    const QString& path = rows[size_t(index.row())].picture;
    if (path.isEmpty())
        return QPixmap();
    // A file not seen before gets an entry with maxWidth -1, which differs from any real width and
    // so forces the first read.
    ShownPicture& shown = pictures[path];
    if (shown.maxWidth != maxWidth) {
        QImageReader reader(path);
        const QSize natural = reader.size();
        // Pictures are only reduced, never enlarged: at maxWidth 386, one of 772 x 400 is decoded
        // as 386 x 200.
        if (natural.width() > maxWidth)
            reader.setScaledSize(natural.scaled(maxWidth, natural.height(), Qt::KeepAspectRatio));
        shown.pixmap = QPixmap::fromImage(reader.read());
        // Set even when the read failed, so a broken file gives a null pixmap without another try
        // until the width changes.
        shown.maxWidth = maxWidth;
    }
    return shown.pixmap;
}

// `row` is not checked and must lie within 0 to rowCount() - 1.
QString ChatListModel::copyText(int row) const
{
    const Row& r = rows[size_t(row)];
    const QString name = r.sender < 0 ? BenchConversation::selfName() : BenchConversation::senderName(r.sender);
    return name + QLatin1Char(' ') + r.time + QLatin1Char('\n') + r.text + r.link;
}
