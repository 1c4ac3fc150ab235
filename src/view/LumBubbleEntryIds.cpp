/*
 * Turns positions into ids through order, and ids into positions through slotOfId, corrected by a
 * binary search over the sorted holes. Changes keep these in step with the range from firstSlot to
 * endSlot, in which a slot without an id is a hole. Removing at an end shrinks the range, while
 * removing in the middle leaves a hole until renumber() closes them all.
 */
#include "LumBubbleEntryIds.h"

#include <algorithm>

quint64 LumBubbleEntryIds::idAt(int index) const
{
    if (index < 0 || index >= order.size())
        return 0;
    return order[index];
}

int LumBubbleEntryIds::indexOf(quint64 id) const
{
    const auto found = slotOfId.find(id);
    if (found == slotOfId.end())
        return -1;
    const qint64 slot = found->second;
    const auto holesBefore = std::lower_bound(holes.begin(), holes.end(), slot) - holes.begin();
    // With slots 5, 6 and 8 in use and 7 a hole, slot 8 gives 8 - 5 - 1 = position 2.
    return int(slot - firstSlot - holesBefore);
}

void LumBubbleEntryIds::prepend(quint64 id)
{
    if (order.isEmpty())
        endSlot = firstSlot + 1;
    else
        --firstSlot;
    slotOfId[id] = firstSlot;
    order.prepend(id);
}

void LumBubbleEntryIds::append(quint64 id)
{
    if (order.isEmpty())
        firstSlot = endSlot;
    slotOfId[id] = endSlot++;
    order.append(id);
}

void LumBubbleEntryIds::removeAt(int index)
{
    if (index < 0 || index >= order.size())
        return;
    const quint64 id = order[index];
    const qint64 slot = slotOfId[id];
    slotOfId.erase(id);
    order.remove(index);
    if (order.isEmpty()) {
        clear();
        return;
    }
    if (slot == firstSlot) {
        // The next entry's slot follows the holes right after this one.
        firstSlot = slotOfId[order.first()];
        // Holes below the new firstSlot must go, as indexOf() would subtract them from each
        // position.
        holes.erase(holes.begin(), std::lower_bound(holes.begin(), holes.end(), firstSlot));
    } else if (slot == endSlot - 1) {
        endSlot = slotOfId[order.last()] + 1;
        holes.erase(std::lower_bound(holes.begin(), holes.end(), endSlot), holes.end());
    } else {
        // Inserted in ascending order, which the binary searches rely on.
        holes.insert(std::lower_bound(holes.begin(), holes.end(), slot), slot);
        if (int(holes.size()) > MaxHoles)
            renumber();
    }
}

void LumBubbleEntryIds::replaceAt(int index, quint64 id)
{
    if (index < 0 || index >= order.size())
        return;
    const auto found = slotOfId.find(order[index]);
    const qint64 slot = found->second;
    slotOfId.erase(found);
    // The new id inherits the slot, so no other position changes.
    slotOfId[id] = slot;
    order[index] = id;
}

void LumBubbleEntryIds::clear()
{
    order.clear();
    slotOfId.clear();
    holes.clear();
    // Slots of a fresh list may start anywhere; ids go on.
    firstSlot = 0;
    endSlot = 0;
}

void LumBubbleEntryIds::renumber()
{
    holes.clear();
    firstSlot = 0;
    endSlot = order.size();
    for (int i = 0; i < order.size(); ++i)
        slotOfId[order[i]] = i;
}
