// A minimal host: one browser view with a message and a system information
// box. It prints what the library made of the host's services and fails when
// the content did not grow or the library did not use those services.
//
//   QT_QPA_PLATFORM=offscreen lumbubble-consumer

#include <LumBubbleBrowserView.h>
#include <LumBubbleHistoryWidget.h>
#include <LumBubbleVersion.h>

// The host's own services, asked directly to compare with what the view shows.
#include <LumUiBase.h>
#include <MultiLang.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMenu>

#include <cstdio>

namespace {
// Small enough that one message already makes the content taller than the
// viewport, so the content height has to grow.
constexpr int ViewWidth = 360;
constexpr int ViewHeight = 40;

int fail(const char* what)
{
    std::fprintf(stderr, "lumbubble-consumer: %s\n", what);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::printf("lumbubble %s\n", LUMBUBBLE_VERSION_STR);

    LumBubbleBrowserView view;
    view.resize(ViewWidth, ViewHeight);
    view.show();
    QApplication::processEvents();
    const int initialHeight = view.getContentHeight();

    LumBubbleInfo sender;
    sender.name = QStringLiteral("Ada");
    sender.userId = 7;
    view.beginMessage(&sender);
    view.insertTextBlock(QStringLiteral("Hello from an installed lumbubble.\nSecond line."), false);
    view.insertLinkBlock(QStringLiteral("https://example.org"), QString(), false);
    view.endMessage(QStringLiteral("10:42"), true);
    QApplication::processEvents();
    const int messageHeight = view.getContentHeight();

    view.beginSystemInfo(SeverityLevel::Info);
    view.insertTextBlock(QStringLiteral("The package was found. "), true);
    view.insertLinkBlock(QStringLiteral("Details"), QStringLiteral("details"), true);
    view.endSystemInfo(true);
    QApplication::processEvents();
    const int systemInfoHeight = view.getContentHeight();
    std::printf("content-height %d -> %d -> %d\n", initialHeight, messageHeight, systemInfoHeight);

    // What the library took from the style and language services.
    LumBubbleHistoryWidget bare;
    const int emptyHeight = bare.resizeHistory(QSize(ViewWidth, 0));
    const QMenu* menu = bare.findChild<QMenu*>();
    const QString copyText = menu && !menu->actions().isEmpty() ? menu->actions().first()->text() : QString();
    const QColor background = view.grab().toImage().pixelColor(1, 1);
    std::printf("empty-history-height %d\n", emptyHeight);
    std::printf("copy-action %s\n", copyText.toUtf8().constData());
    std::printf("background %s\n", background.name().toUtf8().constData());

    if (messageHeight <= initialHeight)
        return fail("the message did not make the content taller");
    if (systemInfoHeight <= messageHeight)
        return fail("the system information did not make the content taller");
    if (emptyHeight != getStyleInt("msg_bubble_top_height") + getStyleInt("msg_bubble_bottom_height"))
        return fail("an empty history is not as tall as the style's top and bottom bands");
    if (copyText != QString::fromUtf8(Utilities::MultiLang::get(0)->trans("Copy")))
        return fail("the context menu does not show the translated \"Copy\"");
    return 0;
}
