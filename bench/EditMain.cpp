// lumbubble-edits: what changing a long conversation costs. For each size,
// loads that many of the benchmark's messages into a 600 x 800 view at the
// bottom, then times, per call, removing an entry from the middle, replacing
// one in the middle by a newly built message (a host's edit), removing the
// oldest, and looking ids up; each change is followed by a repaint, timed
// apart. Prints the median and the mean per call and, for the largest size,
// their ratio to the smallest: a change should cost about the same however
// long the history is.
//
//   lumbubble-edits [--sizes 1000,100000] [--ops 200]

#include "BenchAssets.h"
#include "BenchConversation.h"
#include "BenchLongHistory.h"
#include "BenchProcess.h"
#include "LumBubbleSubject.h"

#include "LumBubbleBrowserView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int DefaultOps = 200;
constexpr int LookupsPerOp = 1000;
constexpr double NsPerUs = 1000.0;
volatile int lookupSink = 0;

struct Timing {
    double median = 0;
    double mean = 0;
};

Timing summarise(std::vector<qint64> ns)
{
    Timing t;
    if (ns.empty())
        return t;
    std::sort(ns.begin(), ns.end());
    t.median = double(ns[ns.size() / 2]) / NsPerUs;
    t.mean = double(std::accumulate(ns.begin(), ns.end(), qint64(0))) / double(ns.size()) / NsPerUs;
    return t;
}

struct Row {
    const char* name;
    std::function<void(LumBubbleSubject&, LumBubbleBrowserView&, BenchConversation&)> op;
};

struct Result {
    Timing call;
    Timing paint;
};

Result run(const Row& row, int size, int ops, const BenchAssets& assets)
{
    BenchLongHistory history(size, assets);
    LumBubbleSubject& subject = history.subject;
    LumBubbleBrowserView& view = history.view;
    BenchConversation& conversation = history.conversation;

    std::vector<qint64> calls;
    std::vector<qint64> paints;
    QElapsedTimer timer;
    for (int i = 0; i < ops; ++i) {
        timer.start();
        row.op(subject, view, conversation);
        calls.push_back(timer.nsecsElapsed());
        timer.start();
        view.viewport()->repaint();
        paints.push_back(timer.nsecsElapsed());
    }
    return Result{summarise(calls), summarise(paints)};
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
        std::fprintf(stderr, "lumbubble-edits: %s\n", qPrintable(assets.errorString()));
        return 1;
    }

    const std::vector<Row> rows{
        {"remove middle",
         [](LumBubbleSubject&, LumBubbleBrowserView& view, BenchConversation&) {
             view.removeEntry(view.entryIdAt(view.entryCount() / 2));
         }},
        {"replace middle",
         [](LumBubbleSubject& subject, LumBubbleBrowserView& view, BenchConversation& conversation) {
             // The edited message is built at the end, then moves into place.
             const quint64 old = view.entryIdAt(view.entryCount() / 2);
             subject.append(conversation.next());
             view.replaceEntry(old, view.lastEntryId());
         }},
        {"remove oldest",
         [](LumBubbleSubject&, LumBubbleBrowserView& view, BenchConversation&) {
             view.removeEntry(view.entryIdAt(0));
         }},
        {"1000 id lookups",
         [](LumBubbleSubject&, LumBubbleBrowserView& view, BenchConversation&) {
             const quint64 last = view.lastEntryId();
             int found = 0;
             for (int i = 0; i < LookupsPerOp; ++i)
                 found += view.entryIndex(last - quint64(i) * 7 % last) >= 0;
             // Kept, so that the lookups are not optimised away.
             lookupSink = found;
         }},
    };

    std::printf("%-18s %9s %12s %12s %12s %12s\n", "operation", "entries", "median us", "mean us", "paint med",
                "ratio med");
    for (const Row& row : rows) {
        double first = 0;
        for (size_t s = 0; s < sizes.size(); ++s) {
            const Result r = run(row, sizes[s], ops, assets);
            if (s == 0)
                first = r.call.median;
            std::printf("%-18s %9d %12.1f %12.1f %12.1f %12.2f\n", row.name, sizes[s], r.call.median, r.call.mean,
                        r.paint.median, first > 0 ? r.call.median / first : 0.0);
            std::fflush(stdout);
        }
    }
    return 0;
}
