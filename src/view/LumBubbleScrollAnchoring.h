#pragma once
// The part of a LumBubbleBrowserView that keeps its place while the content
// changes, when scroll anchoring is on, and tells the host when the view
// arrives at the top or comes to or leaves the bottom.
//
// The place is taken from the scroll bar whenever the user or the host moves
// it (not while the library itself is changing the content): whether the
// view is at the bottom, and which entry is at its top (LumBubbleScrollAnchor).
// After every change it is given back: at the bottom again, or with that
// entry where it was. Changes the view makes itself are scoped with Change;
// those that reach the scroll range from elsewhere (a paint that laid an
// entry out at another height, say) are answered from the event loop.

#include <QObject>
#include <QPointer>

#include "LumBubbleScrollAnchor.h"

class LumBubbleBrowserView;
class LumBubbleHistoryWidget;
class QScrollBar;

class LumBubbleScrollAnchoring : public QObject {
    Q_OBJECT

public:
    // A view this close to the bottom counts as at the bottom.
    static constexpr int BottomTolerance = 5;

    LumBubbleScrollAnchoring(LumBubbleBrowserView* view, LumBubbleHistoryWidget* history);

    // The one of the view holding `widget`, when it anchors; null otherwise.
    static LumBubbleScrollAnchoring* anchoringFor(const LumBubbleHistoryWidget* widget);
    // The one of `view`; null for none.
    static LumBubbleScrollAnchoring* of(const LumBubbleBrowserView* view);

    void setEnabled(bool on);
    bool isEnabled() const { return enabled; }

    // For its scope the view's content or size changes; scopes nest. The
    // place is not taken meanwhile; when the outermost ends, the view is put
    // back and the signals are given.
    class Change {
    public:
        explicit Change(LumBubbleScrollAnchoring* anchoring);
        ~Change();
        // With anchoring on, whether the content height differs from that
        // at the start of the scope.
        bool contentHeightChanged() const;

        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        LumBubbleScrollAnchoring* anchoring;
        int contentHeightBefore;
    };

    // The view is being shown: the first time, with content and anchoring
    // on, it starts at the bottom (given back when the showing ends).
    void viewShown();
    // Puts the view back in place now; the history widget calls this when
    // its own work changed heights. Inside a Change, the place is given back
    // again at its end.
    void settle();

private:
    void onValueChanged();
    void onRangeChanged();
    void scheduleSettle();
    void restorePlace();
    void takePlace();
    void report();
    int contentHeight() const;
    QScrollBar* bar() const;
    bool atBottom() const;
    bool atTop() const;

    LumBubbleBrowserView* view;
    QPointer<LumBubbleHistoryWidget> widget;
    bool enabled = false;
    bool shownBefore = false;
    int changeDepth = 0;
    bool restoring = false;
    // A change reached the scroll range from outside a Change; until it is
    // answered, moves of the bar are not taken as the place.
    bool settlePending = false;
    // The place: taken last from the bar.
    bool placeAtBottom = true;
    LumBubbleScrollAnchor place;
    // What the signals told last; an empty view is at both ends.
    bool toldAtBottom = true;
    bool toldAtTop = true;
};
