/*
 * Reads existence, size and modification time in one system call, and compares stamps field by
 * field. What that call does not find is tried once more as a Qt resource. recent() puts a table
 * in front of of(): the first stamp remembered starts one timer, and when it fires forgetRecent()
 * empties the whole table. The counter, the interval and the table belong to the whole process and
 * have no lock.
 */
#include "LumBubbleFileStamp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QFile>
#include <sys/stat.h>
#endif

namespace {
// A chat has few senders; past this many paths the remembered stamps start
// afresh.
constexpr int RecentPathLimit = 256;

quint64 taken = 0;
int interval = 0;

struct Recent {
    QHash<QString, LumBubbleFileStamp> stamps;
    // True while a timer is due, so that many new paths start one timer and not one each.
    bool forgetting = false;
};

Recent& recentStamps()
{
    static Recent recent;
    return recent;
}

#ifdef Q_OS_WIN
// FILETIME counts 100-nanosecond intervals.
constexpr qint64 FileTimeTicksPerSecond = 10000000;
constexpr qint64 NanosecondsPerFileTimeTick = 100;
#endif
} // namespace

LumBubbleFileStamp LumBubbleFileStamp::of(const QString& path)
{
    LumBubbleFileStamp stamp;
    if (path.isEmpty())
        return stamp;
    // Counted before the lookup, so missing files count too; an empty path does not.
    ++taken;
#ifdef Q_OS_WIN
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW(reinterpret_cast<const wchar_t*>(path.utf16()), GetFileExInfoStandard, &data)) {
        stamp.present = true;
        stamp.size = (qint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        const qint64 ticks = (qint64(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
        stamp.modifiedSeconds = ticks / FileTimeTicksPerSecond;
        // The remainder is taken before the multiplication: 25000003 ticks give 2 seconds and
        // 5000003 ticks, which are 500000300 nanoseconds.
        stamp.modifiedNanoseconds = ticks % FileTimeTicksPerSecond * NanosecondsPerFileTimeTick;
        return stamp;
    }
#else
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        stamp.present = true;
        stamp.size = qint64(info.st_size);
#ifdef Q_OS_DARWIN
        stamp.modifiedSeconds = qint64(info.st_mtimespec.tv_sec);
        stamp.modifiedNanoseconds = qint64(info.st_mtimespec.tv_nsec);
#else
        stamp.modifiedSeconds = qint64(info.st_mtim.tv_sec);
        stamp.modifiedNanoseconds = qint64(info.st_mtim.tv_nsec);
#endif
        return stamp;
    }
#endif
    // Not a file of the file system; perhaps a Qt resource.
    const QFileInfo resource(path);
    // The modification time stays 0 here, so two stamps of one resource differ only if its size
    // does.
    if (resource.exists()) {
        stamp.present = true;
        stamp.size = resource.size();
    }
    return stamp;
}

bool LumBubbleFileStamp::operator==(const LumBubbleFileStamp& other) const
{
    return present == other.present && size == other.size && modifiedSeconds == other.modifiedSeconds
           && modifiedNanoseconds == other.modifiedNanoseconds;
}

LumBubbleFileStamp LumBubbleFileStamp::recent(const QString& path)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || interval <= 0)
        return of(path);
    Recent& recent = recentStamps();
    const auto found = recent.stamps.constFind(path);
    if (found != recent.stamps.constEnd())
        return *found;
    const LumBubbleFileStamp stamp = of(path);
    // `forgetting` is left as it is: a timer already running will also empty what is inserted from
    // here on.
    if (recent.stamps.size() >= RecentPathLimit)
        recent.stamps.clear();
    recent.stamps.insert(path, stamp);
    if (!recent.forgetting) {
        recent.forgetting = true;
        // With the application as context, the timer does not fire once the application is
        // destroyed.
        QTimer::singleShot(interval, application, &LumBubbleFileStamp::forgetRecent);
    }
    return stamp;
}

void LumBubbleFileStamp::forgetRecent()
{
    Recent& recent = recentStamps();
    recent.stamps.clear();
    recent.forgetting = false;
}

int LumBubbleFileStamp::recheckInterval()
{
    return interval;
}

void LumBubbleFileStamp::setRecheckInterval(int milliseconds)
{
    interval = qMax(0, milliseconds);
    // What was remembered under another interval is asked about again.
    forgetRecent();
}

quint64 LumBubbleFileStamp::takenCount()
{
    return taken;
}
