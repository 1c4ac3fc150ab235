/*
 * Queues discarded lines and text layouts in batches, one for each dispose() call, and frees them
 * oldest first. Both dispose() overloads end in keep(), which either deletes the batch on the spot
 * or appends it and arms one zero-delay timer for freeAll(). The process-wide Pending holds the
 * queue, its object count and the number of live Painting scopes that keep() decides by.
 */
#include "LumBubbleLayoutDisposal.h"

#include "LumBubbleLine.h"

#include <QCoreApplication>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace {

struct Batch {
    std::vector<LumBubbleLine*> lines;
    std::vector<QTextLayout*> textLayouts;

    int count() const { return int(lines.size() + textLayouts.size()); }
};

struct Pending {
    std::deque<Batch> batches;
    int count = 0;
    int limit = LumBubbleLayoutDisposal::DefaultPendingLimit;
    bool scheduled = false;
    bool exitHooked = false;
    // A count rather than a flag, so nested Painting scopes keep batches waiting until the
    // outermost one ends.
    int paintings = 0;
};

Pending& pending()
{
    static Pending p;
    return p;
}

void freeOldest()
{
    Pending& p = pending();
    Batch batch = std::move(p.batches.front());
    p.batches.pop_front();
    p.count -= batch.count();
    LumBubbleLine::deleteAll(batch.lines, batch.textLayouts);
}

void keep(Batch&& batch)
{
    if (batch.count() == 0)
        return;
    Pending& p = pending();
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || p.limit == 0 || p.paintings == 0) {
        LumBubbleLine::deleteAll(batch.lines, batch.textLayouts);
        return;
    }
    p.count += batch.count();
    p.batches.push_back(std::move(batch));
    // Batches go whole: at a limit of 100, 90 waiting and 20 added make 110, and the entire front
    // batch is freed. A batch larger than the limit empties the queue, itself included.
    while (p.count > p.limit)
        freeOldest();
    if (!p.exitHooked) {
        // What still waits when the application goes is freed with it.
        qAddPostRoutine(LumBubbleLayoutDisposal::freeAll);
        p.exitHooked = true;
    }
    if (!p.scheduled && !p.batches.empty()) {
        p.scheduled = true;
        QTimer::singleShot(0, application, &LumBubbleLayoutDisposal::freeAll);
    }
}

} // namespace

void LumBubbleLayoutDisposal::dispose(std::vector<LumBubbleLine*>& lines, std::vector<QTextLayout*>& textLayouts)
{
    Batch batch;
    batch.lines.swap(lines);
    batch.textLayouts.swap(textLayouts);
    keep(std::move(batch));
}

void LumBubbleLayoutDisposal::dispose(QTextLayout* textLayout)
{
    if (!textLayout)
        return;
    Batch batch;
    batch.textLayouts.push_back(textLayout);
    keep(std::move(batch));
}

LumBubbleLayoutDisposal::Painting::Painting()
{
    ++pending().paintings;
}

LumBubbleLayoutDisposal::Painting::~Painting()
{
    --pending().paintings;
}

void LumBubbleLayoutDisposal::freeAll()
{
    Pending& p = pending();
    // Reset so that the next batch kept arms a timer again.
    p.scheduled = false;
    while (!p.batches.empty())
        freeOldest();
}

int LumBubbleLayoutDisposal::pendingCount()
{
    return pending().count;
}

int LumBubbleLayoutDisposal::pendingLimit()
{
    return pending().limit;
}

void LumBubbleLayoutDisposal::setPendingLimit(int objects)
{
    Pending& p = pending();
    // A negative limit becomes 0, with which keep() queues nothing.
    p.limit = std::max(0, objects);
    while (p.count > p.limit)
        freeOldest();
}
