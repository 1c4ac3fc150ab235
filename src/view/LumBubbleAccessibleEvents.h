#pragma once
// What a history widget tells assistive technologies about changes of its
// entries. Each call costs nothing while no assistive technology is active.

class LumBubbleHistoryWidget;

class LumBubbleAccessibleEvents {
public:
    // The keyboard's focus entry (or link) moved.
    static void focusMoved(LumBubbleHistoryWidget& widget);
};
