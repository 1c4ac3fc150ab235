#include "LumBubbleImageCache.h"

#include "LumBubbleBlockImage.h"
#include "LumBubbleHostImages.h"
#include "LumBubbleImageDecodeJob.h"
#include "LumBubbleMessageStyle.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {

// What an entry costs besides its pixels, so that the images that could not
// be read (kept so that they are not read at every paint) count too.
constexpr qint64 EntryOverheadBytes = 256;

// Past this many files the remembered sizes start afresh; blocks keep the
// sizes they have.
constexpr int DescribedLimit = 4096;

qint64 costOf(const QImage& image)
{
    // A null image has 0 bytes and is charged 256; a 100 by 100 image of 32-bit pixels is charged
    // 40000.
    return std::max<qint64>(image.sizeInBytes(), EntryOverheadBytes);
}

qint64 pixelCount(const QSize& size)
{
    // Widened before multiplying: 50000 by 50000 pixels would overflow an int. Negative sides, as
    // in an invalid size, count as 0.
    return qint64(std::max(size.width(), 0)) * qint64(std::max(size.height(), 0));
}

} // namespace

LumBubbleImageCache::Scope::Scope(QWidget* widget, bool background)
    : widget(widget)
    , background(background)
    , outer(instance().current)
    , serial(++instance().scopes)
{
    instance().current = this;
}

LumBubbleImageCache::Scope::~Scope()
{
    // Scopes form a stack through `outer`, so they must end in the reverse order of their opening;
    // otherwise `current` would point to one that is gone.
    instance().current = outer;
}

LumBubbleImageCache& LumBubbleImageCache::instance()
{
    static LumBubbleImageCache cache;
    return cache;
}

LumBubbleImageCache::LumBubbleImageCache()
{
    decoders.setMaxThreadCount(DecodeThreads);
    // Workers still decoding when the application goes post to an object
    // whose thread no longer runs events: they are waited for first.
    if (QCoreApplication::instance())
        qAddPostRoutine(&LumBubbleImageCache::waitForDecodes);
}

LumBubbleImageCache::~LumBubbleImageCache()
{
    decoders.waitForDone();
}

void LumBubbleImageCache::waitForDecodes()
{
    instance().decoders.waitForDone();
}

LumBubbleImageSource LumBubbleImageCache::describe(const QString& path, QImage* justRead)
{
    const LumBubbleFileStamp stamp = LumBubbleFileStamp::of(path);
    const bool background = current && current->background;
    const auto found = described.constFind(path);
    // A size known only from a header is good enough for background use. Outside it the file is
    // decoded after all, and the checked size replaces the announced one.
    if (found != described.constEnd() && found->stamp == stamp && (found->checked || background))
        return LumBubbleImageSource(path, stamp, found->size);

    Described known;
    known.stamp = stamp;
    if (background) {
        const QSize announced = LumBubbleBlockImage::announcedSize(path);
        // An announced 1000 by 800 (800000 pixels) is taken as it stands; 200 by 200 (40000) is
        // within the limit of 65536, so the file is decoded below even in the background.
        if (announced.isValid() && pixelCount(announced) > SyncDecodePixels)
            known.size = announced;
    }
    if (!known.size.isValid() || known.size.isEmpty()) {
        const QImage whole = LumBubbleBlockImage::decodeWhole(path);
        // An unreadable file gets an empty size, not an invalid one, and is remembered as checked.
        known.size = whole.isNull() ? QSize(0, 0) : whole.size();
        known.checked = true;
        if (justRead)
            *justRead = whole;
    }
    // A file that is not there now may come; it is asked again next time.
    if (stamp.exists()) {
        // Replacing a known path does not make the table grow, so it must not empty it.
        if (described.size() >= DescribedLimit && !described.contains(path))
            described.clear();
        described.insert(path, known);
    }
    return LumBubbleImageSource(path, stamp, known.size);
}

void LumBubbleImageCache::offer(const LumBubbleImageSource& source, const QSize& shown, const QImage& whole)
{
    // Pixels of another size than the source states do not belong under its key.
    if (shown.isEmpty() || whole.isNull() || whole.size() != source.size())
        return;
    // Stored for pixel ratio 1, where decodeShown() scales by the same call, so both ways give the
    // same image.
    const LumBubbleImageKey key(source, shown, 1.0, scaling());
    if (!entries.contains(key))
        keep(key, LumBubbleBlockImage::scaledToShown(whole, shown, key.scaling()));
}

QImage LumBubbleImageCache::shownImage(const LumBubbleImageSource& source, const QSize& shown, QPainter* painter,
                                       const QRect& area)
{
    if (shown.isEmpty() || source.size().isEmpty())
        return QImage();
    const bool background = current && current->background;
    const QPaintDevice* device = painter->device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    const LumBubbleImageSource file = denseSource(source, ratio);
    const LumBubbleImageKey key(file, shown, ratio, scaling());

    const auto found = entries.find(key);
    if (found != entries.end()) {
        // splice() moves the list node without invalidating iterators, so the entry's `place`
        // stays right.
        order.splice(order.begin(), order, found->place);
        return found->image;
    }
    // The size that counts is that of the file chosen for the device: a plain 150 by 150 picture
    // is small, but its 300 by 300 dense file has 90000 pixels and goes to a worker.
    if (!background || pixelCount(file.size()) <= SyncDecodePixels) {
        const QImage image = decodeShown(key);
        ++decodes;
        keep(key, image);
        return image;
    }
    Waiter waiter;
    waiter.widget = current->widget;
    // Meanwhile the picture at another size stands in, scaled by the painter,
    // so that a new width does not blank every picture until it comes.
    // The scope's widget paints itself (perhaps redirected into a pixmap):
    // its painter's coordinates are the widget's.
    if (current->widget)
        waiter.area = painter->worldTransform().mapRect(area);
    startDecode(key, waiter);
    return standIn(file);
}

LumBubbleImageSource LumBubbleImageCache::denseSource(const LumBubbleImageSource& source, qreal ratio)
{
    if (ratio <= 1.0 || source.path().isEmpty())
        return source;
    // A ratio of 2.5 rounds up to 3, so factor 3 is tried first, if MaxFactor allows it, then 2,
    // then the plain file.
    for (int factor = std::min(qCeil(ratio), int(LumBubbleHostImages::MaxFactor)); factor >= 2; --factor) {
        const QPair<QString, int> name(source.path(), factor);
        auto found = dense.find(name);
        if (found == dense.end() || found->plainStamp != source.stamp()) {
            Dense looked;
            looked.plainStamp = source.stamp();
            const QString path = LumBubbleHostImages::densePath(source.path(), factor);
            if (LumBubbleFileStamp::of(path).exists())
                looked.source = describe(path);
            // Only a name not yet in the table can empty it, so no iterator still in use is lost;
            // insert() sets `found` anew.
            if (dense.size() >= DescribedLimit && found == dense.end())
                dense.clear();
            found = dense.insert(name, looked);
        }
        if (!found->source.size().isEmpty())
            return found->source;
    }
    return source;
}

QImage LumBubbleImageCache::standIn(const LumBubbleImageSource& source) const
{
    QImage best;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key().source() == source && it->image.width() > best.width())
            best = it->image;
    }
    return best;
}

QImage LumBubbleImageCache::decodeShown(const LumBubbleImageKey& key)
{
    const QImage whole = LumBubbleBlockImage::decodeWhole(key.source().path());
    if (whole.isNull())
        return whole;
    if (key.pixelRatio() <= 1.0)
        return LumBubbleBlockImage::scaledToShown(whole, key.shown(), key.scaling());
    const QSize pixels = key.pixels();
    if (pixels == whole.size())
        return whole;
    return whole.scaled(pixels, Qt::IgnoreAspectRatio, key.scaling());
}

Qt::TransformationMode LumBubbleImageCache::scaling()
{
    return LumBubbleMessageStyle::instance().imageSmooth ? Qt::SmoothTransformation : Qt::FastTransformation;
}

void LumBubbleImageCache::setBudget(qint64 bytes)
{
    budgetBytes = bytes;
    trim();
}

void LumBubbleImageCache::clear()
{
    // Decodes under way are not cancelled: their images are kept when they arrive.
    entries.clear();
    order.clear();
    keptBytes = 0;
    described.clear();
    dense.clear();
}

void LumBubbleImageCache::keep(const LumBubbleImageKey& key, const QImage& image)
{
    const auto found = entries.find(key);
    if (found != entries.end()) {
        // The old image's cost comes off first, or it would stay counted for good; its list node
        // goes before the entry that holds `place`.
        keptBytes -= costOf(found->image);
        order.erase(found->place);
        entries.erase(found);
    }
    order.push_front(key);
    Entry entry;
    entry.image = image;
    entry.place = order.begin();
    entries.insert(key, entry);
    keptBytes += costOf(image);
    trim();
}

void LumBubbleImageCache::trim()
{
    // With a budget of 64 MiB and images of 40, 20 and 10 MiB, newest first, the last one goes and
    // 60 remain. The front image stays even if it alone exceeds the budget.
    while (keptBytes > budgetBytes && order.size() > 1) {
        const auto found = entries.find(order.back());
        keptBytes -= costOf(found->image);
        entries.erase(found);
        order.pop_back();
    }
}

void LumBubbleImageCache::startDecode(const LumBubbleImageKey& key, const Waiter& waiter)
{
    auto found = pending.find(key);
    if (found != pending.end()) {
        found->waiters.append(waiter);
        // Asking again makes the decode recent, which protects it from being dropped in this
        // scope.
        found->askedIn = current->serial;
        return;
    }
    // May drop nothing when every waiting decode was asked for in this scope; the queue then grows
    // past the limit.
    if (pending.size() >= MaxQueuedDecodes)
        dropStaleDecode();
    Pending decode;
    decode.waiters.append(waiter);
    // Shared with the job, which may still read the flag after the pending record is erased.
    decode.dropped = std::make_shared<std::atomic<bool>>(false);
    decode.askedIn = current->serial;
    pending.insert(key, decode);
    ++decodes;
    decoders.start(new LumBubbleImageDecodeJob(&deliveries, key, decode.dropped));
}

void LumBubbleImageCache::dropStaleDecode()
{
    auto oldest = pending.end();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (oldest == pending.end() || it->askedIn < oldest->askedIn)
            oldest = it;
    }
    if (oldest == pending.end() || oldest->askedIn == current->serial)
        return;
    // A worker may have started it already; what it delivers is kept as any.
    oldest->dropped->store(true);
    // Copied first, since erasing the record destroys its list.
    const QVector<Waiter> waiters = oldest->waiters;
    pending.erase(oldest);
    repaint(waiters);
}

void LumBubbleImageCache::deliver(const LumBubbleImageKey& key, const QImage& image)
{
    // A decode dropped after its worker began has no record here: take() then gives no waiters,
    // and the image is kept without a repaint.
    const QVector<Waiter> waiters = pending.take(key).waiters;
    keep(key, image);
    repaint(waiters);
}

void LumBubbleImageCache::repaint(const QVector<Waiter>& waiters)
{
    for (const Waiter& waiter : waiters) {
        // Null when the widget was destroyed meanwhile or the scope had none.
        if (!waiter.widget)
            continue;
        if (waiter.area.isEmpty())
            waiter.widget->update();
        else
            waiter.widget->update(waiter.area);
    }
}
