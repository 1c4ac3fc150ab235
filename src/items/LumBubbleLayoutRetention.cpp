#include "LumBubbleLayoutRetention.h"

#include "ILumBubbleLayoutHolder.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int NotListed = -1;

// One listed holder and its neighbours, newer and older, by slot number;
// NotListed at the ends.
struct Slot {
    LumBubbleLayoutRetention* entry;
    int newer;
    int older;
};

// Never destroyed: items may outlive static destruction at exit, and still
// leave the list then.
std::vector<Slot>& slots()
{
    static std::vector<Slot>* const table = new std::vector<Slot>;
    return *table;
}

std::vector<int>& freeSlots()
{
    static std::vector<int>* const free = new std::vector<int>;
    return *free;
}

// Most and least recently used ends of the list.
int newest = NotListed;
int oldest = NotListed;
int listedHolders = 0;
int holderCapacity = LumBubbleLayoutRetention::DefaultCapacity;

int takeSlot(LumBubbleLayoutRetention* entry)
{
    std::vector<int>& free = freeSlots();
    if (!free.empty()) {
        const int slot = free.back();
        free.pop_back();
        slots()[size_t(slot)] = Slot{entry, NotListed, NotListed};
        return slot;
    }
    slots().push_back(Slot{entry, NotListed, NotListed});
    return int(slots().size()) - 1;
}
} // namespace

LumBubbleLayoutRetention::LumBubbleLayoutRetention(ILumBubbleLayoutHolder* holder)
    : holder(holder)
    , slot(NotListed)
{
}

LumBubbleLayoutRetention::~LumBubbleLayoutRetention()
{
    forget();
}

bool LumBubbleLayoutRetention::isListed() const
{
    return slot != NotListed;
}

void LumBubbleLayoutRetention::touch()
{
    if (isListed()) {
        if (newest != slot)
            moveToFront();
        return;
    }
    slot = takeSlot(this);
    linkAtFront();
    ++listedHolders;
    releaseBeyondCapacity();
}

void LumBubbleLayoutRetention::moveToFront()
{
    // Keeps its slot and the count: nothing is released by a move.
    std::vector<Slot>& table = slots();
    Slot& mine = table[size_t(slot)];
    // Not the newest, so there is a newer one.
    table[size_t(mine.newer)].older = mine.older;
    if (mine.older != NotListed)
        table[size_t(mine.older)].newer = mine.newer;
    else
        oldest = mine.newer;
    mine.newer = NotListed;
    linkAtFront();
}

void LumBubbleLayoutRetention::linkAtFront()
{
    std::vector<Slot>& table = slots();
    table[size_t(slot)].older = newest;
    if (newest != NotListed)
        table[size_t(newest)].newer = slot;
    newest = slot;
    if (oldest == NotListed)
        oldest = slot;
}

void LumBubbleLayoutRetention::forget()
{
    if (isListed())
        unlink();
}

void LumBubbleLayoutRetention::unlink()
{
    std::vector<Slot>& table = slots();
    const Slot mine = table[size_t(slot)];
    if (mine.newer != NotListed)
        table[size_t(mine.newer)].older = mine.older;
    else
        newest = mine.older;
    if (mine.older != NotListed)
        table[size_t(mine.older)].newer = mine.newer;
    else
        oldest = mine.newer;
    table[size_t(slot)] = Slot{nullptr, NotListed, NotListed};
    freeSlots().push_back(slot);
    slot = NotListed;
    --listedHolders;
}

void LumBubbleLayoutRetention::releaseOldest()
{
    LumBubbleLayoutRetention* victim = slots()[size_t(oldest)].entry;
    victim->unlink();
    victim->holder->releaseLayout();
}

void LumBubbleLayoutRetention::releaseBeyondCapacity()
{
    // The newest entry is the caller's and is never released here.
    while (listedHolders > holderCapacity && oldest != newest)
        releaseOldest();
}

int LumBubbleLayoutRetention::capacity()
{
    return holderCapacity;
}

void LumBubbleLayoutRetention::setCapacity(int holders)
{
    holderCapacity = std::max(1, holders);
    while (listedHolders > holderCapacity)
        releaseOldest();
}

int LumBubbleLayoutRetention::listedCount()
{
    return listedHolders;
}
