#pragma once
// What the keyboard and assistive technologies can reach in an entry: the
// entry itself, the avatar of a message that shows one, then its links in
// reading order (the indices of its searchTextLinks()). Pressing one does
// what a click on it does.

#include <QRect>

#include <vector>

class ILumBubbleItem;
class LumBubbleHistoryWidget;
class LumBubbleMessage;

class LumBubbleEntryTargets {
public:
    static constexpr int Entry = -1;
    static constexpr int Avatar = -2;

    // The message whose avatar `item` shows; null for other items and for a
    // message laid out without one.
    static const LumBubbleMessage* avatarOf(const ILumBubbleItem& item);
    // Entry, then Avatar where it shows, then each link's index.
    static std::vector<int> of(const ILumBubbleItem& item);
    // The rectangles of `target` as laid out now, in item coordinates; none
    // for Entry or a target the item does not have.
    static std::vector<QRect> rects(ILumBubbleItem& item, int target);
    // A click on `target`: the link handler for a link, onAvatarMouseClicked
    // for the avatar. False (nothing done) for Entry or a target the item
    // does not have.
    static bool press(LumBubbleHistoryWidget& widget, const ILumBubbleItem& item, int target);
};
