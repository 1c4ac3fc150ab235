#pragma once
// What tells one state of a file on disk from another: whether it exists, its
// size and its modification time. Pictures read from files are kept while
// the stamp of their file stays the same. Taken without building date
// objects, since painting takes one per shown avatar.

#include <QString>
#include <QtGlobal>

class LumBubbleFileStamp {
public:
    // The stamp of the file at `path` now; a path that names nothing gives
    // the stamp of a missing file. Qt resources count as existing and never
    // changing.
    static LumBubbleFileStamp of(const QString& path);

    bool exists() const { return present; }
    bool operator==(const LumBubbleFileStamp& other) const;
    bool operator!=(const LumBubbleFileStamp& other) const { return !(*this == other); }

private:
    bool present = false;
    qint64 size = 0;
    // Seconds and nanoseconds, in whatever epoch the platform reports.
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
};
