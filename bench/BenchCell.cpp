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
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

constexpr int WindowWidth = 600;
constexpr int WindowHeight = 800;
constexpr int NarrowWidth = 500;
constexpr double NanosecondsPerMillisecond = 1e6;
constexpr double BytesPerMiB = 1024.0 * 1024.0;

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
    if (widget == QLatin1String("lumbubble"))
        return std::make_unique<LumBubbleSubject>(parent, assets);
    if (widget == QLatin1String("textbrowser"))
        return std::make_unique<TextBrowserSubject>(parent, assets);
    if (widget == QLatin1String("listview"))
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

} // namespace

bool BenchCell::knowsWidget(const QString& widget)
{
    return widget == QLatin1String("lumbubble") || widget == QLatin1String("textbrowser")
           || widget == QLatin1String("listview");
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
    const std::vector<BenchMessage> conversation = BenchConversation(options.seed).take(options.count);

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

    // Load.
    const qint64 rssBefore = benchprocess::residentBytes();
    QElapsedTimer timer;
    timer.start();
    for (const BenchMessage& message : conversation)
        subject->append(message.detached());
    QCoreApplication::processEvents();
    subject->finishLoadLayout();
    view->viewport()->repaint();
    report("load_ms", milliseconds(timer));
    const qint64 rssAfter = benchprocess::residentBytes();
    report("load_paints", paints.count);
    if (rssBefore > 0 && rssAfter > 0 && options.count > 0)
        report("mem_bytes_per_msg", double(rssAfter - rssBefore) / options.count);
    report("rss_after_load_mib", double(rssAfter) / BytesPerMiB);

    // Scroll: page by page upwards from the bottom; back to the bottom when
    // the top is reached (rare: the conversations are many pages long).
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    paintAndSettle(view);
    report("scroll_max", bar->maximum());
    const int paintsBeforeScroll = paints.count;
    double scrollTotal = 0;
    for (int frame = 0; frame < options.scrollFrames; ++frame) {
        timer.restart();
        bar->setValue(bar->value() == bar->minimum() ? bar->maximum() : bar->value() - bar->pageStep());
        paintAndSettle(view);
        scrollTotal += milliseconds(timer);
    }
    if (options.scrollFrames > 0)
        report("scroll_ms", scrollTotal / options.scrollFrames);
    report("scroll_paints", paints.count - paintsBeforeScroll);

    // Resize: narrower and back, each step with its relayout and a paint.
    const int paintsBeforeResize = paints.count;
    timer.restart();
    for (int width : {NarrowWidth, WindowWidth}) {
        view->resize(width, WindowHeight);
        subject->finishResizeLayout();
        paintAndSettle(view);
    }
    report("resize_ms", milliseconds(timer));
    report("resize_paints", paints.count - paintsBeforeResize);
    report("width_after_resize", view->width());

    // What the user waits for before the view shows the new width; work a
    // widget leaves for later comes after, outside the figure.
    timer.restart();
    view->resize(NarrowWidth, WindowHeight);
    view->viewport()->repaint();
    report("resize_first_paint_ms", milliseconds(timer));
    subject->finishResizeLayout();
    paintAndSettle(view);

    report("done", 1);
    return 0;
}
