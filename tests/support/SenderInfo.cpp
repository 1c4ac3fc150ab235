/*
 * Fills sender records from the arguments and fixed text alone. Both functions set a copy header
 * that is the name followed by a colon.
 */
#include "SenderInfo.h"

namespace lumtest {

LumBubbleInfo senderInfo(bool isSelf, bool hasBubble)
{
    LumBubbleInfo info;
    info.isSelf = isSelf;
    info.hasBubble = hasBubble;
    // The id follows the side: 1 for oneself, 2 for the other.
    info.userId = isSelf ? 1 : 2;
    info.name = QStringLiteral("Ada");
    info.copyHeader = QStringLiteral("Ada:");
    return info;
}

LumBubbleInfo person(quint64 id, bool self, const QString& avatarPath)
{
    LumBubbleInfo info;
    info.userId = id;
    info.isSelf = self;
    info.hasBubble = true;
    info.name = QStringLiteral("Person %1").arg(id);
    info.avatarPath = avatarPath;
    info.copyHeader = QStringLiteral("Person %1:").arg(id);
    return info;
}

} // namespace lumtest
