// A small host for checking the history with a real AT-SPI client: one
// browser view showing the conversation of a JSON file (conversation.json
// beside this file describes the format), every link click written to a file.
//
//   lumbubble-atspi-host --conversation FILE.json --clicks FILE|- [--ready FILE]
//                        [--quit-on-stdin-eof]
//
// --ready names a file written once the window is shown on screen;
// --quit-on-stdin-eof ends the program normally (so leak checks and exit
// codes count) when its standard input is closed.

#include "AtspiHostControl.h"
#include "AtspiHostView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Away from the screen's corner, so that screen coordinates differ from the
// window's own.
constexpr int WindowX = 60;
constexpr int WindowY = 40;
// Tall enough that every entry of the conversation is on screen at once.
constexpr int WindowWidth = 520;
constexpr int WindowHeight = 900;
// How often the window is checked for being exposed before --ready is written.
constexpr int ExposedPollMs = 20;
// What is read of standard input at a time; its content does not matter.
constexpr std::size_t InputChunk = 256;

int fail(const QString& message)
{
    std::fprintf(stderr, "lumbubble-atspi-host: %s\n", qPrintable(message));
    return 1;
}

SeverityLevel severityOf(const QString& name)
{
    if (name == QLatin1String("error"))
        return SeverityLevel::Error;
    if (name == QLatin1String("warning"))
        return SeverityLevel::Warning;
    return SeverityLevel::Info;
}

LumBubbleInfo senderOf(const QJsonObject& entry)
{
    LumBubbleInfo info;
    info.name = entry.value(QStringLiteral("sender")).toString();
    info.isSelf = entry.value(QStringLiteral("self")).toBool();
    info.userId = quint64(entry.value(QStringLiteral("userId")).toDouble());
    return info;
}

void insertBlocks(LumBubbleBrowserView& view, const QJsonArray& blocks, bool toSystemInfo)
{
    for (const QJsonValue& value : blocks) {
        const QJsonObject block = value.toObject();
        if (block.contains(QStringLiteral("link")))
            view.insertLinkBlock(block.value(QStringLiteral("link")).toString(),
                                 block.value(QStringLiteral("key")).toString(), toSystemInfo);
        else
            view.insertTextBlock(block.value(QStringLiteral("text")).toString(), toSystemInfo);
    }
}

// Builds every entry; false names the first entry of an unknown kind.
bool build(AtspiHostView& view, const QJsonArray& entries, std::vector<std::unique_ptr<AtspiHostControl>>& controls,
           QString* error)
{
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QString kind = entry.value(QStringLiteral("kind")).toString();
        const QString text = entry.value(QStringLiteral("text")).toString();
        const QString time = entry.value(QStringLiteral("time")).toString();
        const QJsonArray blocks = entry.value(QStringLiteral("blocks")).toArray();
        if (kind == QLatin1String("message")) {
            LumBubbleInfo info = senderOf(entry);
            view.beginMessage(&info);
            insertBlocks(view, blocks, false);
            view.endMessage(time, true);
        } else if (kind == QLatin1String("systemInfo")) {
            view.beginSystemInfo(severityOf(entry.value(QStringLiteral("severity")).toString()));
            insertBlocks(view, blocks, true);
            view.endSystemInfo(true);
        } else if (kind == QLatin1String("event")) {
            view.insertEventMsg(text, true);
        } else if (kind == QLatin1String("hint")) {
            view.insertHintMsg(text, true);
        } else if (kind == QLatin1String("control")) {
            controls.push_back(std::make_unique<AtspiHostControl>(entry.value(QStringLiteral("button")).toString()));
            view.insertControlMsg(controls.back().get(), senderOf(entry), time, true);
        } else {
            *error = QStringLiteral("unknown entry kind \"%1\"").arg(kind);
            return false;
        }
    }
    return true;
}

bool writeReady(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(qint64(QCoreApplication::applicationPid())) + '\n');
    return file.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumbubble-atspi-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a conversation for an AT-SPI client."));
    parser.addHelpOption();
    const QCommandLineOption conversationOption(QStringLiteral("conversation"),
                                                QStringLiteral("The conversation to show."),
                                                QStringLiteral("FILE.json"));
    const QCommandLineOption clicksOption(QStringLiteral("clicks"),
                                          QStringLiteral("Where link clicks are written (- for standard output)."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption readyOption(QStringLiteral("ready"),
                                         QStringLiteral("Written once the window is on screen."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption quitOption(QStringLiteral("quit-on-stdin-eof"),
                                        QStringLiteral("Quit when standard input is closed."));
    parser.addOptions({conversationOption, clicksOption, readyOption, quitOption});
    parser.process(app);
    if (!parser.isSet(conversationOption) || !parser.isSet(clicksOption))
        return fail(QStringLiteral("--conversation and --clicks are needed"));

    QFile file(parser.value(conversationOption));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(file.fileName()));
    QJsonParseError parseError;
    const QJsonDocument conversation = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!conversation.isObject())
        return fail(QStringLiteral("%1: %2").arg(file.fileName(), parseError.errorString()));

    // Before the view: a control must outlive the entry that shows it.
    std::vector<std::unique_ptr<AtspiHostControl>> controls;
    // A main window, as a host has one: a frame to a client, the view inside.
    QMainWindow window;
    window.setWindowTitle(conversation.object().value(QStringLiteral("window")).toString());
    auto* view = new AtspiHostView(parser.value(clicksOption));
    window.setCentralWidget(view);
    if (!view->clickFileOpen())
        return fail(QStringLiteral("cannot write %1").arg(parser.value(clicksOption)));
    view->setAccessibleName(conversation.object().value(QStringLiteral("view")).toString());
    window.setGeometry(WindowX, WindowY, WindowWidth, WindowHeight);

    QString error;
    if (!build(*view, conversation.object().value(QStringLiteral("entries")).toArray(), controls, &error))
        return fail(error);
    window.show();

    QTimer exposed;
    if (parser.isSet(readyOption)) {
        const QString readyPath = parser.value(readyOption);
        exposed.setInterval(ExposedPollMs);
        QObject::connect(&exposed, &QTimer::timeout, [&] {
            if (!window.windowHandle() || !window.windowHandle()->isExposed())
                return;
            exposed.stop();
            if (!writeReady(readyPath))
                QCoreApplication::exit(fail(QStringLiteral("cannot write %1").arg(readyPath)));
        });
        exposed.start();
    }

    std::unique_ptr<QSocketNotifier> input;
    if (parser.isSet(quitOption)) {
        input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(input.get(), &QSocketNotifier::activated, [&] {
            char buffer[InputChunk];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                input->setEnabled(false);
                QCoreApplication::quit();
            }
        });
    }

    return QApplication::exec();
}
