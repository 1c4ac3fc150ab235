#pragma once
// One background decode of a shown image: reads the file in a worker thread
// and hands the image to the cache on the GUI thread. It touches nothing but
// the file and its own copy of the key.

#include "LumBubbleImageKey.h"

#include <QRunnable>

#include <atomic>
#include <memory>

class QObject;

class LumBubbleImageDecodeJob : public QRunnable {
public:
    // `receiver` lives on the GUI thread and outlives the job. The job does
    // nothing once `dropped` is set.
    LumBubbleImageDecodeJob(QObject* receiver, const LumBubbleImageKey& key,
                            std::shared_ptr<std::atomic<bool>> dropped);

    void run() override;

private:
    QObject* receiver;
    LumBubbleImageKey key;
    std::shared_ptr<std::atomic<bool>> dropped;
    // Released once the job is built, acquired when it runs: the pool's own
    // lock already orders the two, but a race detector that cannot see into
    // Qt sees this.
    std::atomic<bool> built{false};
};
