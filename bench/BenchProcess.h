#pragma once

#include <QString>

#include <vector>

class QCoreApplication;

// What a benchmark needs to know about, and do to, its own process.
namespace benchprocess {

// VmRSS from /proc/self/status, in bytes; -1 when it cannot be read.
qint64 residentBytes();
// VmHWM, the highest VmRSS so far, likewise.
qint64 peakResidentBytes();

// Returns the allocator's free memory to the system (glibc's malloc_trim), so
// that the resident memory comes close to what is in use.
void releaseFreeHeap();

// What the allocator (glibc's mallinfo2) has handed out, taken after it
// returned its free memory to the system: bytes in chunks of its heaps
// (uordblks) and in chunks it mapped on their own (hblkhd; large blocks).
// -1 each when unknown.
struct HeapUse {
    qint64 allocated = -1;
    qint64 mapped = -1;
};
HeapUse heapInUse();

// The highest-numbered CPU this process may run on, or -1 when unknown.
int lastAllowedCpu();

// Pins the calling process to one CPU; false when the system refused.
bool pinToCpu(int cpu);

// Sets QT_QPA_PLATFORM to offscreen unless the caller chose a platform.
void preferOffscreenPlatform();

// The command line of a benchmark that times calls on histories of several
// sizes: --sizes (a comma-separated list, 1,000 and 100,000 by default) and
// --ops (calls timed per row). Exits with the usage for --help.
struct SizesAndOps {
    std::vector<int> sizes;
    int ops = 0;
};
SizesAndOps parseSizesAndOps(const QCoreApplication& app, int defaultOps);

} // namespace benchprocess
