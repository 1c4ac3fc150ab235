/*
 * Decodes one image on a pool thread unless it was dropped before the start, then queues a call
 * that delivers it on the receiver's thread, null images included.
 */
#include "LumBubbleImageDecodeJob.h"

#include "LumBubbleImageCache.h"

#include <QMetaObject>
#include <QObject>

LumBubbleImageDecodeJob::LumBubbleImageDecodeJob(QObject* receiver, const LumBubbleImageKey& key,
                                                 std::shared_ptr<std::atomic<bool>> dropped)
    : receiver(receiver)
    , key(key)
    , dropped(std::move(dropped))
{
    built.store(true, std::memory_order_release);
}

void LumBubbleImageDecodeJob::run()
{
    static_cast<void>(built.load(std::memory_order_acquire));
    if (dropped->load())
        return;
    const QImage image = LumBubbleImageCache::decodeShown(key);
    // The queued call needs its own copy, since the pool deletes the job after run().
    const LumBubbleImageKey delivered = key;
    QMetaObject::invokeMethod(
        receiver, [delivered, image]() { LumBubbleImageCache::instance().deliver(delivered, image); },
        Qt::QueuedConnection);
}
