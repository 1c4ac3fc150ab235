// libFuzzer entry points: one offscreen QApplication and one set of image
// files for the whole run, then every input is run as a program on a fresh
// LumBubbleBrowserView (see FuzzProgram.h). A broken invariant traps, so the
// fuzzer records the input like any crash.

#include "FuzzImageSet.h"
#include "FuzzProgram.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
QApplication* application = nullptr;
QTemporaryDir* imageDirectory = nullptr;
FuzzImageSet* images = nullptr;
FuzzProgram* program = nullptr;

void removeImages()
{
    // Only the files; the objects stay reachable and die with the process.
    if (imageDirectory)
        QDir(imageDirectory->path()).removeRecursively();
}

void reportAndTrap(const QString& what)
{
    std::fprintf(stderr, "lumbubble_fuzz: invariant broken: %s\n", what.toLocal8Bit().constData());
    std::fflush(stderr);
    __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's warnings about absurd sizes are expected here and only slow the run.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    application = new QApplication(*argc, *argv);
    imageDirectory = new QTemporaryDir;
    imageDirectory->setAutoRemove(false);
    std::atexit(removeImages);
    images = new FuzzImageSet(imageDirectory->path());
    program = new FuzzProgram(*images, reportAndTrap);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    program->run(data, size);
    return 0;
}
