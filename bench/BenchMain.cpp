// Compares the load, scroll, select, copy, resize and memory cost of
// lumbubble's view with chat logs built from Qt's own widgets, on one
// synthetic conversation, and the memory a conversation of photos takes.
//
//   lumbubble-bench [--n 1000,10000] [--runs 3]
//                   [--widgets lumbubble,textbrowser,listview,textbrowser-img]
//                   [--budget 120] [--json FILE] [--seed S] [--no-skip] [--frames 50]
//                   [--photos 1000]
//
// Every run of a cell (one widget at one size) happens in a fresh process of
// this program (--cell WIDGET --n N [--photo-files K]), pinned to one CPU.

#include "BenchCell.h"
#include "BenchConversation.h"
#include "BenchProcess.h"
#include "BenchRunner.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Returns the exit code along with printing, so that main can write `return fail(...)`. Bad
// arguments thus end with 2, while BenchRunner::run() gives 0 or 1.
int fail(const QString& message)
{
    std::fprintf(stderr, "lumbubble-bench: %s\n", qPrintable(message));
    return 2;
}

// Distinct files of the photo conversation's second variant: one per message
// (writing them takes about 4 s), at most this many.
constexpr int MaxDistinctPhotoFiles = 1000;

// Looks through the raw arguments because the kind of application object has to be chosen before
// QCommandLineParser can process them. It matches the whole word "--cell", the form in which
// BenchRunner::runOnce passes it.
bool isCellRun(int argc, char** argv)
{
    // Starts at 1 because argv[0] holds the program's name.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cell") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. Cells started by the driver inherit it through their environment.
    benchprocess::preferOffscreenPlatform();
    // Only a cell shows widgets; the driver needs no GUI.
    std::unique_ptr<QCoreApplication> app;
    if (isCellRun(argc, argv))
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumbubble-bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Measures lumbubble's view against QTextBrowser and QListView chat logs."));
    parser.addHelpOption();
    const QCommandLineOption countsOption(QStringLiteral("n"), QStringLiteral("Conversation sizes, comma separated."),
                                          QStringLiteral("LIST"), QStringLiteral("1000,10000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per cell."), QStringLiteral("K"),
                                        QStringLiteral("3"));
    const QCommandLineOption widgetsOption(QStringLiteral("widgets"), QStringLiteral("Widgets, comma separated."),
                                           QStringLiteral("LIST"), BenchCell::widgetNames().join(QLatin1Char(',')));
    const QCommandLineOption budgetOption(QStringLiteral("budget"),
                                          QStringLiteral("Seconds one run of a cell may take before it is "
                                                         "reported as a timeout."),
                                          QStringLiteral("SECONDS"), QStringLiteral("120"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Also write the results as JSON."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the conversation."),
                                        QStringLiteral("S"), QString::number(BenchConversation::DefaultSeed));
    const QCommandLineOption noSkipOption(QStringLiteral("no-skip"),
                                          QStringLiteral("Run a widget's larger sizes even after a smaller one "
                                                         "timed out."));
    const QCommandLineOption framesOption(QStringLiteral("frames"),
                                          QStringLiteral("Scroll frames measured per run (their mean is reported)."),
                                          QStringLiteral("K"), QStringLiteral("50"));
    const QCommandLineOption photosOption(QStringLiteral("photos"),
                                          QStringLiteral("Messages of the photo conversation, each with a "
                                                         "640 x 426 JPEG (0: leave it out)."),
                                          QStringLiteral("K"), QStringLiteral("1000"));
    const QCommandLineOption photoFilesOption(QStringLiteral("photo-files"),
                                              QStringLiteral("Internal: the photo conversation's distinct files "
                                                             "(0: the chat conversation)."),
                                              QStringLiteral("K"), QStringLiteral("0"));
    const QCommandLineOption cellOption(QStringLiteral("cell"),
                                        QStringLiteral("Internal: measure one widget once (with --n one size)."),
                                        QStringLiteral("WIDGET"));
    const QCommandLineOption cpuOption(QStringLiteral("cpu"), QStringLiteral("Internal: the CPU a cell runs on."),
                                       QStringLiteral("CPU"), QStringLiteral("-1"));
    parser.addOptions({countsOption, runsOption, widgetsOption, budgetOption, jsonOption, seedOption, noSkipOption,
                       framesOption, photosOption, photoFilesOption, cellOption, cpuOption});
    // Exits the process by itself for --help and for options it does not know, so the code below
    // sees a well-formed command line whose values are still unchecked strings.
    parser.process(*app);

    bool ok = false;
    // toUInt clears ok for text, for negative numbers and for values beyond 32 bits: 4294967295
    // passes, 4294967296 does not.
    const quint32 seed = parser.value(seedOption).toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--seed wants a non-negative integer"));

    QList<int> counts;
    // "1000, 500,1000" gives 1000 and 500: blanks are trimmed, empty parts are dropped and a
    // repeated size counts once, so no cell is measured twice. The order does not matter here, as
    // BenchRunner::rows sorts the sizes.
    for (const QString& part : parser.value(countsOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n <= 0)
            return fail(QStringLiteral("--n wants positive integers, got \"%1\"").arg(part));
        if (!counts.contains(n))
            counts << n;
    }
    // Reached with an empty list when the value holds nothing but commas.
    if (counts.isEmpty())
        return fail(QStringLiteral("--n wants at least one size"));

    const int frames = parser.value(framesOption).toInt(&ok);
    if (!ok || frames <= 0)
        return fail(QStringLiteral("--frames wants a positive integer"));

    // Zero is allowed, unlike for --frames: BenchRunner::rows then returns no photo rows, and the
    // photo cells and their table drop out.
    const int photos = parser.value(photosOption).toInt(&ok);
    if (!ok || photos < 0)
        return fail(QStringLiteral("--photos wants a non-negative integer"));
    const int photoFiles = parser.value(photoFilesOption).toInt(&ok);
    if (!ok || photoFiles < 0)
        return fail(QStringLiteral("--photo-files wants a non-negative integer"));

    // The child's branch: it measures one widget once and returns before the driver's options are
    // looked at. Seed, sizes, frames and photo files are checked above because this branch uses
    // them.
    if (parser.isSet(cellOption)) {
        BenchCell::Options cell;
        cell.widget = parser.value(cellOption);
        if (!BenchCell::knowsWidget(cell.widget))
            return fail(QStringLiteral("unknown widget \"%1\"").arg(cell.widget));
        // The default of --n names two sizes, so a cell started by hand needs an explicit --n as
        // well.
        if (counts.size() != 1)
            return fail(QStringLiteral("--cell wants exactly one size"));
        cell.count = counts.first();
        cell.seed = seed;
        // Stays -1 unless the driver passes a CPU; benchprocess::pinToCpu refuses negative
        // numbers.
        cell.cpu = parser.value(cpuOption).toInt();
        cell.scrollFrames = frames;
        cell.photoFiles = photoFiles;
        return BenchCell(cell).run();
    }

    BenchRunner::Options options;
    // The driver starts this same executable for its cells, so the options read above must stay in
    // step with the arguments that BenchRunner::runOnce builds.
    options.program = QCoreApplication::applicationFilePath();
    options.counts = counts;
    options.seed = seed;
    // Empty without --json, which BenchRunner::run() takes as a request for the printed tables
    // alone.
    options.jsonPath = parser.value(jsonOption);
    options.skipAfterTimeout = !parser.isSet(noSkipOption);
    options.scrollFrames = frames;
    options.photoMessages = photos;
    // With 200 photo messages the second variant has 200 files, one for each message; with 5000 it
    // has 1000. With 0 or 1 there is no second variant, because BenchRunner::rows adds it above
    // one file.
    options.photoFiles = qMin(photos, MaxDistinctPhotoFiles);
    options.runs = parser.value(runsOption).toInt(&ok);
    if (!ok || options.runs <= 0)
        return fail(QStringLiteral("--runs wants a positive integer"));
    // Read as a double, so a fraction works: 0.5 becomes 500 ms in BenchRunner::runOnce.
    options.budgetSeconds = parser.value(budgetOption).toDouble(&ok);
    if (!ok || options.budgetSeconds <= 0)
        return fail(QStringLiteral("--budget wants a positive number of seconds"));
    // Keeps the order given on the command line, which becomes the order of the table columns and
    // of the runs within a size. Names are checked here, so that a typing error ends the program
    // before the first cell has spent its time.
    for (const QString& part : parser.value(widgetsOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString widget = part.trimmed();
        if (!BenchCell::knowsWidget(widget))
            return fail(QStringLiteral("unknown widget \"%1\" (%2)")
                            .arg(widget, BenchCell::widgetNames().join(QLatin1String(", "))));
        if (!options.widgets.contains(widget))
            options.widgets << widget;
    }
    if (options.widgets.isEmpty())
        return fail(QStringLiteral("--widgets wants at least one widget"));
    // The result becomes the exit code: 1 when a cell failed or the JSON could not be written,
    // otherwise 0.
    return BenchRunner(options).run();
}
