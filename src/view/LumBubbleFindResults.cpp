#include "LumBubbleFindResults.h"

#include <algorithm>

void LumBubbleFindResults::add(const ILumBubbleItem* item, const Ranges& found)
{
    if (found.empty())
        return;
    runs.insert(item, std::make_pair(count(), int(found.size())));
    items.insert(items.end(), found.size(), item);
    ranges.insert(ranges.end(), found.begin(), found.end());
}

void LumBubbleFindResults::itemRemoved(const ILumBubbleItem* item)
{
    const auto run = runs.find(item);
    if (run == runs.end())
        return;
    const int first = run->first;
    const int length = run->second;
    runs.erase(run);
    items.erase(items.begin() + first, items.begin() + first + length);
    ranges.erase(ranges.begin() + first, ranges.begin() + first + length);
    for (auto& other : runs) {
        if (other.first > first)
            other.first -= length;
    }
    if (currentIndex >= first + length)
        currentIndex -= length;
    else if (currentIndex >= first)
        currentIndex = std::min(first, count() - 1);
}

void LumBubbleFindResults::clear()
{
    items.clear();
    ranges.clear();
    runs.clear();
    currentIndex = -1;
}

void LumBubbleFindResults::setCurrent(int index)
{
    currentIndex = (index >= 0 && index < count()) ? index : -1;
}

bool LumBubbleFindResults::next()
{
    if (currentIndex < 0 || currentIndex + 1 >= count())
        return false;
    ++currentIndex;
    return true;
}

bool LumBubbleFindResults::previous()
{
    if (currentIndex <= 0)
        return false;
    --currentIndex;
    return true;
}

bool LumBubbleFindResults::rangesOf(const ILumBubbleItem* item, Ranges& found, int& currentRange) const
{
    const auto run = runs.constFind(item);
    if (run == runs.constEnd())
        return false;
    const int first = run->first;
    found.assign(ranges.begin() + first, ranges.begin() + first + run->second);
    currentRange = (currentIndex >= first && currentIndex < first + run->second) ? currentIndex - first : -1;
    return true;
}

const ILumBubbleItem* LumBubbleFindResults::currentItem() const
{
    return currentIndex >= 0 ? items[size_t(currentIndex)] : nullptr;
}

std::pair<int, int> LumBubbleFindResults::currentRange() const
{
    return currentIndex >= 0 ? ranges[size_t(currentIndex)] : std::make_pair(0, 0);
}
