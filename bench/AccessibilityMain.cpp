// lumbubble-accessibility: what assistive technologies cost a long
// conversation. For each size, loads that many of the benchmark's messages
// into a 600 x 800 view at the bottom and times, with accessibility switched
// on as a screen reader's bridge does it (the platform integration's
// accessibility object), the list's childCount() and child(i) at spread
// indices (first when the item is made, then asked again), and how many entry
// interfaces that made. Then, with accessibility off and on, it times
// listing one more message (the building calls of a host) at that size.
// Prints medians and, for the largest size, their ratio to the smallest: the
// list should answer in about the same time however long the history is.
//
//   lumbubble-accessibility [--sizes 1000,100000] [--ops 200]

#include "BenchAssets.h"
#include "BenchConversation.h"
#include "BenchLongHistory.h"
#include "BenchProcess.h"
#include "LumBubbleSubject.h"

#include "LumBubbleAccessibleHistory.h"
#include "LumBubbleBrowserView.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int DefaultOps = 200;
// childCount() is too quick to time one call at a time.
constexpr int CountsPerOp = 1000;
constexpr double NsPerUs = 1000.0;
// Spread indices: a multiplier prime to any size of interest.
constexpr qint64 IndexStride = 7919;
volatile int sink = 0;

void setAccessibilityActive(bool on)
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    if (QPlatformAccessibility* accessibility = integration ? integration->accessibility() : nullptr)
        accessibility->setActive(on);
}

double median(std::vector<qint64> ns)
{
    if (ns.empty())
        return 0;
    std::sort(ns.begin(), ns.end());
    return double(ns[ns.size() / 2]) / NsPerUs;
}

struct Result {
    double childCount = 0; // per call
    double childMade = 0;
    double childAgain = 0;
    int made = 0;
    double listInactive = 0;
    double listActive = 0;
    // Removing the oldest entry with one active, every entry's interface made.
    double removeActive = 0;
};

Result run(int size, int ops, const BenchAssets& assets)
{
    BenchLongHistory history(size, assets);
    LumBubbleSubject& subject = history.subject;
    LumBubbleBrowserView& view = history.view;
    BenchConversation& conversation = history.conversation;

    Result r;
    QElapsedTimer timer;

    // The median time of listing `ops` more messages.
    const auto timeListing = [&] {
        std::vector<qint64> ns;
        for (int i = 0; i < ops; ++i) {
            const BenchMessage message = conversation.next();
            timer.start();
            subject.append(message);
            ns.push_back(timer.nsecsElapsed());
        }
        return median(ns);
    };

    // Listing with nothing active: what every host pays.
    r.listInactive = timeListing();

    setAccessibilityActive(true);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view.widget());
    const int before = LumBubbleAccessibleHistory::entryInterfaceCount();
    std::vector<qint64> countNs;
    for (int i = 0; i < ops; ++i) {
        timer.start();
        int count = 0;
        for (int k = 0; k < CountsPerOp; ++k)
            count += list->childCount();
        countNs.push_back(timer.nsecsElapsed());
        sink = count;
    }
    r.childCount = median(countNs) / CountsPerOp;

    const int children = list->childCount();
    std::vector<int> indices;
    for (int i = 0; i < ops; ++i)
        indices.push_back(int((qint64(i) * IndexStride) % children));
    // The median time of asking for each of those children.
    const auto timeChildren = [&] {
        std::vector<qint64> ns;
        for (int index : indices) {
            timer.start();
            QAccessibleInterface* child = list->child(index);
            ns.push_back(timer.nsecsElapsed());
            sink = child ? 1 : 0;
        }
        return median(ns);
    };
    r.childMade = timeChildren();
    r.childAgain = timeChildren();
    r.made = LumBubbleAccessibleHistory::entryInterfaceCount() - before;

    // Listing with one active: each entry is announced as it comes.
    r.listActive = timeListing();

    for (int i = 0; i < list->childCount(); ++i)
        list->child(i);
    std::vector<qint64> removeNs;
    for (int i = 0; i < ops; ++i) {
        timer.start();
        view.clearFirstMessage();
        removeNs.push_back(timer.nsecsElapsed());
    }
    r.removeActive = median(removeNs);
    setAccessibilityActive(false);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    benchprocess::preferOffscreenPlatform();
    QApplication app(argc, argv);
    const benchprocess::SizesAndOps options = benchprocess::parseSizesAndOps(app, DefaultOps);
    const std::vector<int>& sizes = options.sizes;
    const int ops = options.ops;
    BenchAssets assets;
    if (!assets.isValid()) {
        std::fprintf(stderr, "lumbubble-accessibility: %s\n", qPrintable(assets.errorString()));
        return 1;
    }

    std::printf("%9s %14s %14s %14s %8s %14s %14s %14s\n", "entries", "childCount us", "child new us",
                "child again us", "made", "list off us", "list on us", "remove on us");
    std::vector<Result> results;
    for (int size : sizes) {
        const Result r = run(size, ops, assets);
        results.push_back(r);
        std::printf("%9d %14.4f %14.2f %14.2f %8d %14.1f %14.1f %14.1f\n", size, r.childCount, r.childMade,
                    r.childAgain, r.made, r.listInactive, r.listActive, r.removeActive);
        std::fflush(stdout);
    }
    if (results.size() > 1) {
        const Result& a = results.front();
        const Result& b = results.back();
        auto ratio = [](double x, double y) { return x > 0 ? y / x : 0.0; };
        std::printf("%9s %14.2f %14.2f %14.2f %8s %14.2f %14.2f %14.2f\n", "ratio", ratio(a.childCount, b.childCount),
                    ratio(a.childMade, b.childMade), ratio(a.childAgain, b.childAgain), "",
                    ratio(a.listInactive, b.listInactive), ratio(a.listActive, b.listActive),
                    ratio(a.removeActive, b.removeActive));
    }
    return 0;
}
