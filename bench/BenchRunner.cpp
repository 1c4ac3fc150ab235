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
constexpr int StartTimeoutMs = 30000;
constexpr int StderrTailLines = 8;
// Every message is taller than 8 px, so this many fill more than the window:
// a widget without a scroll range after loading them shows nothing.
constexpr int FillsTheWindow = 100;

struct Metric {
    const char* key;
    const char* title;
    int precision;
};

const Metric Metrics[] = {
    {"load_ms", "Load (ms): every message through the widget's API, events processed, one paint", 1},
    {"scroll_ms", "Scroll frame (ms): one page up through the scroll bar and a repaint, mean of --frames", 2},
    {"resize_ms", "Resize (ms): 600 -> 500 -> 600 px, each with its relayout and a paint", 1},
    {"resize_first_paint_ms", "First paint after a width change (ms): 600 -> 500 px and one repaint", 2},
    {"mem_bytes_per_msg", "Resident memory per message (bytes): VmRSS after load minus before, / N", 0},
};

QString tail(const QByteArray& text, int lines)
{
    QStringList all = QString::fromLocal8Bit(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    while (all.size() > lines)
        all.removeFirst();
    return all.join(QLatin1String(" | "));
}

} // namespace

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

BenchRunner::Run BenchRunner::runOnce(const QString& widget, int count) const
{
    Run result;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const QStringList arguments{QStringLiteral("--cell"),  widget,
                                QStringLiteral("--n"),     QString::number(count),
                                QStringLiteral("--seed"),  QString::number(options.seed),
                                QStringLiteral("--cpu"),   QString::number(cpu),
                                QStringLiteral("--frames"), QString::number(options.scrollFrames)};
    QElapsedTimer wall;
    wall.start();
    process.start(options.program, arguments);
    if (!process.waitForStarted(StartTimeoutMs)) {
        result.detail = QStringLiteral("cannot start: %1").arg(process.errorString());
        return result;
    }
    const bool finished = process.waitForFinished(int(options.budgetSeconds * MillisecondsPerSecond));
    if (!finished) {
        process.kill();
        process.waitForFinished(-1);
    }
    result.wallSeconds = double(wall.elapsed()) / MillisecondsPerSecond;

    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 3 || parts[0] != "result")
            continue;
        bool ok = false;
        const double value = parts[2].toDouble(&ok);
        if (ok)
            result.values.insert(QString::fromLatin1(parts[1]), value);
    }
    const QByteArray errors = process.readAllStandardError();

    if (!finished) {
        result.status = Status::Timeout;
        result.detail = QStringLiteral("stopped after the budget of %1 s").arg(options.budgetSeconds);
    } else if (process.exitStatus() != QProcess::NormalExit) {
        result.detail = QStringLiteral("crashed (%1): %2").arg(process.errorString(), tail(errors, StderrTailLines));
    } else if (process.exitCode() != 0 || !result.values.contains(QStringLiteral("done"))) {
        result.detail = QStringLiteral("exit code %1: %2").arg(process.exitCode()).arg(tail(errors, StderrTailLines));
    } else if (count >= FillsTheWindow && result.values.value(QStringLiteral("scroll_max")) <= 0) {
        result.detail = QStringLiteral("no scroll range after loading %1 messages: the widget shows nothing").arg(count);
    } else {
        result.status = Status::Ok;
    }
    return result;
}

void BenchRunner::runCell(Cell& cell) const
{
    for (int i = 0; i < options.runs; ++i) {
        std::fprintf(stderr, "%-11s N=%-7d run %d/%d ... ", qPrintable(cell.widget), cell.count, i + 1, options.runs);
        std::fflush(stderr);
        const Run run = runOnce(cell.widget, cell.count);
        cell.runs.append(run);
        std::fprintf(stderr, "%s (%.1f s)", qPrintable(statusName(run.status)), run.wallSeconds);
        for (const Metric& m : Metrics) {
            const QString key = QString::fromLatin1(m.key);
            if (run.values.contains(key))
                std::fprintf(stderr, " %s=%.*f", m.key, m.precision, run.values.value(key));
        }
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
    cell.status = Status::Ok;
}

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
    s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return s;
}

const BenchRunner::Cell* BenchRunner::findCell(const QString& widget, int count) const
{
    for (const Cell& cell : cells) {
        if (cell.widget == widget && cell.count == count)
            return &cell;
    }
    return nullptr;
}

QString BenchRunner::cellText(const Cell& cell, const QString& key, int precision) const
{
    const Summary s = summarise(cell, key);
    if (s.samples == 0)
        return statusName(cell.status == Status::Ok ? Status::Failed : cell.status);
    QString text = QStringLiteral("%1 / %2").arg(s.min, 0, 'f', precision).arg(s.median, 0, 'f', precision);
    if (cell.status != Status::Ok)
        text += QStringLiteral(" (%1)").arg(statusName(cell.status));
    return text;
}

void BenchRunner::printTable() const
{
    const QString lead = QStringLiteral("lumbubble");
    const bool hasLead = options.widgets.contains(lead);
    QStringList peers = options.widgets;
    peers.removeAll(lead);

    std::printf("\nEach cell: min / median of %d run(s), every run in a fresh process%s.\n", options.runs,
                cpu >= 0 ? qPrintable(QStringLiteral(" pinned to CPU %1").arg(cpu)) : "");
    if (hasLead && !peers.isEmpty())
        std::printf("Ratio: lumbubble median / peer median (above 1: lumbubble is slower or larger).\n");

    for (const Metric& m : Metrics) {
        const QString key = QString::fromLatin1(m.key);
        std::printf("\n%s\n", m.title);
        QString header = QStringLiteral("%1").arg(QStringLiteral("N"), 7);
        for (const QString& w : options.widgets)
            header += QStringLiteral(" | %1").arg(w, 24);
        if (hasLead) {
            for (const QString& p : peers)
                header += QStringLiteral(" | %1").arg(QStringLiteral("lb/") + p, 14);
        }
        std::printf("%s\n%s\n", qPrintable(header), qPrintable(QString(header.size(), QLatin1Char('-'))));
        for (int count : options.counts) {
            QString row = QStringLiteral("%1").arg(count, 7);
            for (const QString& w : options.widgets) {
                const Cell* cell = findCell(w, count);
                row += QStringLiteral(" | %1").arg(cell ? cellText(*cell, key, m.precision) : QStringLiteral("-"), 24);
            }
            if (hasLead) {
                const Cell* leadCell = findCell(lead, count);
                const Summary l = leadCell ? summarise(*leadCell, key) : Summary();
                for (const QString& p : peers) {
                    const Cell* peerCell = findCell(p, count);
                    const Summary s = peerCell ? summarise(*peerCell, key) : Summary();
                    QString ratio = QStringLiteral("-");
                    if (l.samples > 0 && s.samples > 0 && s.median > 0)
                        ratio = QStringLiteral("%1x").arg(l.median / s.median, 0, 'f', 2);
                    row += QStringLiteral(" | %1").arg(ratio, 14);
                }
            }
            std::printf("%s\n", qPrintable(row));
        }
    }

    bool notes = false;
    for (const Cell& cell : cells) {
        if (cell.status == Status::Ok)
            continue;
        if (!notes)
            std::printf("\nNotes:\n");
        notes = true;
        std::printf("  %s N=%d: %s%s%s\n", qPrintable(cell.widget), cell.count, qPrintable(statusName(cell.status)),
                    cell.detail.isEmpty() ? "" : ": ", qPrintable(cell.detail));
    }
    std::fflush(stdout);
}

bool BenchRunner::writeJson() const
{
    QJsonObject root;
    root.insert(QStringLiteral("date"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    root.insert(QStringLiteral("machine"),
                QJsonObject{{QStringLiteral("cpus"), QThread::idealThreadCount()},
                            {QStringLiteral("kernel"), QSysInfo::kernelVersion()},
                            {QStringLiteral("pinned_cpu"), cpu}});
    root.insert(QStringLiteral("settings"),
                QJsonObject{{QStringLiteral("runs"), options.runs},
                            {QStringLiteral("budget_s"), options.budgetSeconds},
                            {QStringLiteral("seed"), qint64(options.seed)},
                            {QStringLiteral("window"), QStringLiteral("600x800")}});

    QJsonArray cellArray;
    for (const Cell& cell : cells) {
        QJsonObject c{{QStringLiteral("widget"), cell.widget},
                      {QStringLiteral("n"), cell.count},
                      {QStringLiteral("status"), statusName(cell.status)}};
        if (!cell.detail.isEmpty())
            c.insert(QStringLiteral("detail"), cell.detail);
        QJsonArray runs;
        for (const Run& run : cell.runs) {
            QJsonObject r{{QStringLiteral("status"), statusName(run.status)},
                          {QStringLiteral("wall_s"), run.wallSeconds}};
            for (auto it = run.values.cbegin(); it != run.values.cend(); ++it)
                r.insert(it.key(), it.value());
            runs.append(r);
        }
        c.insert(QStringLiteral("runs"), runs);
        QJsonObject summary;
        for (const Metric& m : Metrics) {
            const Summary s = summarise(cell, QString::fromLatin1(m.key));
            if (s.samples > 0)
                summary.insert(QString::fromLatin1(m.key),
                               QJsonObject{{QStringLiteral("min"), s.min},
                                           {QStringLiteral("median"), s.median},
                                           {QStringLiteral("samples"), s.samples}});
        }
        c.insert(QStringLiteral("summary"), summary);
        cellArray.append(c);
    }
    root.insert(QStringLiteral("cells"), cellArray);

    QJsonArray ratios;
    const QString lead = QStringLiteral("lumbubble");
    for (int count : options.counts) {
        const Cell* leadCell = findCell(lead, count);
        if (!leadCell)
            continue;
        for (const QString& peer : options.widgets) {
            const Cell* peerCell = peer == lead ? nullptr : findCell(peer, count);
            if (!peerCell)
                continue;
            QJsonObject r{{QStringLiteral("n"), count}, {QStringLiteral("peer"), peer}};
            for (const Metric& m : Metrics) {
                const Summary l = summarise(*leadCell, QString::fromLatin1(m.key));
                const Summary p = summarise(*peerCell, QString::fromLatin1(m.key));
                if (l.samples > 0 && p.samples > 0 && p.median > 0)
                    r.insert(QString::fromLatin1(m.key), l.median / p.median);
            }
            ratios.append(r);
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

int BenchRunner::run()
{
    QList<int> counts = options.counts;
    std::sort(counts.begin(), counts.end());
    for (int count : counts) {
        for (const QString& widget : options.widgets) {
            Cell cell;
            cell.widget = widget;
            cell.count = count;
            const Cell* smaller = nullptr;
            for (const Cell& done : cells) {
                if (done.widget == widget && done.status == Status::Timeout)
                    smaller = &done;
            }
            if (smaller && options.skipAfterTimeout) {
                cell.status = Status::Skipped;
                cell.detail = QStringLiteral("N=%1 already exceeded the budget").arg(smaller->count);
                std::fprintf(stderr, "%-11s N=%-7d skipped: %s\n", qPrintable(widget), count, qPrintable(cell.detail));
            } else {
                runCell(cell);
            }
            cells.append(cell);
        }
    }

    printTable();
    bool ok = true;
    if (!options.jsonPath.isEmpty())
        ok = writeJson();
    for (const Cell& cell : cells) {
        if (cell.status == Status::Failed)
            ok = false;
    }
    return ok ? 0 : 1;
}
