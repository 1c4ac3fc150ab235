#pragma once
// The process-wide cache of the images that emoji and picture blocks show.
// An image is kept only at the size it is shown times the pixel ratio of the
// device it is painted on (so a dense screen gets the file's own pixels, as
// far as the file has them; where Qt's naming puts a denser file beside it,
// "smile@2x.png" next to "smile.png", that one's), shared by every block that
// shows the same state of the same file at that size, within a byte budget: past
// it the least recently painted images go first, and a dropped image is read
// from its file again when it is painted next. A size never shown before is
// read from the file too, so every size is scaled from the file's own pixels,
// as a block that kept the whole image would scale it.
//
// Decoding in the background is chosen by the widget, which opens a Scope
// around its building and painting calls: while one is open with background
// decoding, files are sized from their headers and images larger than
// SyncDecodePixels are decoded by worker threads; the area they were painted
// in is repainted when they arrive. Workers only decode: the cache itself is
// touched on the GUI thread alone, so it needs no lock.

#include "LumBubbleImageKey.h"
#include "LumBubbleImageSource.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QThreadPool>
#include <QVector>
#include <QWidget>
#include <QtGlobal>

#include <atomic>
#include <list>
#include <memory>

class QPainter;

class LumBubbleImageCache {
public:
    // Several screens full of pictures, even on a high-density screen; a
    // conversation of photos beyond that costs no more.
    static constexpr qint64 DefaultBudget = qint64(64) * 1024 * 1024;
    // With background decoding, images up to this many pixels (emoji, small
    // pictures: 256 KiB as 32-bit pixels) are still read on the GUI thread:
    // they cost less than a repaint, and they appear at once.
    static constexpr qint64 SyncDecodePixels = qint64(256) * 256;
    // Worker threads decoding at once: enough to keep up with scrolling, few
    // enough to leave the machine to the rest of the host.
    static constexpr int DecodeThreads = 2;
    // Background decodes waiting at most. Past that, a new one drops the
    // one asked for longest ago, unless the same paint asked for it: what a
    // fast scroll passed by is not decoded after all, and what it stopped at
    // comes first. The dropped one's area is repainted, so that a picture
    // still in view asks again.
    static constexpr int MaxQueuedDecodes = 16;

    static LumBubbleImageCache& instance();

    // Images described and painted while a scope lives belong to `widget`;
    // with `background`, they are decoded in the background. Scopes nest.
    class Scope {
    public:
        Scope(QWidget* widget, bool background);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class LumBubbleImageCache;
        QPointer<QWidget> widget;
        bool background;
        Scope* outer;
        // Tells the paints apart: the requests of one paint are never dropped
        // for one another.
        quint64 serial;
    };

    // What a block keeps of the file at `path`. Outside background decoding
    // the file is decoded once per state to learn its size (so that a
    // damaged file takes no room, as it never did), and the size is
    // remembered for the next block of the same unchanged file; with it,
    // the header's size is taken where the header tells it.
    // When it decoded the file, the image goes to `justRead`, for offer().
    LumBubbleImageSource describe(const QString& path, QImage* justRead = nullptr);
    // The whole image of `source` just read: kept at `shown` unless an
    // image is kept there already, so that the first paint after the first
    // layout need not read the file again.
    void offer(const LumBubbleImageSource& source, const QSize& shown, const QImage& whole);

    // The image of `source` shown at `shown`, to be drawn into `area` (in
    // the painter's coordinates) by `painter`, with the pixels of the
    // painter's device (its pixel ratio); a null image when there is
    // nothing to draw. While a background decode runs for it, the image is
    // the one kept at another size if there is one (else null), and the
    // area of the scope's widget, whose painter `painter` must be, is
    // repainted when the decode delivers.
    QImage shownImage(const LumBubbleImageSource& source, const QSize& shown, QPainter* painter, const QRect& area);

    // The image for `key` read from its file as shown: the whole image
    // scaled as a block that kept it would scale it. Safe on any thread.
    static QImage decodeShown(const LumBubbleImageKey& key);

    // How the style asks shown images to be scaled from the file's pixels:
    // smoothly with "msg_bubble_image_smooth" set, else the fast way.
    static Qt::TransformationMode scaling();

    qint64 budget() const { return budgetBytes; }
    // At least one image is always kept: the one painted last.
    void setBudget(qint64 bytes);

    // For tests and measurements.
    int entryCount() const { return int(entries.size()); }
    qint64 byteCount() const { return keptBytes; }
    // Images read from their files for showing, since the start.
    int decodeCount() const { return decodes; }
    // Background decodes started and not yet delivered.
    int pendingCount() const { return int(pending.size()); }
    bool holds(const LumBubbleImageKey& key) const { return entries.contains(key); }
    // Drops every kept image and every remembered size.
    void clear();

private:
    friend class LumBubbleImageDecodeJob;

    struct Entry {
        QImage image;
        std::list<LumBubbleImageKey>::iterator place;
    };
    struct Described {
        LumBubbleFileStamp stamp;
        QSize size;
        // Decoded once, so the size is what decoding gives.
        bool checked = false;
    };
    struct Dense {
        // The plain file's state when the dense one was looked for.
        LumBubbleFileStamp plainStamp;
        // Empty when there is none (or it cannot be read).
        LumBubbleImageSource source;
    };
    struct Waiter {
        QPointer<QWidget> widget;
        // In the widget's coordinates; empty for the whole widget.
        QRect area;
    };
    struct Pending {
        QVector<Waiter> waiters;
        // Set to drop the decode before a worker starts it.
        std::shared_ptr<std::atomic<bool>> dropped;
        // The scope serial of the last paint that asked.
        quint64 askedIn = 0;
    };

    LumBubbleImageCache();
    ~LumBubbleImageCache();

    void keep(const LumBubbleImageKey& key, const QImage& image);
    void trim();
    void startDecode(const LumBubbleImageKey& key, const Waiter& waiter);
    // The largest image of `source` kept at any size; null when none is.
    QImage standIn(const LumBubbleImageSource& source) const;
    // The file to show `source` from on a device of `ratio`: the @Nx file
    // beside it for the ratio rounded up, or the next smaller one there is,
    // else `source` itself. Looked for once per state of the plain file.
    LumBubbleImageSource denseSource(const LumBubbleImageSource& source, qreal ratio);
    // Drops the waiting decode asked for longest ago, if a paint before the
    // current one asked for it.
    void dropStaleDecode();
    static void repaint(const QVector<Waiter>& waiters);
    // On the GUI thread, from a worker.
    void deliver(const LumBubbleImageKey& key, const QImage& image);
    static void waitForDecodes();

    QHash<LumBubbleImageKey, Entry> entries;
    // Most recently painted first.
    std::list<LumBubbleImageKey> order;
    qint64 keptBytes = 0;
    qint64 budgetBytes = DefaultBudget;
    int decodes = 0;
    QHash<QString, Described> described;
    // By the plain file's path and the factor of the dense one.
    QHash<QPair<QString, int>, Dense> dense;
    QHash<LumBubbleImageKey, Pending> pending;
    Scope* current = nullptr;
    quint64 scopes = 0;
    // Receives the workers' results on the GUI thread.
    QObject deliveries;
    // Last, so that it is destroyed first: its destructor waits for the
    // workers, which post to `deliveries`.
    QThreadPool decoders;
};
