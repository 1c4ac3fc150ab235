/*
 * Reads and adjusts the state of the calling process for the benchmarks: memory from /proc and the
 * allocator, CPU affinity, the Qt platform and a shared command line. The queries report -1 for
 * what they cannot find out, so a caller can tell that from a real figure.
 */
#include "BenchProcess.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 BytesPerKiB = 1024;

// One "Key:   123456 kB" line of /proc/self/status, in bytes.
qint64 statusBytes(const char* format)
{
    // /proc files report a size of 0, so read them with stdio, not QFile.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    qint64 kib = -1;
    char line[256];
    while (std::fgets(line, sizeof(line), status)) {
        long long value = 0;
        // sscanf returns 1 when the key matched and a number followed; the blank in the format
        // also matches the tab after the colon.
        if (std::sscanf(line, format, &value) == 1) {
            kib = value;
            break;
        }
    }
    std::fclose(status);
    return kib < 0 ? -1 : kib * BytesPerKiB;
}

} // namespace

namespace benchprocess {

qint64 residentBytes()
{
    return statusBytes("VmRSS: %lld");
}

qint64 peakResidentBytes()
{
    return statusBytes("VmHWM: %lld");
}

void releaseFreeHeap()
{
    malloc_trim(0);
}

HeapUse heapInUse()
{
    releaseFreeHeap();
    HeapUse use;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // With an older glibc this part is left out and both figures keep their -1.
    const struct mallinfo2 info = mallinfo2();
    use.allocated = qint64(info.uordblks);
    use.mapped = qint64(info.hblkhd);
#endif
    return use;
}

int lastAllowedCpu()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return -1;
    // Searches downwards, so an allowed set of 0, 2 and 5 gives 5.
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (CPU_ISSET(cpu, &set))
            return cpu;
    }
    return -1;
}

bool pinToCpu(int cpu)
{
    // Keeps the -1 of lastAllowedCpu() and numbers beyond the set's size away from CPU_SET.
    if (cpu < 0 || cpu >= CPU_SETSIZE)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof(set), &set) == 0;
}

void preferOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace benchprocess

benchprocess::SizesAndOps benchprocess::parseSizesAndOps(const QCoreApplication& app, int defaultOps)
{
    QCommandLineParser parser;
    QCommandLineOption sizesOption(QStringLiteral("sizes"), QStringLiteral("history sizes"), QStringLiteral("list"),
                                   QStringLiteral("1000,100000"));
    QCommandLineOption opsOption(QStringLiteral("ops"), QStringLiteral("calls timed per row"), QStringLiteral("n"),
                                 QString::number(defaultOps));
    parser.addOptions({sizesOption, opsOption});
    parser.addHelpOption();
    parser.process(app);
    SizesAndOps parsed;
    // toInt gives 0 for text that is no number, so "x,0,500" becomes 1, 1 and 500.
    for (const QString& s : parser.value(sizesOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
        parsed.sizes.push_back(std::max(1, s.toInt()));
    parsed.ops = std::max(1, parser.value(opsOption).toInt());
    return parsed;
}
