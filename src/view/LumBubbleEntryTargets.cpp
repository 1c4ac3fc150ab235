/*
 * Numbers the parts of an entry that can be reached and turns such a number back into rectangles
 * or a click. Links count from 0 and the entry and avatar are negative, so one int covers all
 * three. Nothing is stored: of(), rects() and press() each ask the item again, so a number is
 * judged by what the item holds at that moment.
 */
#include "LumBubbleEntryTargets.h"

#include "ILumBubbleBlock.h"
#include "ILumBubbleItem.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleLink.h"
#include "LumBubbleMessage.h"

const LumBubbleMessage* LumBubbleEntryTargets::avatarOf(const ILumBubbleItem& item)
{
    if (item.type() != ILumBubbleItem::MessageKind)
        return nullptr;
    const auto* message = dynamic_cast<const LumBubbleMessage*>(&item);
    return message && !message->avatarRect().isNull() ? message : nullptr;
}

std::vector<int> LumBubbleEntryTargets::of(const ILumBubbleItem& item)
{
    std::vector<int> targets{Entry};
    if (avatarOf(item))
        targets.push_back(Avatar);
    ILumBubbleItem::TextLinks links;
    item.searchTextLinks(links);
    for (size_t i = 0; i < links.size(); ++i)
        targets.push_back(int(i));
    return targets;
}

std::vector<QRect> LumBubbleEntryTargets::rects(ILumBubbleItem& item, int target)
{
    std::vector<QRect> rects;
    if (target == Avatar) {
        if (const LumBubbleMessage* message = avatarOf(item))
            rects.push_back(message->avatarRect());
    } else if (target >= 0) {
        ILumBubbleItem::TextLinks links;
        item.searchTextLinks(links);
        if (size_t(target) < links.size()) {
            LumBubbleSearchText::RangeRects found;
            // One link may yield several rectangles; the range index paired with each is dropped,
            // as only one range was asked for.
            item.searchTextRects({links[size_t(target)].first}, found);
            for (const auto& r : found)
                rects.push_back(r.second);
        }
    }
    return rects;
}

bool LumBubbleEntryTargets::press(LumBubbleHistoryWidget& widget, const ILumBubbleItem& item, int target)
{
    if (target == Avatar) {
        const LumBubbleMessage* message = avatarOf(item);
        if (message)
            Q_EMIT widget.onAvatarMouseClicked(message->senderId());
        // Tells whether there was an avatar to press, not whether anything is connected to the
        // signal.
        return message != nullptr;
    }
    if (target < 0)
        return false;
    ILumBubbleItem::TextLinks links;
    item.searchTextLinks(links);
    if (size_t(target) >= links.size())
        return false;
    std::unique_ptr<LumBubbleLink> clicked = links[size_t(target)].second->link();
    if (clicked)
        widget.processClickedLink(clicked);
    // True even when link() gave nothing to process: the target exists.
    return true;
}
