/*
 * Keeps a sorted vector of distinct positions, searched by halving. itemInserted() and
 * itemRemoved() shift the tail by one, which keeps the order, so they must be called once for each
 * change to the list, in the order of the changes. united() merges two such vectors in one pass.
 */
#include "LumBubbleIndexSet.h"

#include <algorithm>
#include <iterator>
#include <numeric>

void LumBubbleIndexSet::insert(int index)
{
    const auto at = std::lower_bound(indices.begin(), indices.end(), index);
    if (at == indices.end() || *at != index)
        indices.insert(at, index);
}

void LumBubbleIndexSet::erase(int index)
{
    const auto at = std::lower_bound(indices.begin(), indices.end(), index);
    if (at != indices.end() && *at == index)
        indices.erase(at);
}

bool LumBubbleIndexSet::contains(int index) const
{
    return std::binary_search(indices.begin(), indices.end(), index);
}

void LumBubbleIndexSet::itemInserted(int index)
{
    for (auto at = std::lower_bound(indices.begin(), indices.end(), index); at != indices.end(); ++at)
        ++*at;
}

void LumBubbleIndexSet::itemRemoved(int index)
{
    // Without this step, removing 3 from {3, 4} would leave 3 twice.
    erase(index);
    for (auto at = std::upper_bound(indices.begin(), indices.end(), index); at != indices.end(); ++at)
        --*at;
}

void LumBubbleIndexSet::assignRange(int first, int last)
{
    // An empty or reversed range empties the set.
    indices.resize(size_t(std::max(0, last - first)));
    std::iota(indices.begin(), indices.end(), first);
}

std::vector<int> LumBubbleIndexSet::united(const LumBubbleIndexSet& a, const LumBubbleIndexSet& b)
{
    std::vector<int> out;
    out.reserve(a.indices.size() + b.indices.size());
    std::set_union(a.indices.begin(), a.indices.end(), b.indices.begin(), b.indices.end(), std::back_inserter(out));
    return out;
}
