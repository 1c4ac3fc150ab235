/*
 * Edits a sorted vector of half-open runs, finding places by binary search on the run ends. add()
 * folds the runs it meets into one, while take() cuts runs and reports the pieces removed. The
 * comparisons differ on purpose: add() counts a run that ends at its start as met, take() and
 * contains() do not.
 */
#include "LumBubbleIndexRanges.h"

#include <algorithm>

namespace {
// The first run that ends after `index`.
std::vector<LumBubbleIndexRanges::Run>::iterator firstEndingAfter(std::vector<LumBubbleIndexRanges::Run>& runs,
                                                                  int index)
{
    return std::upper_bound(runs.begin(), runs.end(), index,
                            [](int i, const LumBubbleIndexRanges::Run& r) { return i < r.second; });
}
} // namespace

void LumBubbleIndexRanges::add(int begin, int end)
{
    if (begin >= end)
        return;
    // Runs that overlap or touch [begin, end) merge with it.
    auto first = std::upper_bound(runs.begin(), runs.end(), begin, [](int i, const Run& r) { return i <= r.second; });
    auto last = first;
    while (last != runs.end() && last->first <= end)
        ++last;
    if (first != last) {
        begin = std::min(begin, first->first);
        end = std::max(end, std::prev(last)->second);
    }
    const auto at = runs.erase(first, last);
    // With runs [1, 3) and [5, 8), add(3, 5) touches both and leaves the single run [1, 8).
    runs.insert(at, Run(begin, end));
}

void LumBubbleIndexRanges::take(int begin, int end, std::vector<Run>& taken)
{
    if (begin >= end)
        return;
    auto at = firstEndingAfter(runs, begin);
    // A run reaching past both ends is split in two.
    if (at != runs.end() && at->first < begin && at->second > end) {
        taken.emplace_back(begin, end);
        // Taking [3, 5) from [0, 10) leaves [0, 3) and [5, 10); the old end must be read here,
        // before it is shortened.
        const Run after(end, at->second);
        at->second = begin;
        runs.insert(std::next(at), after);
        return;
    }
    if (at != runs.end() && at->first < begin) {
        taken.emplace_back(begin, at->second);
        at->second = begin;
        ++at;
    }
    auto last = at;
    while (last != runs.end() && last->second <= end) {
        taken.push_back(*last);
        ++last;
    }
    if (last != runs.end() && last->first < end) {
        taken.emplace_back(last->first, end);
        last->first = end;
    }
    runs.erase(at, last);
}

bool LumBubbleIndexRanges::contains(int index) const
{
    const auto at = std::upper_bound(runs.begin(), runs.end(), index, [](int i, const Run& r) { return i < r.second; });
    return at != runs.end() && at->first <= index;
}
