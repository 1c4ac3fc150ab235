#include "BenchCell.h"

#include "BenchAssets.h"
#include "BenchConversation.h"
#include "BenchProcess.h"
#include "IBenchSubject.h"
#include "ListViewSubject.h"
#include "LumBubbleSubject.h"
#include "TextBrowserSubject.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QVector>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int WindowWidth = 600;
constexpr int WindowHeight = 800;
constexpr int NarrowWidth = 500;
constexpr double NanosecondsPerMillisecond = 1e6;
constexpr double BytesPerMiB = 1024.0 * 1024.0;
constexpr double BytesPerKiB = 1024.0;
// The deep scroll starts 40 % up the history, away from the newest entries
// that loading and the first scroll have just shown.
constexpr double DeepScrollStart = 0.6;

const char* const LumBubble = "lumbubble";
const char* const TextBrowser = "textbrowser";
const char* const TextBrowserImages = "textbrowser-img";
const char* const ListView = "listview";

// Counts the paint events of one widget, to tell a measured paint from one
// that Qt skipped.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* target)
    {
        target->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

std::unique_ptr<IBenchSubject> makeSubject(const QString& widget, QWidget* parent, const BenchAssets& assets)
{
    if (widget == QLatin1String(LumBubble))
        return std::make_unique<LumBubbleSubject>(parent, assets);
    if (widget == QLatin1String(TextBrowser))
        return std::make_unique<TextBrowserSubject>(parent, assets, TextBrowserSubject::Pictures::TextOnly);
    if (widget == QLatin1String(TextBrowserImages))
        return std::make_unique<TextBrowserSubject>(parent, assets, TextBrowserSubject::Pictures::AsImages);
    if (widget == QLatin1String(ListView))
        return std::make_unique<ListViewSubject>(parent, assets);
    return nullptr;
}

void report(const char* key, double value)
{
    std::printf("result %s %.6g\n", key, value);
    std::fflush(stdout);
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / NanosecondsPerMillisecond;
}

// The forced paint, then whatever else the change left for the event loop.
// Painting first keeps it to one paint: the pending update finds nothing
// left to do.
void paintAndSettle(QAbstractScrollArea* view)
{
    view->viewport()->repaint();
    QCoreApplication::processEvents();
}

struct Subject {
    IBenchSubject& widget;
    QAbstractScrollArea* view;
    PaintCounter& paints;
};

// Every message through the widget's API, the events and deferred layout
// that leaves, and one paint; returns the time it took.
double load(const Subject& s, const std::vector<BenchMessage>& conversation)
{
    QElapsedTimer timer;
    timer.start();
    for (const BenchMessage& message : conversation)
        s.widget.append(message.detached());
    QCoreApplication::processEvents();
    s.widget.finishLoadLayout();
    s.view->viewport()->repaint();
    return milliseconds(timer);
}

qint64 heapBytes(const benchprocess::HeapUse& use)
{
    return use.allocated < 0 ? -1 : use.allocated + use.mapped;
}

// Page-up frames from the scroll bar's current value, each with its paint;
// at the top the next frame goes back to `restart`. Appends the value of
// every frame to `visited` and returns the mean time of a frame.
double scrollUp(const Subject& s, int frames, int restart, QVector<int>& visited)
{
    QScrollBar* bar = s.view->verticalScrollBar();
    QElapsedTimer timer;
    double total = 0;
    for (int frame = 0; frame < frames; ++frame) {
        timer.restart();
        bar->setValue(bar->value() == bar->minimum() ? restart : bar->value() - bar->pageStep());
        paintAndSettle(s.view);
        total += milliseconds(timer);
        visited.append(bar->value());
    }
    return frames > 0 ? total / frames : 0;
}

void measureChat(const Subject& s, const BenchCell::Options& options, const std::vector<BenchMessage>& conversation)
{
    const benchprocess::HeapUse heapBefore = benchprocess::heapInUse();
    const qint64 rssBefore = benchprocess::residentBytes();
    report("load_ms", load(s, conversation));
    const qint64 rssAfter = benchprocess::residentBytes();
    report("load_paints", s.paints.count);
    if (rssBefore > 0 && rssAfter > 0 && options.count > 0)
        report("mem_bytes_per_msg", double(rssAfter - rssBefore) / options.count);
    report("rss_after_load_mib", double(rssAfter) / BytesPerMiB);
    const benchprocess::HeapUse heapAfter = benchprocess::heapInUse();
    if (heapBytes(heapBefore) >= 0 && options.count > 0) {
        report("heap_bytes_per_msg", double(heapBytes(heapAfter) - heapBytes(heapBefore)) / options.count);
        report("heap_allocated_bytes_per_msg", double(heapAfter.allocated - heapBefore.allocated) / options.count);
        report("heap_mapped_bytes_per_msg", double(heapAfter.mapped - heapBefore.mapped) / options.count);
    }

    // Scroll: page by page upwards from the bottom; back to the bottom when
    // the top is reached (rare: the conversations are many pages long).
    QScrollBar* bar = s.view->verticalScrollBar();
    bar->setValue(bar->maximum());
    paintAndSettle(s.view);
    report("scroll_max", bar->maximum());
    const int paintsBeforeScroll = s.paints.count;
    QVector<int> visited;
    report("scroll_ms", scrollUp(s, options.scrollFrames, bar->maximum(), visited));
    report("scroll_paints", s.paints.count - paintsBeforeScroll);

    // Deep scroll: the same frames from 40 % up the history, then back down
    // over the pages just shown.
    const int deepStart = int(bar->maximum() * DeepScrollStart);
    bar->setValue(deepStart);
    paintAndSettle(s.view);
    visited = {bar->value()};
    const int paintsBeforeDeep = s.paints.count;
    report("deep_scroll_ms", scrollUp(s, options.scrollFrames, deepStart, visited));
    QElapsedTimer timer;
    double revisitTotal = 0;
    for (int i = visited.size() - 2; i >= 0; --i) {
        timer.restart();
        bar->setValue(visited[i]);
        paintAndSettle(s.view);
        revisitTotal += milliseconds(timer);
    }
    if (visited.size() > 1)
        report("revisit_ms", revisitTotal / (visited.size() - 1));
    report("deep_scroll_paints", s.paints.count - paintsBeforeDeep);

    // Resize: narrower and back, each step with its complete relayout and a
    // paint.
    const int paintsBeforeResize = s.paints.count;
    timer.restart();
    for (int width : {NarrowWidth, WindowWidth}) {
        s.view->resize(width, WindowHeight);
        s.widget.finishResizeLayout();
        paintAndSettle(s.view);
    }
    report("resize_ms", milliseconds(timer));
    report("resize_paints", s.paints.count - paintsBeforeResize);

    // The same two width changes, timed to the end of the first paint after
    // each: what the user sees first, whatever the widget leaves for later.
    // The rest is completed untimed before the next change.
    double firstPaintTotal = 0;
    for (int width : {NarrowWidth, WindowWidth}) {
        timer.restart();
        s.view->resize(width, WindowHeight);
        s.view->viewport()->repaint();
        firstPaintTotal += milliseconds(timer);
        QCoreApplication::processEvents();
        s.widget.finishResizeLayout();
        paintAndSettle(s.view);
    }
    report("resize_first_paint_ms", firstPaintTotal / 2);
    report("width_after_resize", s.view->width());

    // Select everything as the widget's user does, with a paint.
    const int paintsBeforeSelect = s.paints.count;
    timer.restart();
    s.widget.selectAll();
    paintAndSettle(s.view);
    report("select_ms", milliseconds(timer));
    report("select_paints", s.paints.count - paintsBeforeSelect);

    // Copy it, until the clipboard's text has been read back once: formats
    // made only when asked for are paid for too.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    timer.restart();
    s.widget.copySelection();
    {
        const QString copied = clipboard->text();
        report("copy_ms", milliseconds(timer));
        report("copy_chars", copied.size());
        // Whether the selection really held everything.
        if (!conversation.empty()) {
            report("copy_holds_first", copied.contains(conversation.front().text.trimmed()) ? 1 : 0);
            report("copy_holds_last", copied.contains(conversation.back().text.trimmed()) ? 1 : 0);
        }
    }
    clipboard->clear();
}

void measurePhotos(const Subject& s, const std::vector<BenchMessage>& conversation)
{
    const benchprocess::HeapUse heapBefore = benchprocess::heapInUse();
    const qint64 rssBefore = benchprocess::residentBytes();
    report("photo_load_ms", load(s, conversation));
    const qint64 rssAfterLoad = benchprocess::residentBytes();

    // From the bottom to the top, page by page, each page painted: every
    // photo has been shown once.
    QScrollBar* bar = s.view->verticalScrollBar();
    bar->setValue(bar->maximum());
    paintAndSettle(s.view);
    report("scroll_max", bar->maximum());
    QElapsedTimer timer;
    timer.start();
    int pages = 0;
    while (bar->value() > bar->minimum()) {
        bar->setValue(bar->value() - bar->pageStep());
        paintAndSettle(s.view);
        ++pages;
    }
    report("photo_scroll_ms", milliseconds(timer));
    report("photo_pages", pages);
    const qint64 rssAfter = benchprocess::residentBytes();
    if (rssBefore > 0 && rssAfter > 0) {
        report("photo_rss_after_load_mb", double(rssAfterLoad - rssBefore) / BytesPerMiB);
        report("photo_rss_mb", double(rssAfter - rssBefore) / BytesPerMiB);
    }
    const benchprocess::HeapUse heapAfter = benchprocess::heapInUse();
    if (heapBytes(heapBefore) >= 0)
        report("photo_heap_mb", double(heapBytes(heapAfter) - heapBytes(heapBefore)) / BytesPerMiB);
}

} // namespace

QStringList BenchCell::widgetNames()
{
    return {QLatin1String(LumBubble), QLatin1String(TextBrowser), QLatin1String(ListView),
            QLatin1String(TextBrowserImages)};
}

bool BenchCell::knowsWidget(const QString& widget)
{
    return widgetNames().contains(widget);
}

BenchCell::BenchCell(const Options& options)
    : options(options)
{
}

int BenchCell::run()
{
    if (options.cpu >= 0)
        report("pinned_cpu", benchprocess::pinToCpu(options.cpu) ? options.cpu : -1);

    BenchAssets assets;
    if (!assets.isValid()) {
        std::fprintf(stderr, "lumbubble-bench: %s\n", qPrintable(assets.errorString()));
        return 1;
    }
    std::vector<BenchMessage> conversation = BenchConversation(options.seed).take(options.count);
    if (options.photoFiles > 0) {
        QElapsedTimer timer;
        timer.start();
        if (!assets.makePhotos(options.photoFiles)) {
            std::fprintf(stderr, "lumbubble-bench: %s\n", qPrintable(assets.errorString()));
            return 1;
        }
        report("photo_make_ms", milliseconds(timer));
        report("photo_files", assets.photoCount());
        report("photo_file_kib", double(assets.photoBytes()) / assets.photoCount() / BytesPerKiB);
        for (BenchMessage& message : conversation) {
            message.picture = true;
            message.photo = message.index % options.photoFiles;
        }
    }

    QWidget window;
    window.resize(WindowWidth, WindowHeight);
    std::unique_ptr<IBenchSubject> subject = makeSubject(options.widget, &window, assets);
    if (!subject) {
        std::fprintf(stderr, "lumbubble-bench: unknown widget %s\n", qPrintable(options.widget));
        return 1;
    }
    QAbstractScrollArea* view = subject->view();
    view->setGeometry(0, 0, WindowWidth, WindowHeight);
    window.show();
    QCoreApplication::processEvents();
    PaintCounter paints(subject->paintedWidget());

    const Subject s{*subject, view, paints};
    if (options.photoFiles > 0)
        measurePhotos(s, conversation);
    else
        measureChat(s, options, conversation);

    report("done", 1);
    return 0;
}
