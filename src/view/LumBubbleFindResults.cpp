/*
 * Keeps the matches of a find in two parallel vectors, items and ranges, where the matches of one
 * entry form an unbroken run. The runs hash finds that run without a search, so inserting or
 * erasing matches must also shift the starts of later runs and currentIndex. Both itemRemoved()
 * and itemMoved() take the run out through takeRun(), then settle which match is current.
 */
#include "LumBubbleFindResults.h"

#include <algorithm>

void LumBubbleFindResults::add(const ILumBubbleItem* item, const Ranges& found)
{
    if (found.empty())
        return;
    // Expects an item without a run, since insert() would overwrite it. count() is the new run's
    // start only while items has not grown yet.
    runs.insert(item, std::make_pair(count(), int(found.size())));
    items.insert(items.end(), found.size(), item);
    ranges.insert(ranges.end(), found.begin(), found.end());
}

void LumBubbleFindResults::takeRun(const ILumBubbleItem* item, int first, int length)
{
    runs.remove(item);
    items.erase(items.begin() + first, items.begin() + first + length);
    ranges.erase(ranges.begin() + first, ranges.begin() + first + length);
    // Later runs close the gap: taking out 3 matches from index 2 moves a run at 5 to 2, and a
    // current match 5 likewise becomes 2.
    for (auto& other : runs) {
        if (other.first > first)
            other.first -= length;
    }
    if (currentIndex >= first + length)
        currentIndex -= length;
    else if (currentIndex >= first)
        currentIndex = -1;
}

void LumBubbleFindResults::itemRemoved(const ILumBubbleItem* item)
{
    const auto run = runs.constFind(item);
    if (run == runs.constEnd())
        return;
    // Copied because takeRun() removes the hash entry that the iterator points to.
    const int first = run->first;
    const bool wasCurrent = currentIndex >= first && currentIndex < first + run->second;
    takeRun(item, first, run->second);
    // The match that followed the run now sits at first. If the run was the last, say 3 to 5 of 6,
    // this gives min(3, 2) = 2; if nothing is left, it gives -1.
    if (wasCurrent)
        currentIndex = std::min(first, count() - 1);
}

void LumBubbleFindResults::itemMoved(const ILumBubbleItem* item, int matchesBefore)
{
    const auto run = runs.constFind(item);
    if (run == runs.constEnd())
        return;
    const int first = run->first;
    const int length = run->second;
    // Remembered as an offset within the run, as takeRun() resets a current match inside it.
    const int currentOffset = (currentIndex >= first && currentIndex < first + length) ? currentIndex - first : -1;
    const Ranges moved(ranges.begin() + first, ranges.begin() + first + length);
    takeRun(item, first, length);

    // Counted without the moved matches, so it applies only after takeRun(). It must fall between
    // two runs, or the insertion would split one.
    const int at = std::max(0, std::min(matchesBefore, count()));
    for (auto& other : runs) {
        if (other.first >= at)
            other.first += length;
    }
    // A currentIndex of -1 stays put, as at is never negative.
    if (currentIndex >= at)
        currentIndex += length;
    items.insert(items.begin() + at, size_t(length), item);
    ranges.insert(ranges.begin() + at, moved.begin(), moved.end());
    runs.insert(item, std::make_pair(at, length));
    if (currentOffset >= 0)
        currentIndex = at + currentOffset;
}

int LumBubbleFindResults::countOf(const ILumBubbleItem* item) const
{
    const auto run = runs.constFind(item);
    return run == runs.constEnd() ? 0 : run->second;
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
    // An index out of range leaves no match current.
    currentIndex = (index >= 0 && index < count()) ? index : -1;
}

bool LumBubbleFindResults::next()
{
    // Without a current match neither next() nor previous() moves; setCurrent() has to choose one
    // first.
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
    // Counted from the start of the entry's run: with a run at 4 of length 3, current match 5 is
    // range 1.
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
