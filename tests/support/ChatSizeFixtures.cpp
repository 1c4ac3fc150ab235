/*
 * Builds sender data in which only the side, the user id and the bubble flag vary, and makes file
 * names from the running test's data tag.
 */
#include "ChatSizeFixtures.h"

#include <QRegularExpression>
#include <QtTest>

namespace lumtest {

LumBubbleInfo senderInfo(bool isSelf, bool hasBubble)
{
    LumBubbleInfo info;
    info.isSelf = isSelf;
    info.hasBubble = hasBubble;
    info.userId = isSelf ? 1 : 2;
    info.name = QStringLiteral("Ada");
    info.copyHeader = QStringLiteral("Ada:");
    return info;
}

QString fileTag()
{
    // Capitals are replaced too: "Wide 2x" becomes "_ide_2x".
    return QString::fromLatin1(QTest::currentDataTag())
        .replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
}

} // namespace lumtest
