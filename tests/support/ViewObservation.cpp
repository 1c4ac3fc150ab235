/*
 * Scrolls a live view through its range, keeps an image of each stop, then reads back what the
 * copy command left on the clipboard, so that two views can be compared by their records.
 */
#include "ViewObservation.h"

#include "LumBubbleBrowserView.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace {

// Rounds of the event loop after each step: enough for paints and the
// relayouts they start to come in.
constexpr int SettleRounds = 3;

void settle()
{
    for (int i = 0; i < SettleRounds; ++i)
        QCoreApplication::processEvents();
}

} // namespace

namespace lumtest {

ViewObservation ViewObservation::of(LumBubbleBrowserView& view, int steps, const std::function<QStringList()>& states)
{
    ViewObservation o;
    settle();
    o.contentHeight = view.getContentHeight();
    QScrollBar* bar = view.verticalScrollBar();
    o.scrollMaximum = bar->maximum();
    for (int i = 0; i <= steps; ++i) {
        // `steps` divides, so it must be at least 1. With a maximum of 100 and 3 steps the stops
        // are 0, 33, 66 and 100.
        bar->setValue(bar->maximum() * i / steps);
        settle();
        o.frames.push_back(view.viewport()->grab().toImage());
        if (states)
            o.states << states();
    }
    view.copySelected();
    if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)) {
        o.text = mime->text();
        o.html = mime->html();
    }
    return o;
}

int ViewObservation::firstDifference(const ViewObservation& a, const ViewObservation& b)
{
    for (size_t i = 0; i < a.frames.size() && i < b.frames.size(); ++i) {
        if (a.frames[i] != b.frames[i])
            return int(i);
    }
    // When one record is a prefix of the other, the shorter length is the answer: 3 frames against
    // 5 give 3.
    return a.frames.size() == b.frames.size() ? -1 : int(std::min(a.frames.size(), b.frames.size()));
}

} // namespace lumtest
