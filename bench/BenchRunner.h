#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// Runs every cell (widget x conversation size) several times, each run in a
// fresh process of this same program, then prints the table and writes the
// JSON file.
class BenchRunner {
public:
    struct Options {
        QString program;             // this executable, re-run with --cell
        QList<int> counts;
        QStringList widgets;
        int runs = 3;
        double budgetSeconds = 120;  // per run of a cell
        quint32 seed = 0;
        QString jsonPath;            // empty: no JSON file
        bool skipAfterTimeout = true;
        int scrollFrames = 50;
        int photoMessages = 1000;    // of the photo conversation; 0: none
        int photoFiles = 1000;       // distinct files of its second variant
    };

    explicit BenchRunner(const Options& options);

    // Returns the process exit code: 0 unless a cell crashed or failed
    // (timeouts are results, not failures).
    int run();

private:
    enum class Status { Ok, Timeout, Failed, Skipped };

    struct Run {
        Status status = Status::Failed;
        QMap<QString, double> values;
        double wallSeconds = 0;
        QString detail;
    };

    struct Cell {
        QString widget;
        int count = 0;
        int photoFiles = 0;          // 0: the chat conversation
        Status status = Status::Skipped;
        QVector<Run> runs;
        QString detail;
    };

    struct Summary {
        int samples = 0;
        double min = 0;
        double median = 0;
    };

    // A row of a table: one conversation size, or one photo variant.
    struct Row {
        int count = 0;
        int photoFiles = 0;
    };

    Run runOnce(const Cell& cell) const;
    void runCell(Cell& cell) const;
    void runOrSkip(Cell& cell) const;
    static Summary summarise(const Cell& cell, const QString& key);
    QString cellText(const Cell& cell, const QString& key, int precision) const;
    const Cell* findCell(const QString& widget, const Row& row) const;
    QVector<Row> rows(bool photos) const;
    static QString rowLabel(const Row& row);
    static QStringList checkNotes(const Cell& cell);
    void printTable() const;
    bool writeJson() const;
    static QString statusName(Status status);

    const Options options;
    int cpu = -1;
    QVector<Cell> cells;
};
