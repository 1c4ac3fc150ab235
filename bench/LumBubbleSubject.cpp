#include "LumBubbleSubject.h"

#include "BenchAssets.h"
#include "BenchConversation.h"

#include "LumBubbleBrowserView.h"
#include "LumBubbleInfo.h"

namespace {
constexpr quint64 SelfUserId = 1;
constexpr quint64 FirstOtherUserId = 100;
} // namespace

LumBubbleSubject::LumBubbleSubject(QWidget* parent, const BenchAssets& assets)
    : assets(assets)
    , browser(new LumBubbleBrowserView(parent))
{
    // As a host that cares for a responsive window would have it.
    browser->setBackgroundImageDecoding(true);
}

QAbstractScrollArea* LumBubbleSubject::view() const
{
    return browser;
}

QWidget* LumBubbleSubject::paintedWidget() const
{
    return browser->widget();
}

void LumBubbleSubject::append(const BenchMessage& message)
{
    LumBubbleInfo info;
    info.isSelf = message.self;
    info.userId = message.self ? SelfUserId : FirstOtherUserId + quint64(message.sender);
    info.name = message.self ? BenchConversation::selfName() : BenchConversation::senderName(message.sender);
    if (!message.self)
        info.avatarPath = assets.avatar(message.sender);
    info.copyHeader = info.name + QLatin1Char(' ') + message.time;

    browser->beginMessage(&info);
    browser->insertTextBlock(message.text, false);
    if (!message.link.isEmpty())
        browser->insertLinkBlock(message.link, QString(), false);
    if (message.emoji >= 0)
        browser->insertEmojiBlock(assets.emoji(message.emoji));
    if (message.picture) {
        browser->insertTextBlock(QStringLiteral("\n"), false);
        browser->insertImageBlock(assets.picture());
    }
    browser->endMessage(message.time, true);
}

void LumBubbleSubject::finishLoadLayout()
{
    // The view lays itself out synchronously on every change and paint.
}

void LumBubbleSubject::finishResizeLayout()
{
}
