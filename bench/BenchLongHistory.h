#pragma once

#include "BenchConversation.h"
#include "LumBubbleSubject.h"

#include <QWidget>

class BenchAssets;
class LumBubbleBrowserView;

// A shown window with the library's view holding `size` messages of the
// benchmark's conversation, laid out and scrolled to the bottom and painted
// once: where the benchmarks of single calls on long histories time them.
class BenchLongHistory {
public:
    BenchLongHistory(int size, const BenchAssets& assets);

    QWidget window;
    LumBubbleSubject subject;
    LumBubbleBrowserView& view;
    // Goes on where the history ends, for messages added while timing.
    BenchConversation conversation;
};
