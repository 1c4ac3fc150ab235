#pragma once

#include <QString>
#include <QStringList>

// One measurement of one widget at one conversation size, run in a process
// of its own. Results go to standard output as lines "result KEY VALUE", each
// written as soon as it is known, so that a cell stopped at its time budget
// still reports what it finished.
class BenchCell {
public:
    struct Options {
        QString widget;    // one of widgetNames()
        int count = 0;     // messages
        quint32 seed = 0;  // of the conversation
        int cpu = -1;      // pin to this CPU when >= 0
        int scrollFrames = 50;
        // 0: the chat conversation. Otherwise the photo conversation: every
        // message shows a photo, taken round-robin from this many files.
        int photoFiles = 0;
    };

    static QStringList widgetNames();
    static bool knowsWidget(const QString& widget);

    explicit BenchCell(const Options& options);

    // Needs a QApplication. Returns the process exit code.
    int run();

private:
    const Options options;
};
