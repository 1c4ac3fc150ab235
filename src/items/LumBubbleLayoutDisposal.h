#pragma once
// Layouts that items let go of during a paint, freed once the paint is over
// rather than inside it: a paint that brings a page of entries in lets the
// retention release as many, and freeing their lines, pieces and text
// layouts there would lengthen the frame by as much again. What is handed
// over inside a Painting scope is freed from the event loop, in the order
// the item would have freed it (text layouts, then lines); past PendingLimit
// objects the oldest go at once, so the memory waiting stays bounded.
// Outside a paint (loading, a relayout) nothing waits for a frame, so
// waiting would only raise the peak of memory: everything is freed at once,
// as it is without an application.
//
// GUI thread only, like the items.

#include <vector>

class QTextLayout;
class LumBubbleLine;

class LumBubbleLayoutDisposal {
public:
    // Takes the objects; both vectors are left empty.
    static void dispose(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts);
    static void dispose(QTextLayout* textLayout);

    // Frees everything waiting now.
    static void freeAll();
    // Lines and text layouts waiting.
    static int pendingCount();
    // How many may wait (at least 0).
    static int pendingLimit();
    static void setPendingLimit(int objects);

    // Some pages of released entries: a long jump's worth.
    static constexpr int DefaultPendingLimit = 16384;

    // While one lives, layouts handed over wait for the event loop.
    class Painting {
    public:
        Painting();
        ~Painting();
        Painting(const Painting&) = delete;
        Painting& operator=(const Painting&) = delete;
    };
};
