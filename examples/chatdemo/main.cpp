// A chat window that shows what lumbubble looks like inside a host.
//
//   lumbubble-chatdemo [--builtin-theme light|dark] [--theme FILE.json] [--find TEXT]
//                      [--keyboard-focus] [--screenshot FILE.png]
//
// --builtin-theme starts in one of the reference host's built-in themes
// (light by default; the header's menu and Ctrl+Shift+D switch while the
// window is open); --theme loads style values over it; --find opens the find
// bar with TEXT (Ctrl+F does while the window is open); --keyboard-focus puts
// the keyboard's focus on a link of a message, as Tab and the arrows would;
// --screenshot renders
// the window into a PNG file and exits.

#include "ChatWindow.h"
#include "DemoAssets.h"
#include "LumHostStyle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>

#include <cstdio>

namespace {

constexpr int WindowWidth = 720;
constexpr int WindowHeight = 860;

void fail(const QString& message)
{
    std::fprintf(stderr, "lumbubble-chatdemo: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumbubble-chatdemo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A chat window built on the lumbubble history view."));
    parser.addHelpOption();
    const QCommandLineOption themeOption(QStringLiteral("theme"),
                                         QStringLiteral("Load style values from a JSON theme file."),
                                         QStringLiteral("FILE.json"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Render the window into a PNG file and exit."),
                                              QStringLiteral("FILE.png"));
    const QCommandLineOption builtinOption(QStringLiteral("builtin-theme"),
                                           QStringLiteral("Start in a built-in theme: light (the default) or dark."),
                                           QStringLiteral("NAME"), QStringLiteral("light"));
    const QCommandLineOption findOption(QStringLiteral("find"), QStringLiteral("Open the find bar with TEXT."),
                                        QStringLiteral("TEXT"));
    const QCommandLineOption keyboardOption(QStringLiteral("keyboard-focus"),
                                            QStringLiteral("Put the keyboard's focus on a link of a message."));
    parser.addOption(keyboardOption);
    parser.addOption(builtinOption);
    parser.addOption(findOption);
    parser.addOption(themeOption);
    parser.addOption(screenshotOption);
    parser.process(app);

    // The library reads its style once, when the first entry is built: the
    // theme has to be in place before the window exists.
    const QString builtin = parser.value(builtinOption);
    if (builtin != QLatin1String("light") && !lumhost::loadBuiltinTheme(builtin)) {
        fail(QStringLiteral("no built-in theme \"%1\": light or dark").arg(builtin));
        return 1;
    }
    if (parser.isSet(themeOption)) {
        QString error;
        if (!lumhost::loadStyleTheme(parser.value(themeOption), &error)) {
            fail(error);
            return 1;
        }
    }

    DemoAssets assets;
    if (!assets.isValid()) {
        fail(assets.errorString());
        return 1;
    }

    ChatWindow window(assets, builtin == QLatin1String("dark"),
                      parser.isSet(themeOption) ? parser.value(themeOption) : QString());
    window.resize(WindowWidth, WindowHeight);
    window.show();
    window.settleAtBottom();
    if (parser.isSet(findOption))
        window.find(parser.value(findOption));
    if (parser.isSet(keyboardOption))
        window.showKeyboardFocus();

    if (parser.isSet(screenshotOption)) {
        const QString path = parser.value(screenshotOption);
        if (!window.grab().save(path, "PNG")) {
            fail(QStringLiteral("cannot write the screenshot %1").arg(path));
            return 1;
        }
        return 0;
    }
    return app.exec();
}
