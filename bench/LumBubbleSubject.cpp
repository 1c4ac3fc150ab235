#include "LumBubbleSubject.h"

#include "BenchAssets.h"
#include "BenchConversation.h"
#include "BenchPointer.h"

#include "LumBubbleBrowserView.h"
#include "LumBubbleInfo.h"

namespace {
constexpr quint64 SelfUserId = 1;
constexpr quint64 FirstOtherUserId = 100;
// Moves of the select-all drag before the last one, as a hand sends several
// on its way down.
constexpr int DragMoves = 5;
// Avatar files checked once a second, as the demo does, not at every paint.
constexpr int AvatarRecheckMs = 1000;
} // namespace

LumBubbleSubject::LumBubbleSubject(QWidget* parent, const BenchAssets& assets)
    : assets(assets)
    , browser(new LumBubbleBrowserView(parent))
{
    // A change of width shows the visible entries at once; the rest follow
    // while idle, and the resize figure includes finishing them.
    browser->setIncrementalRelayout(true);
    // As a host that cares for a responsive window would have it.
    browser->setBackgroundImageDecoding(true);
    LumBubbleBrowserView::setAvatarRecheckInterval(AvatarRecheckMs);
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
        browser->insertImageBlock(assets.pictureOf(message));
    }
    browser->endMessage(message.time, true);
}

void LumBubbleSubject::finishLoadLayout()
{
    // The content height is exact once every pending layout is done; asking
    // for it completes whatever the view left for later.
    browser->getContentHeight();
}

void LumBubbleSubject::finishResizeLayout()
{
    browser->getContentHeight();
}

void LumBubbleSubject::selectAll()
{
    // The history widget takes the mouse events itself, wherever the view is
    // scrolled: from its top-left to its bottom-right corner is everything.
    BenchPointer::dragAcross(browser->widget(), DragMoves);
}

void LumBubbleSubject::copySelection()
{
    browser->copySelected();
}
