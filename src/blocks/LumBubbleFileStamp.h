#pragma once
// What tells one state of a file on disk from another: whether it exists, its
// size and its modification time. Pictures read from files are kept while
// the stamp of their file stays the same. Taken without building date
// objects, since painting may take one per shown avatar.

#include <QString>
#include <QtGlobal>

class LumBubbleFileStamp {
public:
    // The stamp of the file at `path` now; a path that names nothing gives
    // the stamp of a missing file. Qt resources count as existing and never
    // changing.
    static LumBubbleFileStamp of(const QString& path);
    // The same, but with a recheck interval set, a stamp taken less than that
    // long ago is given again instead of asking the file system: painting
    // asks for every shown avatar, many times a second. A file that changes
    // is seen by the first call after the stamps it had were forgotten, at
    // most an interval after they were taken. Stamps are forgotten from the
    // event loop, so without a running loop they are kept until
    // forgetRecent(); without an application there is none to remember them,
    // and each call asks anew, as it does with no interval (the default).
    static LumBubbleFileStamp recent(const QString& path);
    static void forgetRecent();
    // Milliseconds; 0 (or less) asks at every call.
    static int recheckInterval();
    static void setRecheckInterval(int milliseconds);
    // How many stamps were taken from the file system so far (for tests that
    // count them).
    static quint64 takenCount();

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
