// Where the heap goes per message: loads the benchmark's conversation through
// the public view, as lumbubble-bench does, and reports the allocator's bytes
// in use (glibc mallinfo2) and the resident memory after malloc_trim, per
// message. Variants that leave parts out give the breakdown by difference.
//
//   lumbubble-memory [--n 10000] [--seed S] [--only listview|lumbubble|breakdown]
//
// Each variant loads a fresh view, is measured, and is destroyed before the
// next; a small warm-up load first pays the one-off costs (style objects,
// font and glyph caches) so that they do not count against any variant.
// What one variant leaves in Qt's caches still counts against the next, so
// the two widgets are best compared each in a process of its own (--only).

#include "BenchAssets.h"
#include "BenchConversation.h"
#include "BenchProcess.h"
#include "ListViewSubject.h"
#include "LumBubbleSubject.h"

#include "LumBubbleBrowserView.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLayoutRetention.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScrollBar>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int WindowWidth = 600;
constexpr int WindowHeight = 800;
constexpr int WarmUpMessages = 500;
constexpr quint64 SelfUserId = 1;
constexpr quint64 FirstOtherUserId = 100;

// What of a message a variant feeds the view.
struct Parts {
    bool sender = true;  // name, avatar path and copy header in the record
    bool text = true;    // the text block(s)
    bool extras = true;  // link, emoji, picture
};

qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

void append(LumBubbleBrowserView& view, const BenchAssets& assets, const BenchMessage& message, const Parts& parts)
{
    LumBubbleInfo info;
    info.isSelf = message.self;
    info.userId = message.self ? SelfUserId : FirstOtherUserId + quint64(message.sender);
    if (parts.sender) {
        info.name = message.self ? BenchConversation::selfName() : BenchConversation::senderName(message.sender);
        if (!message.self)
            info.avatarPath = assets.avatar(message.sender);
        info.copyHeader = info.name + QLatin1Char(' ') + message.time;
    }
    view.beginMessage(&info);
    if (parts.text)
        view.insertTextBlock(message.text, false);
    if (parts.extras) {
        if (!message.link.isEmpty())
            view.insertLinkBlock(message.link, QString(), false);
        if (message.emoji >= 0)
            view.insertEmojiBlock(assets.emoji(message.emoji));
        if (message.picture) {
            view.insertTextBlock(QStringLiteral("\n"), false);
            view.insertImageBlock(assets.picture());
        }
    }
    view.endMessage(message.time, true);
}

struct Figures {
    double heap = 0;
    double resident = 0;
};

// Heap and resident growth per message while `keep` holds what `load` made.
Figures measure(int count, const std::function<std::function<void()>()>& load)
{
    benchprocess::releaseFreeHeap();
    const qint64 heapBefore = heapInUse();
    const qint64 rssBefore = benchprocess::residentBytes();
    std::function<void()> release = load();
    benchprocess::releaseFreeHeap();
    Figures f;
    f.heap = double(heapInUse() - heapBefore) / count;
    f.resident = double(benchprocess::residentBytes() - rssBefore) / count;
    release();
    return f;
}

// Loads the conversation into a fresh view in `window`, with one paint at
// the bottom as the benchmark does; returns what destroys it again.
std::function<void()> loadView(QWidget& window, const BenchAssets& assets, const std::vector<BenchMessage>& messages,
                               const Parts& parts)
{
    auto* view = new LumBubbleBrowserView(&window);
    view->setGeometry(0, 0, WindowWidth, WindowHeight);
    view->show();
    for (const BenchMessage& message : messages)
        append(*view, assets, message.detached(), parts);
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    return [view] { delete view; };
}

// The same through a widget under the benchmark's measurement, as its cell
// feeds it.
template <typename Subject>
std::function<void()> loadSubject(QWidget& window, const BenchAssets& assets, const std::vector<BenchMessage>& messages)
{
    auto subject = std::make_shared<Subject>(&window, assets);
    QAbstractScrollArea* view = subject->view();
    view->setGeometry(0, 0, WindowWidth, WindowHeight);
    view->show();
    for (const BenchMessage& message : messages)
        subject->append(message.detached());
    QCoreApplication::processEvents();
    subject->finishLoadLayout();
    view->viewport()->repaint();
    return [subject]() mutable { delete subject->view(); subject.reset(); };
}

void row(const char* what, const Figures& f)
{
    std::printf("%-44s %9.1f %9.1f\n", what, f.heap, f.resident);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    benchprocess::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Heap and resident memory per message of lumbubble's view."));
    parser.addHelpOption();
    const QCommandLineOption countOption(QStringLiteral("n"), QStringLiteral("Messages."), QStringLiteral("N"),
                                         QStringLiteral("10000"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Conversation seed."),
                                        QStringLiteral("S"), QString::number(BenchConversation::DefaultSeed));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
                                        QStringLiteral("Only the list view, only lumbubble, or only the breakdown."),
                                        QStringLiteral("WHAT"));
    parser.addOption(countOption);
    parser.addOption(seedOption);
    parser.addOption(onlyOption);
    parser.process(app);
    const int count = std::max(1, parser.value(countOption).toInt());
    const quint32 seed = parser.value(seedOption).toUInt();
    const QString only = parser.value(onlyOption);
    const bool all = only.isEmpty();

    BenchAssets assets;
    if (!assets.isValid()) {
        std::fprintf(stderr, "lumbubble-memory: %s\n", qPrintable(assets.errorString()));
        return 1;
    }
    const std::vector<BenchMessage> messages = BenchConversation(seed).take(count);
    QWidget window;
    window.resize(WindowWidth, WindowHeight);
    window.show();
    QCoreApplication::processEvents();

    const std::vector<BenchMessage> warmUp(messages.begin(),
                                           messages.begin() + std::min<size_t>(messages.size(), WarmUpMessages));
    if (only == QLatin1String("listview"))
        loadSubject<ListViewSubject>(window, assets, warmUp)();
    else
        loadView(window, assets, warmUp, Parts())();

    std::printf("N = %d; bytes per message: %-25s %9s %9s\n", count, "", "heap", "RSS");
    Figures listView;
    Figures subject;
    if (all || only == QLatin1String("listview")) {
        listView = measure(count, [&] { return loadSubject<ListViewSubject>(window, assets, messages); });
        row("QListView, the benchmark's list view", listView);
    }
    if (all || only == QLatin1String("lumbubble")) {
        subject = measure(count, [&] { return loadSubject<LumBubbleSubject>(window, assets, messages); });
        row("lumbubble, the benchmark's subject", subject);
    }
    if (all) {
        std::printf("%-44s %9.2f %9.2f\n", "  ratio to QListView", subject.heap / listView.heap,
                    subject.resident / listView.resident);
    }
    if (!all && only != QLatin1String("breakdown"))
        return 0;

    const Figures full = measure(count, [&] { return loadView(window, assets, messages, Parts()); });
    row("lumbubble, the benchmark's mix", full);

    const int capacity = LumBubbleLayoutRetention::capacity();
    LumBubbleLayoutRetention::setCapacity(1);
    const Figures unretained = measure(count, [&] { return loadView(window, assets, messages, Parts()); });
    LumBubbleLayoutRetention::setCapacity(capacity);
    row("  the same, one built layout kept", unretained);

    Parts noExtras;
    noExtras.extras = false;
    const Figures textOnly = measure(count, [&] { return loadView(window, assets, messages, noExtras); });
    Parts bare;
    bare.extras = false;
    bare.text = false;
    const Figures senderOnly = measure(count, [&] { return loadView(window, assets, messages, bare); });
    bare.sender = false;
    const Figures empty = measure(count, [&] { return loadView(window, assets, messages, bare); });

    // The texts alone, as a host or a model would keep them.
    const Figures texts = measure(count, [&] {
        auto kept = std::make_shared<std::vector<QString>>();
        for (const BenchMessage& message : messages)
            kept->push_back(message.detached().text);
        return std::function<void()>([kept] { kept->clear(); });
    });

    Figures f;
    row("empty message, empty record (item, list)", empty);
    f.heap = senderOnly.heap - empty.heap;
    f.resident = senderOnly.resident - empty.resident;
    row("  + name, avatar path, copy header", f);
    f.heap = textOnly.heap - senderOnly.heap;
    f.resident = textOnly.resident - senderOnly.resident;
    row("  + text blocks", f);
    f.heap = full.heap - textOnly.heap;
    f.resident = full.resident - textOnly.resident;
    row("  + link, emoji, picture blocks", f);
    f.heap = full.heap - unretained.heap;
    f.resident = full.resident - unretained.resident;
    row("  of which built layouts kept", f);
    row("the texts alone in a QString each", texts);
    return 0;
}
