#pragma once
// The matches of the last find over a history, in display order (the
// newest last), and which of them is current. Each belongs to an entry and
// is a range of the text that entry shows; the entries are kept by address
// only, so the history tells the results whenever it takes one off its
// list, before the entry may go.

#include <QHash>

#include <utility>
#include <vector>

class ILumBubbleItem;

class LumBubbleFindResults {
public:
    using Ranges = std::vector<std::pair<int, int>>;

    // Adds the matches of an entry below all entries added so far.
    void add(const ILumBubbleItem* item, const Ranges& ranges);
    // The entry is off the list: its matches go. A current match among them
    // passes to the match that takes its place, or to the newest one.
    void itemRemoved(const ILumBubbleItem* item);
    // The entry moved to where `matchesBefore` matches of other entries lie
    // above it; a current match among its own stays current.
    void itemMoved(const ILumBubbleItem* item, int matchesBefore);
    bool holds(const ILumBubbleItem* item) const { return runs.contains(item); }
    int countOf(const ILumBubbleItem* item) const;
    void clear();

    int count() const { return int(items.size()); }
    // The current match, -1 when there is none.
    int current() const { return currentIndex; }
    void setCurrent(int index);
    // One match towards the newest or the oldest; false, with nothing
    // changed, when there is none further.
    bool next();
    bool previous();

    // The entry's matches, and which of them is current (-1 when none);
    // false when it has none.
    bool rangesOf(const ILumBubbleItem* item, Ranges& ranges, int& currentRange) const;
    const ILumBubbleItem* currentItem() const;
    std::pair<int, int> currentRange() const;
    // Match `index` (0 the oldest): its entry and range.
    const ILumBubbleItem* itemAt(int index) const { return items[size_t(index)]; }
    const std::pair<int, int>& rangeAt(int index) const { return ranges[size_t(index)]; }

private:
    // Takes the entry's run of matches out; the current match, when among
    // them, is left at -1.
    void takeRun(const ILumBubbleItem* item, int first, int length);

    // Per match, its entry and range.
    std::vector<const ILumBubbleItem*> items;
    Ranges ranges;
    // Per entry with matches, where its run of matches starts and how long
    // it is.
    QHash<const ILumBubbleItem*, std::pair<int, int>> runs;
    int currentIndex = -1;
};
