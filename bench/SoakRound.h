#pragma once

#include <QElapsedTimer>
#include <QVector>

class BenchAssets;
class LumBubbleBrowserView;

// One round of the soak: fill the view with a mixed history, scroll through
// it page by page, select everything with a mouse drag, copy the selection
// and check it, clear the view.
class SoakRound {
public:
    struct Result {
        bool finished = false;   // false: the time budget ran out first
        double appendSeconds = 0;
        double scrollSeconds = 0;
        double selectSeconds = 0;
        double copySeconds = 0;
        double clearSeconds = 0;
        int pages = 0;
        int contentHeight = 0;   // of the history widget before clearing
        int expected = 0;        // messages whose marker a copy must hold
        int found = 0;
        QVector<int> missing;    // the first few markers not found
        int copiedCharacters = 0;
        qint64 residentAfterClear = -1;
        qint64 residentAfterTrim = -1; // with trimHeap only
    };

    // The budget counts from `clock`'s start; 0 means none. With trimHeap the
    // allocator returns its free memory to the system after each clear, and
    // the round measures the resident memory once more.
    SoakRound(LumBubbleBrowserView* view, const BenchAssets& assets, const QElapsedTimer& clock,
              double budgetSeconds, bool trimHeap);

    Result run(int messages, quint32 seed);

private:
    bool overBudget() const;
    // Returns the markers of the message bubbles it appended.
    bool append(int messages, quint32 seed, QVector<int>& markers);
    bool scrollThrough(Result& result);
    void selectAllByDrag();
    void check(const QString& copied, const QVector<int>& markers, Result& result) const;

    LumBubbleBrowserView* view;
    const BenchAssets& assets;
    const QElapsedTimer& clock;
    const double budgetSeconds;
    const bool trimHeap;
};
