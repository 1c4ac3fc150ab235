#pragma once
// What a user sees of a browser view and gets from it, to hold one view's
// against another's: its heights, a frame of its viewport at evenly spaced
// scroll positions from the top to the bottom, and the copy of its selection.

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class LumBubbleBrowserView;

namespace lumtest {

class ViewObservation {
public:
    // Lets `view` settle, then scrolls it in `steps` equal steps from the top
    // to the bottom, grabbing a frame (and asking `states`, when given) at
    // each; last it copies the selection.
    static ViewObservation of(LumBubbleBrowserView& view, int steps,
                              const std::function<QStringList()>& states = {});

    // The first scroll position whose frames differ, or -1 when none does;
    // where one has fewer frames, the first it lacks.
    static int firstDifference(const ViewObservation& a, const ViewObservation& b);

    int contentHeight = 0;
    int scrollMaximum = 0;
    std::vector<QImage> frames;
    // What `states` answered at each frame, one after the other.
    QStringList states;
    QString text;
    QString html;
};

} // namespace lumtest
