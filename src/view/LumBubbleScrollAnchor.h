#pragma once
// Where a view onto the history stands, told by its entries: the entry at the
// top of the view and how far below that entry's top the view begins, and
// the same for the entry after it, in case the first one goes. Entries are
// known by identity, so the mark holds while entries are added, removed or
// laid out again around them; the scroll value that shows them where they
// were comes from the history's tops at the time it is asked for.
//
// Scroll values and tops are in the history widget's coordinates.

#include <QtGlobal>

#include <memory>

class ILumBubbleItem;
class LumBubbleHistory;

class LumBubbleScrollAnchor {
public:
    // Marks nothing: restoredValue() has nothing to give.
    LumBubbleScrollAnchor() = default;
    // Marks the entry whose band holds `scrollValue` (the last one when the
    // value lies below them all, the first when it lies in the band above
    // the first) and the entry after it.
    LumBubbleScrollAnchor(const LumBubbleHistory& history, int scrollValue);

    // The scroll value the mark was taken at.
    int scrollValue() const { return value; }
    // The scroll value that shows the marked entry where it was in the view,
    // or, when it is no longer listed, the entry after it; false when
    // neither is listed. Not bounded by any scroll range.
    bool restoredValue(const LumBubbleHistory& history, qint64& restored) const;

private:
    struct Mark {
        std::weak_ptr<ILumBubbleItem> item;
        // Where it was last found; the search for it starts there.
        mutable int index = -1;
        // The scroll value less the entry's top.
        qint64 offset = 0;
    };

    static Mark markAt(const LumBubbleHistory& history, int index, int scrollValue);
    static bool restoreFrom(const Mark& mark, const LumBubbleHistory& history, qint64& restored);
    // The entry's index now, -1 when it is not listed.
    static int findIndex(const Mark& mark, const LumBubbleHistory& history);

    Mark top;
    Mark next;
    int value = 0;
};
