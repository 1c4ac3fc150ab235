#pragma once
// A set of positions in the history's list of items held as sorted, disjoint
// runs [begin, end), for sets that are long runs with few holes: the entries
// a drag covers wholly, of which only a handful are ever taken out one by
// one. Adding or taking out a run costs the number of runs it meets, not its
// length. Unlike LumBubbleIndexSet it does not follow changes to the list:
// its owner empties it before the list changes.

#include <utility>
#include <vector>

class LumBubbleIndexRanges {
public:
    using Run = std::pair<int, int>;

    // Adds every position from `begin` up to, not including, `end`.
    void add(int begin, int end);
    // Takes out the positions from `begin` up to, not including, `end`, and
    // appends to `taken` the runs of them that were in the set, in order.
    void take(int begin, int end, std::vector<Run>& taken);
    bool contains(int index) const;
    bool empty() const { return runs.empty(); }
    void clear() { runs.clear(); }

    const std::vector<Run>& values() const { return runs; }

private:
    // Sorted; neither overlapping nor touching.
    std::vector<Run> runs;
};
