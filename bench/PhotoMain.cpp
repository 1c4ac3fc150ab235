// lumbubble-photos: the memory a conversation of photos costs. Loads
// --messages messages, each a short caption and one picture (by default a
// 640 x 426 JPEG; one file for all of them, or a file of its own each), into
// a 600 x 800 view, then scrolls once from the top to the bottom, a page at a
// time with a paint per page. Prints the growth of the resident memory after
// the load and after the scroll (after malloc_trim), the peak, the times
// taken and the longest page, which is how long the GUI thread was blocked.
//
// lumbubble-photos [--messages 1000] [--files one|many] [--background on|off]
//                  [--size 640x426] [--format JPG|PNG] [--settle-ms 3000]

#include "BenchProcess.h"

#include "LumBubbleBrowserView.h"
#include "LumBubbleInfo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int ViewWidth = 600;
constexpr int ViewHeight = 800;
constexpr int PhotoQuality = 85;
constexpr int DefaultMessages = 1000;
constexpr double BytesPerMiB = 1024.0 * 1024.0;
// Background decodes still running after the scroll are given this long to
// arrive (--settle-ms) before the memory is measured.
constexpr int DefaultSettleMs = 3000;
constexpr int SettlePollMs = 20;

// A photo-like picture: smooth gradients with fine texture, different for
// every seed, so that files do not compress to nothing.
QImage photo(const QSize& size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 noise = 2166136261u ^ quint32(seed);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28);
            row[x] = qRgb((x + seed * 37) % 256, (y * 2 + seed * 11) % 256, ((x + y) / 3 + grain * 4) % 256);
        }
    }
    return image;
}

qint64 peakResidentBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof(line), status)) {
        if (std::sscanf(line, "VmHWM: %lld", &kib) == 1)
            break;
    }
    std::fclose(status);
    return kib < 0 ? -1 : qint64(kib) * 1024;
}

qint64 settledResident()
{
    benchprocess::releaseFreeHeap();
    return benchprocess::residentBytes();
}

void settle(int settleMs)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < settleMs) {
        QApplication::processEvents(QEventLoop::AllEvents, SettlePollMs);
        QThread::msleep(SettlePollMs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchprocess::preferOffscreenPlatform();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption messagesOption(QStringLiteral("messages"), QStringLiteral("messages"), QStringLiteral("n"),
                                      QString::number(DefaultMessages));
    QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("one or many"), QStringLiteral("files"),
                                   QStringLiteral("one"));
    QCommandLineOption backgroundOption(QStringLiteral("background"), QStringLiteral("on or off"),
                                        QStringLiteral("mode"), QStringLiteral("off"));
    QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("picture size"), QStringLiteral("WxH"),
                                  QStringLiteral("640x426"));
    QCommandLineOption formatOption(QStringLiteral("format"), QStringLiteral("JPG or PNG"), QStringLiteral("format"),
                                    QStringLiteral("JPG"));
    QCommandLineOption settleOption(QStringLiteral("settle-ms"), QStringLiteral("wait after the scroll"),
                                    QStringLiteral("ms"), QString::number(DefaultSettleMs));
    parser.addOptions({messagesOption, filesOption, backgroundOption, sizeOption, formatOption, settleOption});
    parser.addHelpOption();
    parser.process(app);
    const int messages = parser.value(messagesOption).toInt();
    const bool manyFiles = parser.value(filesOption) == QStringLiteral("many");
    const bool background = parser.value(backgroundOption) == QStringLiteral("on");
    const QStringList sides = parser.value(sizeOption).split(QLatin1Char('x'));
    const QSize size(sides.value(0).toInt(), sides.value(1).toInt());
    const QByteArray format = parser.value(formatOption).toLatin1();
    if (size.isEmpty()) {
        std::fprintf(stderr, "bad --size\n");
        return 1;
    }

    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < (manyFiles ? messages : 1); ++i) {
        const QString path = dir.filePath(QStringLiteral("photo-%1.%2").arg(i).arg(QString::fromLatin1(format).toLower()));
        if (!photo(size, i).save(path, format.constData(), PhotoQuality)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        files.append(path);
    }

    LumBubbleBrowserView view;
#ifndef LUMBUBBLE_PHOTOS_WITHOUT_BACKGROUND
    view.setBackgroundImageDecoding(background);
#else
    if (background) {
        std::fprintf(stderr, "this library has no background decoding\n");
        return 1;
    }
#endif
    view.resize(ViewWidth, ViewHeight);
    view.show();
    QApplication::processEvents();
    const qint64 before = settledResident();

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < messages; ++i) {
        LumBubbleInfo info;
        info.isSelf = i % 3 == 0;
        info.userId = quint64(i % 3 + 1);
        info.name = QStringLiteral("Sender %1").arg(i % 3);
        view.beginMessage(&info);
        view.insertTextBlock(QStringLiteral("Photo %1 from the trip").arg(i), false);
        view.insertImageBlock(files.at(manyFiles ? i : 0));
        view.endMessage(QStringLiteral("12:%1").arg(i % 60, 2, 10, QLatin1Char('0')), true);
    }
    QApplication::processEvents();
    view.viewport()->repaint();
    const qint64 loadMs = timer.elapsed();
    const qint64 loaded = settledResident();

    timer.restart();
    QScrollBar* bar = view.verticalScrollBar();
    int pages = 0;
    qint64 longestPageMs = 0;
    QElapsedTimer page;
    for (int value = 0;; value += bar->pageStep()) {
        page.start();
        bar->setValue(value);
        view.viewport()->repaint();
        QApplication::processEvents();
        longestPageMs = std::max(longestPageMs, page.elapsed());
        ++pages;
        if (value >= bar->maximum())
            break;
    }
    const qint64 scrollMs = timer.elapsed();
    settle(parser.value(settleOption).toInt());
    const qint64 scrolled = settledResident();

    std::printf("messages %d of %dx%d %s, %s, background %s\n", messages, size.width(), size.height(),
                format.constData(), manyFiles ? "one file each" : "one file for all", background ? "on" : "off");
    std::printf("load %lld ms, scroll %d pages %lld ms, longest page %lld ms\n", static_cast<long long>(loadMs), pages,
                static_cast<long long>(scrollMs), static_cast<long long>(longestPageMs));
    std::printf("resident growth: after load %.1f MiB, after scroll %.1f MiB; peak resident %.1f MiB\n",
                (loaded - before) / BytesPerMiB, (scrolled - before) / BytesPerMiB, peakResidentBytes() / BytesPerMiB);
    return 0;
}
