#include "LumBubbleImageDecodeJob.h"

#include "LumBubbleImageCache.h"

#include <QMetaObject>
#include <QObject>

LumBubbleImageDecodeJob::LumBubbleImageDecodeJob(QObject* receiver, const LumBubbleImageKey& key)
    : receiver(receiver)
    , key(key)
{
}

void LumBubbleImageDecodeJob::run()
{
    const QImage image = LumBubbleImageCache::decodeShown(key);
    const LumBubbleImageKey delivered = key;
    QMetaObject::invokeMethod(
        receiver, [delivered, image]() { LumBubbleImageCache::instance().deliver(delivered, image); },
        Qt::QueuedConnection);
}
