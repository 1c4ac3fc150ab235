#include "LumBubbleImageFile.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

LumBubbleImageFile::LumBubbleImageFile(const QString& path)
    : QFile(path)
    , path(path)
{
}

bool LumBubbleImageFile::openRegular()
{
    // Asked before anything is opened: opening a named pipe is what blocks.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
#ifdef Q_OS_UNIX
    // Qt resources are no files of the file system, and never pipes.
    if (!path.startsWith(QLatin1Char(':'))) {
        // The path may name something else by now: the handle is opened
        // without waiting and asked again, so the test and the reading
        // concern the same file.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info;
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return false;
        }
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags != -1)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        if (!QFile::open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return false;
        }
        return true;
    }
#endif
    return QFile::open(QIODevice::ReadOnly);
}

QString LumBubbleImageFile::fileName() const
{
    return path;
}
