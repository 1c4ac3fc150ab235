// Fills lumbubble's view with a long mixed history, scrolls through it,
// selects and copies all of it, clears it, and does that again; checks that
// every copy holds every message and that clearing gives the memory back.
//
//   lumbubble-soak [--messages 100000] [--rounds 3] [--budget SECONDS] [--seed S] [--trim]
//
// Exit code 0: all copies complete and the resident memory after the third
// clear (the last, with fewer rounds) at most 10 % above that after the first;
// 1: a check failed; 2: bad arguments, or the budget ran out.

#include "BenchAssets.h"
#include "BenchConversation.h"
#include "BenchProcess.h"
#include "SoakRound.h"

#include "LumBubbleBrowserView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int WindowWidth = 600;
constexpr int WindowHeight = 800;
// A fraction, multiplied by 100 only for printing: after a first clear at 200 MiB, the compared
// one may reach 220 MiB.
constexpr double AllowedGrowth = 0.10;
// Counted from 1, as the rounds are printed; main subtracts one to get the index into its list.
constexpr int ComparedClear = 3;
constexpr double BytesPerMiB = 1024.0 * 1024.0;
constexpr double NanosecondsPerSecond = 1e9;

// Prints to stderr and returns 2, so that main can leave with "return fail(...)" and exit code 1
// stays reserved for failed checks.
int fail(const QString& message)
{
    std::fprintf(stderr, "lumbubble-soak: %s\n", qPrintable(message));
    return 2;
}

QString joined(const QVector<int>& values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1String(", "));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, whose constructor loads the platform plugin.
    benchprocess::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumbubble-soak"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Soak test of lumbubble's view: fill, scroll, select, copy, "
                                                    "clear, repeated."));
    parser.addHelpOption();
    const QCommandLineOption messagesOption(QStringLiteral("messages"), QStringLiteral("Entries per round."),
                                            QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds."), QStringLiteral("R"),
                                          QStringLiteral("3"));
    const QCommandLineOption budgetOption(QStringLiteral("budget"),
                                          QStringLiteral("Stop with exit code 2 after this many seconds (0: never)."),
                                          QStringLiteral("SECONDS"), QStringLiteral("0"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the conversation."),
                                        QStringLiteral("S"), QString::number(BenchConversation::DefaultSeed));
    const QCommandLineOption trimOption(QStringLiteral("trim"),
                                        QStringLiteral("After each clear, return the allocator's free memory to the "
                                                       "system and check the resident memory measured then."));
    parser.addOptions({messagesOption, roundsOption, budgetOption, seedOption, trimOption});
    parser.process(app);

    bool ok = false;
    // The conversion sets ok to false for text that is not a number. The same flag serves all the
    // options, so each test must directly follow its own conversion.
    const int messages = parser.value(messagesOption).toInt(&ok);
    if (!ok || messages <= 0)
        return fail(QStringLiteral("--messages wants a positive integer"));
    const int rounds = parser.value(roundsOption).toInt(&ok);
    if (!ok || rounds <= 0)
        return fail(QStringLiteral("--rounds wants a positive integer"));
    // Zero is accepted and means no limit, since SoakRound::overBudget compares only against a
    // positive budget.
    const double budget = parser.value(budgetOption).toDouble(&ok);
    if (!ok || budget < 0)
        return fail(QStringLiteral("--budget wants a number of seconds"));
    const quint32 seed = parser.value(seedOption).toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--seed wants a non-negative integer"));

    BenchAssets assets;
    if (!assets.isValid())
        return fail(assets.errorString());

    QWidget window;
    window.resize(WindowWidth, WindowHeight);
    // The window is the parent and deletes the view. It lives on the stack below app, so both
    // widgets are gone before the application object is.
    auto* view = new LumBubbleBrowserView(&window);
    view->setGeometry(0, 0, WindowWidth, WindowHeight);
    window.show();
    // Handles the pending show and resize events before the starting memory is read and the clock
    // begins to run.
    QCoreApplication::processEvents();

    std::printf("lumbubble-soak: %d entries per round, %d round(s), window %dx%d\n", messages, rounds, WindowWidth,
                WindowHeight);
    std::printf("resident memory at start: %.1f MiB\n", double(benchprocess::residentBytes()) / BytesPerMiB);
    std::fflush(stdout);

    // Started once and not restarted between rounds, so the budget covers the whole run. With a
    // budget of 60 s and rounds of 25 s, the third round is stopped about 10 s in.
    QElapsedTimer clock;
    clock.start();
    const bool trim = parser.isSet(trimOption);
    SoakRound round(view, assets, clock, budget, trim);
    QVector<qint64> afterClear;
    bool copiesComplete = true;
    for (int r = 1; r <= rounds; ++r) {
        QElapsedTimer roundTimer;
        roundTimer.start();
        // Each round refills the same view from the same seed. The content is therefore equal from
        // round to round, and the memory figures after each clear can be compared directly.
        const SoakRound::Result result = round.run(messages, seed);
        const double roundSeconds = double(roundTimer.nsecsElapsed()) / NanosecondsPerSecond;
        // A round that was cut short has no copy or memory figures to judge, so the run ends here
        // with 2, whatever the earlier rounds gave.
        if (!result.finished) {
            std::printf("round %d: the budget of %.0f s ran out (after %.1f s in this round)\n", r, budget,
                        roundSeconds);
            return 2;
        }
        std::printf("round %d: %.2f s (append %.2f, scroll %.2f over %d pages, select %.2f, copy %.2f, "
                    "clear %.2f); history height %d px\n",
                    r, roundSeconds, result.appendSeconds, result.scrollSeconds, result.pages, result.selectSeconds,
                    result.copySeconds, result.clearSeconds, result.contentHeight);
        const bool complete = result.found == result.expected;
        // The temporaries behind qPrintable live until the end of this full expression, which is
        // long enough for printf. Storing the pointer in a variable first would leave it dangling.
        std::printf("  copy: %d characters, %d of %d messages%s%s\n", result.copiedCharacters, result.found,
                    result.expected, complete ? " (all)" : "; missing for example: ",
                    complete ? "" : qPrintable(joined(result.missing)));
        std::printf("  resident memory after clear: %.1f MiB", double(result.residentAfterClear) / BytesPerMiB);
        if (trim)
            std::printf(", after returning free memory: %.1f MiB", double(result.residentAfterTrim) / BytesPerMiB);
        std::printf("\n");
        std::fflush(stdout);
        // One incomplete copy fails the whole run, but the remaining rounds still go ahead and
        // report their figures.
        copiesComplete = copiesComplete && complete;
        // The same kind of figure is taken in every round, so the comparison below does not mix
        // trimmed with untrimmed memory.
        afterClear.append(trim ? result.residentAfterTrim : result.residentAfterClear);
    }

    bool memoryOk = true;
    // A single round leaves nothing to compare, and the memory check then counts as passed.
    if (afterClear.size() >= 2) {
        // Five rounds give min(3, 5) - 1 = 2, the third clear; two rounds give 1, the second.
        // Clears after the third are printed but not compared.
        const int compared = qMin(ComparedClear, afterClear.size()) - 1;
        // The sign is kept, so memory that shrank passes. From 200 MiB to 215 MiB is 0.075,
        // printed as +7.5 % and ok; to 230 MiB is 0.15 and fails.
        const double growth = double(afterClear[compared] - afterClear[0]) / double(afterClear[0]);
        memoryOk = growth <= AllowedGrowth;
        std::printf("memory after clear %d vs clear 1: %+.1f %% (allowed %+.0f %%): %s\n", compared + 1,
                    growth * 100, AllowedGrowth * 100, memoryOk ? "ok" : "FAILED");
    }
    std::printf("copies: %s\n", copiesComplete ? "every message in every copy" : "FAILED: messages missing");
    return memoryOk && copiesComplete ? 0 : 1;
}
