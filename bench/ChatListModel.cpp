#include "ChatListModel.h"

#include "BenchConversation.h"

ChatListModel::ChatListModel(const BenchAssets& assets, QObject* parent)
    : QAbstractListModel(parent)
    , picture(assets.picture())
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
    rows.push_back(Row{message.text, message.link, message.time, qint8(message.self ? -1 : message.sender),
                       qint8(message.emoji), message.picture});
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
        return row.sender < 0 ? QString() : avatars[row.sender % BenchAssets::AvatarCount];
    case LinkRole:
        return row.link;
    case EmojiRole:
        return row.emoji < 0 ? QString() : emojis[row.emoji % BenchAssets::EmojiCount];
    case PictureRole:
        return row.picture ? picture : QString();
    case TimeRole:
        return row.time;
    default:
        return QVariant();
    }
}
