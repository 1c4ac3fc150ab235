#include "LumBubbleScrollAnchor.h"

#include "ILumBubbleItem.h"
#include "LumBubbleHistory.h"

#include <algorithm>

LumBubbleScrollAnchor::LumBubbleScrollAnchor(const LumBubbleHistory& history, int scrollValue)
    : value(scrollValue)
{
    const int count = history.entries().size();
    if (count == 0)
        return;
    int ignoredTop = 0;
    // Above the first entry, the first is what the view shows first.
    const int index = std::max(history.entryAtOrAbove(scrollValue, ignoredTop), 0);
    top = markAt(history, index, scrollValue);
    if (index + 1 < count)
        next = markAt(history, index + 1, scrollValue);
}

LumBubbleScrollAnchor::Mark LumBubbleScrollAnchor::markAt(const LumBubbleHistory& history, int index,
                                                          int scrollValue)
{
    Mark mark;
    mark.item = history.entries()[index];
    mark.index = index;
    mark.offset = qint64(scrollValue) - history.entryTop(index);
    return mark;
}

bool LumBubbleScrollAnchor::restoredValue(const LumBubbleHistory& history, qint64& restored) const
{
    return restoreFrom(top, history, restored) || restoreFrom(next, history, restored);
}

bool LumBubbleScrollAnchor::restoreFrom(const Mark& mark, const LumBubbleHistory& history, qint64& restored)
{
    const int index = findIndex(mark, history);
    if (index < 0)
        return false;
    mark.index = index;
    restored = history.entryTop(index) + mark.offset;
    return true;
}

int LumBubbleScrollAnchor::findIndex(const Mark& mark, const LumBubbleHistory& history)
{
    const std::shared_ptr<ILumBubbleItem> item = mark.item.lock();
    if (!item)
        return -1;
    const auto& entries = history.entries();
    const int count = entries.size();
    if (mark.index < 0 || count == 0)
        return -1;
    // Entries come and go mostly next to where the view is, or all at one
    // end (older history loaded above): outwards from the last place finds
    // it after as many steps as entries moved it.
    const int from = std::min(mark.index, count - 1);
    for (int distance = 0; from - distance >= 0 || from + distance < count; ++distance) {
        if (from + distance < count && entries[from + distance].get() == item.get())
            return from + distance;
        if (distance > 0 && from - distance >= 0 && entries[from - distance].get() == item.get())
            return from - distance;
    }
    return -1;
}
