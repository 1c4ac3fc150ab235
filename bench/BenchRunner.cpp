/*
 * Runs the benchmark's matrix of conversations and widgets, each run in a child process, and
 * reports the results. run() walks the rows and widgets, lets runOrSkip() fill one Cell at a time
 * and collects them in cells; runCell() repeats runOnce(), which starts the child and parses its
 * "result KEY VALUE" lines. Afterwards printTable() and writeJson() read cells and reduce the runs
 * with summarise(). The skipping rule depends on the order of rows(), because it looks for an
 * earlier timeout among the cells already collected.
 */
#include "BenchRunner.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include "BenchProcess.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int MillisecondsPerSecond = 1000;
// Limits the start of the child alone; the budget of a run is counted from the moment it has
// started.
constexpr int StartTimeoutMs = 30000;
constexpr int StderrTailLines = 8;
// Every message is taller than 8 px, so this many fill more than the window:
// a widget without a scroll range after loading them shows nothing.
constexpr int FillsTheWindow = 100;

struct Metric {
    // Must equal the name a cell prints after "result", since it is the lookup key in Run::values
    // and also names the figure in the JSON.
    const char* key;
    const char* title;
    // Digits after the decimal point, in the progress line and in the tables.
    int precision;
    // Selects which of the two sets of rows() the table uses; writeJson() also uses it to keep
    // chat and photo ratios apart.
    bool photos; // a figure of the photo conversation
};

// The order here is the order of the printed tables. A new figure needs one entry here to appear
// in the progress line, the tables, the summaries and the ratios.
const Metric Metrics[] = {
    {"load_ms", "Load (ms): every message through the widget's API, events processed, one paint", 1, false},
    {"scroll_ms", "Scroll frame (ms): one page up through the scroll bar and a repaint, mean of --frames", 2, false},
    {"deep_scroll_ms", "Deep scroll frame (ms): the same frames from 40 % up the history (60 % of the range), mean",
     2, false},
    {"revisit_ms", "Revisit frame (ms): back down over the pages the deep scroll just showed, mean", 2, false},
    {"select_ms", "Select all (ms): the user's select-all from press to release, and a repaint", 1, false},
    {"copy_ms", "Copy (ms): the selection to the clipboard, until its text has been read back", 1, false},
    {"resize_ms", "Resize (ms): 600 -> 500 -> 600 px, each with its complete relayout and a paint", 1, false},
    {"resize_first_paint_ms", "First paint after a width change (ms): from the resize to the end of its first "
                              "paint, mean of 600 -> 500 and 500 -> 600", 2, false},
    {"mem_bytes_per_msg", "Resident memory per message (bytes): VmRSS after load minus before, / N", 0, false},
    {"heap_bytes_per_msg", "Heap per message (bytes): malloc_trim, then mallinfo2 uordblks + hblkhd after load "
                           "minus before, / N", 0, false},
    {"photo_rss_mb", "Photo conversation (MiB): VmRSS after load and one scroll from bottom to top minus before", 1,
     true},
};

// Reported in the JSON summaries as well, without a table.
const char* const SummaryOnly[] = {
    "copy_chars",        "heap_allocated_bytes_per_msg", "heap_mapped_bytes_per_msg", "photo_load_ms",
    "photo_scroll_ms",   "photo_rss_after_load_mb",      "photo_heap_mb",             "photo_file_kib",
};

// The widget whose median is the numerator of the ratios; the others on the command line are its
// peers.
const char* const Lead = "lumbubble";
constexpr int WidgetColumn = 22;
constexpr int RatioColumn = 18;
constexpr int RowColumn = 10;

// Keeps the end of the text, where the last messages before an exit stand, and joins the lines so
// that a cell's detail fits on one line of the progress output and the notes.
QString tail(const QByteArray& text, int lines)
{
    QStringList all = QString::fromLocal8Bit(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    while (all.size() > lines)
        all.removeFirst();
    return all.join(QLatin1String(" | "));
}

} // namespace

// The CPU is chosen once, so that all children are asked to run on the same one and their times
// can be compared.
BenchRunner::BenchRunner(const Options& options)
    : options(options)
    , cpu(benchprocess::lastAllowedCpu())
{
}

QString BenchRunner::statusName(Status status)
{
    switch (status) {
    case Status::Ok:
        return QStringLiteral("ok");
    case Status::Timeout:
        return QStringLiteral("timeout");
    case Status::Failed:
        return QStringLiteral("failed");
    case Status::Skipped:
        return QStringLiteral("skipped");
    }
    return QString();
}

// Starts one child, waits for it within the budget and turns its output into a Run. The failing
// branches set only the detail and leave the status that a new Run starts with; Ok and Timeout are
// assigned explicitly.
BenchRunner::Run BenchRunner::runOnce(const Cell& cell) const
{
    const int count = cell.count;
    Run result;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Has to match the internal options in main(). A cell takes exactly one size, hence a single
    // number after --n.
    const QStringList arguments{QStringLiteral("--cell"),   cell.widget,
                                QStringLiteral("--n"),      QString::number(count),
                                QStringLiteral("--seed"),   QString::number(options.seed),
                                QStringLiteral("--cpu"),    QString::number(cpu),
                                QStringLiteral("--frames"), QString::number(options.scrollFrames),
                                QStringLiteral("--photo-files"), QString::number(cell.photoFiles)};
    QElapsedTimer wall;
    wall.start();
    process.start(options.program, arguments);
    if (!process.waitForStarted(StartTimeoutMs)) {
        result.detail = QStringLiteral("cannot start: %1").arg(process.errorString());
        return result;
    }
    const bool finished = process.waitForFinished(int(options.budgetSeconds * MillisecondsPerSecond));
    if (!finished) {
        // Waits without a limit after the kill, so that the process is really gone before its
        // output is read and the QProcess is destroyed.
        process.kill();
        process.waitForFinished(-1);
    }
    // Includes the start of the process, so it can exceed the budget slightly.
    result.wallSeconds = double(wall.elapsed()) / MillisecondsPerSecond;

    // Read for a stopped or crashed child too: the figures it printed before its end are kept and
    // enter the summaries.
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        // "result load_ms 12.5" stores 12.5 under load_ms. Lines of another shape are passed over,
        // so a cell may print other text to its standard output.
        if (parts.size() != 3 || parts[0] != "result")
            continue;
        bool ok = false;
        const double value = parts[2].toDouble(&ok);
        if (ok)
            result.values.insert(QString::fromLatin1(parts[1]), value);
    }
    const QByteArray errors = process.readAllStandardError();

    // The timeout has to be tested first: a killed child also reports an abnormal exit and would
    // otherwise count as a crash.
    if (!finished) {
        result.status = Status::Timeout;
        result.detail = QStringLiteral("stopped after the budget of %1 s").arg(options.budgetSeconds);
    } else if (process.exitStatus() != QProcess::NormalExit) {
        result.detail = QStringLiteral("crashed (%1): %2").arg(process.errorString(), tail(errors, StderrTailLines));
    } else if (process.exitCode() != 0 || !result.values.contains(QStringLiteral("done"))) {
        // An exit code of 0 is not enough: the value "done" must have arrived as well.
        result.detail = QStringLiteral("exit code %1: %2").arg(process.exitCode()).arg(tail(errors, StderrTailLines));
    } else if (count >= FillsTheWindow && result.values.value(QStringLiteral("scroll_max")) <= 0) {
        // A missing scroll_max reads as 0 and ends here too. Conversations below FillsTheWindow
        // messages are exempt, as they may fit into the window without scrolling.
        result.detail = QStringLiteral("no scroll range after loading %1 messages: the widget shows nothing").arg(count);
    } else {
        result.status = Status::Ok;
    }
    return result;
}

// Repeats the cell until options.runs is reached or a run does not end well. The bad run is
// appended before the check, so its partial values and its detail appear in the results.
void BenchRunner::runCell(Cell& cell) const
{
    for (int i = 0; i < options.runs; ++i) {
        std::fprintf(stderr, "%-15s %-10s run %d/%d ... ", qPrintable(cell.widget),
                     qPrintable(rowLabel(Row{cell.count, cell.photoFiles})), i + 1, options.runs);
        // Shows the label before the child starts, since the rest of the line follows only when
        // the run is over.
        std::fflush(stderr);
        const Run run = runOnce(cell);
        cell.runs.append(run);
        std::fprintf(stderr, "%s (%.1f s)", qPrintable(statusName(run.status)), run.wallSeconds);
        // Prints the figures this run delivered, so a photo cell and a chat cell can share the
        // loop.
        for (const Metric& m : Metrics) {
            const QString key = QString::fromLatin1(m.key);
            if (run.values.contains(key))
                std::fprintf(stderr, " %s=%.*f", m.key, m.precision, run.values.value(key));
        }
        if (run.values.contains(QStringLiteral("copy_chars")))
            std::fprintf(stderr, " copy_chars=%.0f", run.values.value(QStringLiteral("copy_chars")));
        if (!run.detail.isEmpty())
            std::fprintf(stderr, " [%s]", qPrintable(run.detail));
        std::fprintf(stderr, "\n");

        if (run.status != Status::Ok) {
            // A run over the budget would be over it again; a crash likewise.
            cell.status = run.status;
            cell.detail = run.detail;
            return;
        }
    }
    // Reached only when all runs ended with Ok.
    cell.status = Status::Ok;
}

// Reduces the values of one key over the runs to minimum and median. Runs without the key are left
// out, so samples can be smaller than the number of runs, and 0 samples tells the callers that
// there is nothing to show.
BenchRunner::Summary BenchRunner::summarise(const Cell& cell, const QString& key)
{
    QVector<double> values;
    for (const Run& run : cell.runs) {
        if (run.values.contains(key))
            values.append(run.values.value(key));
    }
    Summary s;
    s.samples = values.size();
    if (values.isEmpty())
        return s;
    std::sort(values.begin(), values.end());
    s.min = values.first();
    const int mid = values.size() / 2;
    // Sorted values 5, 7, 30 give mid 1 and the median 7, which the outlier does not move. With 4
    // and 6, mid is also 1 and the median is (4 + 6) / 2 = 5.
    s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return s;
}

// The pointer leads into cells, so use it only while nothing is appended there. It is null when no
// cell was recorded for that widget and row.
const BenchRunner::Cell* BenchRunner::findCell(const QString& widget, const Row& row) const
{
    for (const Cell& cell : cells) {
        if (cell.widget == widget && cell.count == row.count && cell.photoFiles == row.photoFiles)
            return &cell;
    }
    return nullptr;
}

// Defines which conversations exist, for running as well as for printing, so that the tables look
// up the same rows that run() measured. In a Row, photoFiles 0 marks the chat conversation.
QVector<BenchRunner::Row> BenchRunner::rows(bool photos) const
{
    QVector<Row> result;
    if (photos) {
        if (options.photoMessages > 0) {
            result.append(Row{options.photoMessages, 1});
            // With a single distinct file this row would repeat the one before it.
            if (options.photoFiles > 1)
                result.append(Row{options.photoMessages, options.photoFiles});
        }
        return result;
    }
    QList<int> counts = options.counts;
    // Ascending, so that a timeout at a small size is known before runOrSkip() reaches the larger
    // ones. Works on a copy, as the method is const.
    std::sort(counts.begin(), counts.end());
    for (int count : counts)
        result.append(Row{count, 0});
    return result;
}

// A chat row of 1000 messages is "N=1000". Photo rows share one message count, so they are told
// apart by their files: "1 file" or "1000 files".
QString BenchRunner::rowLabel(const Row& row)
{
    if (row.photoFiles == 0)
        return QStringLiteral("N=%1").arg(row.count);
    return row.photoFiles == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(row.photoFiles);
}

QStringList BenchRunner::checkNotes(const Cell& cell)
{
    // A select-all that missed an end shows in the copy.
    QStringList notes;
    for (int i = 0; i < cell.runs.size(); ++i) {
        const Run& run = cell.runs[i];
        // True only when the cell reported the check with a 0. A key that is absent, as in a run
        // stopped before the copy, means not checked and gives no note.
        const auto missing = [&run](const char* key) {
            const QString k = QString::fromLatin1(key);
            return run.values.contains(k) && run.values.value(k) == 0;
        };
        QStringList lacks;
        if (missing("copy_holds_first"))
            lacks << QStringLiteral("the first message's text");
        if (missing("copy_holds_last"))
            lacks << QStringLiteral("the last message's text");
        if (!lacks.isEmpty())
            notes << QStringLiteral("run %1: the copy (%2 characters) lacks %3: the select-all did not select "
                                    "everything")
                         .arg(i + 1)
                         .arg(run.values.value(QStringLiteral("copy_chars")))
                         .arg(lacks.join(QLatin1String(" and ")));
    }
    return notes;
}

// Runs of 10, 12 and 11 with precision 1 give "10.0 / 11.0". When a later run timed out, "
// (timeout)" follows, so figures from fewer runs can be recognised.
QString BenchRunner::cellText(const Cell& cell, const QString& key, int precision) const
{
    const Summary s = summarise(cell, key);
    // Without values the status stands in for the numbers. A cell that is Ok but never reported
    // this key shows as failed, not as ok.
    if (s.samples == 0)
        return statusName(cell.status == Status::Ok ? Status::Failed : cell.status);
    QString text = QStringLiteral("%1 / %2").arg(s.min, 0, 'f', precision).arg(s.median, 0, 'f', precision);
    if (cell.status != Status::Ok)
        text += QStringLiteral(" (%1)").arg(statusName(cell.status));
    return text;
}

// Prints one table per metric, with the widgets as columns and, when lumbubble took part, a ratio
// column for each peer; the notes on the cells follow at the end.
void BenchRunner::printTable() const
{
    const QString lead = QString::fromLatin1(Lead);
    const bool hasLead = options.widgets.contains(lead);
    QStringList peers = options.widgets;
    peers.removeAll(lead);

    std::printf("\nEach cell: min / median of %d run(s), every run in a fresh process%s.\n", options.runs,
                cpu >= 0 ? qPrintable(QStringLiteral(" pinned to CPU %1").arg(cpu)) : "");
    if (hasLead && !peers.isEmpty())
        std::printf("Ratio: lumbubble median / peer median (above 1: lumbubble is slower or larger).\n");

    for (const Metric& m : Metrics) {
        const QVector<Row> tableRows = rows(m.photos);
        // Leaves out the photo table when the photo conversation is switched off.
        if (tableRows.isEmpty())
            continue;
        const QString key = QString::fromLatin1(m.key);
        std::printf("\n%s\n", m.title);
        // The second argument of arg() is a minimum width: shorter text is padded on the left,
        // longer text is not cut.
        QString header = QStringLiteral("%1").arg(m.photos ? QStringLiteral("files") : QStringLiteral("N"), RowColumn);
        for (const QString& w : options.widgets)
            header += QStringLiteral(" | %1").arg(w, WidgetColumn);
        if (hasLead) {
            for (const QString& p : peers)
                header += QStringLiteral(" | %1").arg(QStringLiteral("lb/") + p, RatioColumn);
        }
        // The rule is as long as the finished header, so it follows the number of widgets and
        // peers.
        std::printf("%s\n%s\n", qPrintable(header), qPrintable(QString(header.size(), QLatin1Char('-'))));
        for (const Row& tableRow : tableRows) {
            QString row = QStringLiteral("%1").arg(m.photos ? rowLabel(tableRow) : QString::number(tableRow.count),
                                                   RowColumn);
            for (const QString& w : options.widgets) {
                const Cell* cell = findCell(w, tableRow);
                row += QStringLiteral(" | %1").arg(cell ? cellText(*cell, key, m.precision) : QStringLiteral("-"),
                                                   WidgetColumn);
            }
            if (hasLead) {
                const Cell* leadCell = findCell(lead, tableRow);
                // An empty Summary has no samples, so a cell that is missing and one without
                // values both end in "-" below.
                const Summary l = leadCell ? summarise(*leadCell, key) : Summary();
                for (const QString& p : peers) {
                    const Cell* peerCell = findCell(p, tableRow);
                    const Summary s = peerCell ? summarise(*peerCell, key) : Summary();
                    QString ratio = QStringLiteral("-");
                    // Medians of 20 for lumbubble and 50 for the peer give "0.40x". A peer median
                    // of 0 leaves the "-", since it cannot be a divisor.
                    if (l.samples > 0 && s.samples > 0 && s.median > 0)
                        ratio = QStringLiteral("%1x").arg(l.median / s.median, 0, 'f', 2);
                    row += QStringLiteral(" | %1").arg(ratio, RatioColumn);
                }
            }
            std::printf("%s\n", qPrintable(row));
        }
    }

    bool notes = false;
    for (const Cell& cell : cells) {
        QStringList lines = checkNotes(cell);
        // Put first, so the cell's overall outcome comes before the notes on its single runs.
        if (cell.status != Status::Ok)
            lines.prepend(statusName(cell.status) + (cell.detail.isEmpty() ? QString() : QStringLiteral(": "))
                          + cell.detail);
        for (const QString& line : lines) {
            // The heading waits for the first line, so a run without remarks prints no empty
            // section.
            if (!notes)
                std::printf("\nNotes:\n");
            notes = true;
            std::printf("  %s %s: %s\n", qPrintable(cell.widget), qPrintable(rowLabel(Row{cell.count, cell.photoFiles})),
                        qPrintable(line));
        }
    }
    std::fflush(stdout);
}

// Writes the settings, the raw values of the runs, the summaries and the ratios as one document.
// It returns false when the file cannot be opened; the tables have been printed by then.
bool BenchRunner::writeJson() const
{
    QJsonObject root;
    root.insert(QStringLiteral("date"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    root.insert(QStringLiteral("machine"),
                QJsonObject{{QStringLiteral("cpus"), QThread::idealThreadCount()},
                            {QStringLiteral("kernel"), QSysInfo::kernelVersion()},
                            {QStringLiteral("pinned_cpu"), cpu}});
    // The seed is converted to qint64 because QJsonValue has no constructor for unsigned integers,
    // which makes the call ambiguous.
    root.insert(QStringLiteral("settings"),
                QJsonObject{{QStringLiteral("runs"), options.runs},
                            {QStringLiteral("budget_s"), options.budgetSeconds},
                            {QStringLiteral("seed"), qint64(options.seed)},
                            {QStringLiteral("frames"), options.scrollFrames},
                            {QStringLiteral("photo_messages"), options.photoMessages},
                            {QStringLiteral("photo_files"), options.photoFiles},
                            {QStringLiteral("window"), QStringLiteral("600x800")}});

    QStringList summaryKeys;
    for (const Metric& m : Metrics)
        summaryKeys << QString::fromLatin1(m.key);
    for (const char* key : SummaryOnly)
        summaryKeys << QString::fromLatin1(key);

    QJsonArray cellArray;
    for (const Cell& cell : cells) {
        QJsonObject c{{QStringLiteral("widget"), cell.widget},
                      {QStringLiteral("n"), cell.count},
                      {QStringLiteral("conversation"),
                       cell.photoFiles == 0 ? QStringLiteral("chat") : QStringLiteral("photos")},
                      {QStringLiteral("status"), statusName(cell.status)}};
        if (cell.photoFiles > 0)
            c.insert(QStringLiteral("photo_files"), cell.photoFiles);
        if (!cell.detail.isEmpty())
            c.insert(QStringLiteral("detail"), cell.detail);
        const QStringList notes = checkNotes(cell);
        if (!notes.isEmpty())
            c.insert(QStringLiteral("notes"), QJsonArray::fromStringList(notes));
        QJsonArray runs;
        for (const Run& run : cell.runs) {
            QJsonObject r{{QStringLiteral("status"), statusName(run.status)},
                          {QStringLiteral("wall_s"), run.wallSeconds}};
            // Stores all the values a run printed, including those that belong to no metric, so a
            // new key of the cell reaches the file without a change here.
            for (auto it = run.values.cbegin(); it != run.values.cend(); ++it)
                r.insert(it.key(), it.value());
            runs.append(r);
        }
        c.insert(QStringLiteral("runs"), runs);
        QJsonObject summary;
        for (const QString& key : summaryKeys) {
            const Summary s = summarise(cell, key);
            // A key without samples is left out instead of being written as 0, which would look
            // like a measurement.
            if (s.samples > 0)
                summary.insert(key, QJsonObject{{QStringLiteral("min"), s.min},
                                                {QStringLiteral("median"), s.median},
                                                {QStringLiteral("samples"), s.samples}});
        }
        c.insert(QStringLiteral("summary"), summary);
        cellArray.append(c);
    }
    root.insert(QStringLiteral("cells"), cellArray);

    QJsonArray ratios;
    const QString lead = QString::fromLatin1(Lead);
    for (bool photos : {false, true}) {
        for (const Row& row : rows(photos)) {
            // Null when lumbubble was not among the widgets; the ratios then stay an empty array.
            const Cell* leadCell = findCell(lead, row);
            if (!leadCell)
                continue;
            for (const QString& peer : options.widgets) {
                const Cell* peerCell = peer == lead ? nullptr : findCell(peer, row);
                if (!peerCell)
                    continue;
                QJsonObject r{{QStringLiteral("n"), row.count}, {QStringLiteral("peer"), peer}};
                if (photos)
                    r.insert(QStringLiteral("photo_files"), row.photoFiles);
                for (const Metric& m : Metrics) {
                    // Keeps photo figures out of chat rows and the reverse.
                    if (m.photos != photos)
                        continue;
                    const Summary l = summarise(*leadCell, QString::fromLatin1(m.key));
                    const Summary p = summarise(*peerCell, QString::fromLatin1(m.key));
                    if (l.samples > 0 && p.samples > 0 && p.median > 0)
                        r.insert(QString::fromLatin1(m.key), l.median / p.median);
                }
                ratios.append(r);
            }
        }
    }
    root.insert(QStringLiteral("ratios_lumbubble_to_peer"), ratios);

    QFile file(options.jsonPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "lumbubble-bench: cannot write %s\n", qPrintable(options.jsonPath));
        return false;
    }
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return true;
}

// Runs the cell unless the same widget already timed out on the same kind of conversation. Only a
// timeout counts: after a failure the other sizes are still tried.
void BenchRunner::runOrSkip(Cell& cell) const
{
    // A smaller conversation of the same kind over the budget: this one would
    // be too.
    const Cell* smaller = nullptr;
    for (const Cell& done : cells) {
        // Compares the kind, not the number of files: photo rows with 1 and with 1000 files match
        // each other, so a timeout with one file also skips the second variant.
        if (done.widget == cell.widget && (done.photoFiles == 0) == (cell.photoFiles == 0)
            && done.status == Status::Timeout)
            smaller = &done;
    }
    if (smaller && options.skipAfterTimeout) {
        // A skipped cell has no runs, so its summaries are empty and the tables show "skipped".
        cell.status = Status::Skipped;
        cell.detail = QStringLiteral("%1 already exceeded the budget").arg(rowLabel(Row{smaller->count, smaller->photoFiles}));
        std::fprintf(stderr, "%-15s %-10s skipped: %s\n", qPrintable(cell.widget),
                     qPrintable(rowLabel(Row{cell.count, cell.photoFiles})), qPrintable(cell.detail));
    } else {
        runCell(cell);
    }
}

// Measures the chat rows before the photo rows, and all widgets at one size before the next size.
int BenchRunner::run()
{
    for (bool photos : {false, true}) {
        for (const Row& row : rows(photos)) {
            for (const QString& widget : options.widgets) {
                Cell cell;
                cell.widget = widget;
                cell.count = row.count;
                cell.photoFiles = row.photoFiles;
                runOrSkip(cell);
                // Appended after the call, so runOrSkip() sees finished cells only.
                cells.append(cell);
            }
        }
    }

    printTable();
    bool ok = true;
    if (!options.jsonPath.isEmpty())
        ok = writeJson();
    // Timeouts and skipped cells are results of the comparison and leave the exit code at 0; a
    // failed cell or an unwritten JSON file makes it 1.
    for (const Cell& cell : cells) {
        if (cell.status == Status::Failed)
            ok = false;
    }
    return ok ? 0 : 1;
}
