#pragma once
// What a history widget tells assistive technologies about changes of its
// entries. Each call costs nothing while no assistive technology is active.

#include <QtGlobal>

class LumBubbleHistoryWidget;

class LumBubbleAccessibleEvents {
public:
    // The keyboard's focus entry (or link) moved.
    static void focusMoved(LumBubbleHistoryWidget& widget);
    // Entries may have been listed: each one new is announced as created.
    static void entriesListed(LumBubbleHistoryWidget& widget);
    // Entries may have gone: each one an assistive technology was given is
    // announced as destroyed, and its interface deleted (also while none is
    // active, so that no interface outlives its entry).
    static void entriesRemoved(LumBubbleHistoryWidget& widget);
    // The same for entry `id` alone, when the call that may have removed it
    // removes no other: nothing is looked at but that entry.
    static void entryRemoved(LumBubbleHistoryWidget& widget, quint64 id);
    // Blocks were added to the open message, which may be listed.
    static void entryGrew(LumBubbleHistoryWidget& widget);
    // The selection may have changed.
    static void selectionChanged(LumBubbleHistoryWidget& widget);
    // The widget is being destroyed: what was made for its entries goes now.
    static void widgetGoing(LumBubbleHistoryWidget& widget);
};
