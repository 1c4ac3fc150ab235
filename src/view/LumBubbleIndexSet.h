#pragma once
// A sorted set of positions in the history's list of items, kept in step with
// the list: when an item is inserted or removed, the positions after it move
// with their items. The history marks with it the few items that need more
// than the stacked heights tell (embedded controls, items not yet laid out,
// items holding a selection), so that it need not visit every item.

#include <vector>

class LumBubbleIndexSet {
public:
    void insert(int index);
    void erase(int index);
    bool contains(int index) const;
    void clear() { indices.clear(); }
    bool empty() const { return indices.empty(); }

    // The list got an item at `index`: positions from there on move up one.
    void itemInserted(int index);
    // The list lost the item at `index`: it leaves the set, and positions
    // after it move down one.
    void itemRemoved(int index);

    // Every position from `first` up to, not including, `last`.
    void assignRange(int first, int last);

    const std::vector<int>& values() const { return indices; }

    // The positions in either set, in ascending order, each once.
    static std::vector<int> united(const LumBubbleIndexSet& a, const LumBubbleIndexSet& b);

private:
    std::vector<int> indices;
};
