#pragma once
// Reaches the model inside a LumBubbleHistoryWidget, so tests can put test
// items into a real widget.

#include "LumBubbleHistoryWidget.h"

namespace lumtest {

struct HistoryWidgetAccess {
    static LumBubbleHistory& history(LumBubbleHistoryWidget& widget) { return widget.history; }
    static bool dragScrollRunning(const LumBubbleHistoryWidget& widget) { return widget.dragScrollTimer.isActive(); }
    static int dragScrollInterval(const LumBubbleHistoryWidget& widget) { return widget.dragScrollTimer.interval(); }
    static const std::vector<QRect>& selectionRects(const LumBubbleHistoryWidget& widget)
    {
        return widget.selectionRects;
    }
    static quint64 keyboardFocusEntry(const LumBubbleHistoryWidget& widget) { return widget.keyboardFocusEntry(); }
    static int keyboardFocusLink(const LumBubbleHistoryWidget& widget) { return widget.keyboardFocusLink(); }
};

} // namespace lumtest
