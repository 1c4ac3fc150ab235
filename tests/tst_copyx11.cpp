// Copies through the real X11 clipboard and reads the result back from
// another process (xclip), as a paste into another application would. The
// program runs itself again under xvfb-run with the xcb platform; without
// Xvfb or xclip it skips.

#include "MouseEvents.h"
#include "LumBubbleHistoryWidget.h"

#include "HistoryWidgetAccess.h"
#include "LumBubbleInfo.h"
#include "LumHostStyle.h"
#include "MessageTestStyle.h"
#include "TestItem.h"

#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using lumtest::HistoryWidgetAccess;
using lumtest::TestItem;

namespace {
// Set in the copy of the program that runs under Xvfb.
const char* const UnderXvfb = "LUMTEST_UNDER_XVFB";
// Set when Xvfb or xclip is missing, so the tests skip.
const char* const ToolsMissing = "LUMTEST_X11_TOOLS_MISSING";
// Generous: xclip answers at once unless the selection owner hangs.
constexpr int XclipTimeoutMs = 20000;

using Items = QList<std::shared_ptr<TestItem>>;

// Callers resize the widget first, because the closing resizeHistory() lays the items out at
// widget.size(). Each text goes in as the item's copyText; an empty string makes an item that has
// nothing to copy.
Items addCopying(LumBubbleHistoryWidget& widget, const QStringList& texts)
{
    Items items;
    for (const QString& text : texts) {
        auto item = std::make_shared<TestItem>(20);
        item->copyText = text;
        HistoryWidgetAccess::history(widget).addItem(item, true);
        items.append(item);
    }
    widget.resizeHistory(widget.size());
    return items;
}

// Runs xclip with `args` while this process's event loop keeps answering the
// selection requests, and returns what it printed.
QByteArray readWithXclip(const QStringList& args, bool* ok)
{
    // The spy is connected before start(), so a finished signal from a quick xclip is counted. If
    // xclip has already ended while waitForStarted() ran, that signal is past and finished.wait()
    // would sit out its whole timeout; the NotRunning check avoids this. The wait must spin the
    // event loop: this process owns the selection, so a blocking wait would leave xclip without an
    // answer.
    QProcess xclip;
    QSignalSpy finished(&xclip, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
    xclip.start(QStringLiteral("xclip"), args);
    *ok = xclip.waitForStarted() && (xclip.state() == QProcess::NotRunning || finished.wait(XclipTimeoutMs))
          && xclip.exitStatus() == QProcess::NormalExit && xclip.exitCode() == 0;
    // Output is returned on failure too, so callers test `ok` before they compare. Each call
    // overwrites `ok`, which lets a test reuse one variable for several reads.
    if (!*ok)
        qWarning("xclip %s: %s", qPrintable(args.join(' ')), xclip.readAllStandardError().constData());
    return xclip.readAllStandardOutput();
}

void drag(QWidget* w, const QPoint& from, const QPoint& to)
{
    lumtest::dragWithLeftButton(w, from, to);
}

// Sends the order Qt delivers for a real double click, where the second press arrives as
// MouseButtonDblClick. The releases pass NoButton as the held buttons, since the left one is up by
// then.
void doubleClick(QWidget* w, const QPoint& pos)
{
    lumtest::sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    lumtest::sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    lumtest::sendMouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    lumtest::sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}
} // namespace

class tst_CopyX11 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void clipboardReadByAnotherProcess_data();
    void clipboardReadByAnotherProcess();
    void editorFormatIsOffered();
    void primarySelectionAfterDrag();
    void primarySelectionAfterDoubleClick();
    void primarySelectionKeptWhenNothingSelected();
    void messagesReadByAnotherProcess_data();
    void messagesReadByAnotherProcess();

private:
    // A member, not a local of initTestCase(), so the directory given to the message style lasts
    // until the test object is destroyed.
    QTemporaryDir imageDir;
};

void tst_CopyX11::initTestCase()
{
    // Skipping here skips the whole test class. It has to come before the platform check, which
    // the offscreen fallback set in main() would fail.
    if (qEnvironmentVariableIsSet(ToolsMissing))
        QSKIP("Xvfb, xvfb-run or xclip is not installed");
    // QSignalSpy can only record the ExitStatus argument of finished() in readWithXclip() if its
    // type is registered.
    qRegisterMetaType<QProcess::ExitStatus>();
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(QGuiApplication::clipboard()->supportsSelection());
    lumhost::setStyleInt("msg_bubble_top_height", 4);
    lumhost::setStyleInt("msg_bubble_bottom_height", 4);
    QVERIFY(imageDir.isValid());
    lumtest::messagestyle::apply(imageDir.path());
}

void tst_CopyX11::clipboardReadByAnotherProcess_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("plainText");

    QTest::newRow("one line") << QStringList{"hello"} << "hello";
    QTest::newRow("empty line inside") << QStringList{"a\n\nb"} << "a\n\nb";
    QTest::newRow("CR LF") << QStringList{"a\r\nb"} << "a\nb";
    QTest::newRow("trailing break") << QStringList{"a\n"} << "a\n";
    QTest::newRow("leading break") << QStringList{"\na"} << "\na";
    // An item without text adds neither text nor a break: the result is "first\nthird", not
    // "first\n\nthird".
    QTest::newRow("silent middle item") << QStringList{"first", "", "third"} << "first\nthird";
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the "e" would become part of it.
    QTest::newRow("non-ASCII") << QStringList{QString::fromUtf8("gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93")}
                               << QString::fromUtf8("gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93");
}

// Nothing is dragged before the copy, yet the rows expect the text of every item that has some.
void tst_CopyX11::clipboardReadByAnotherProcess()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, plainText);

    LumBubbleHistoryWidget widget;
    widget.resize(300, 200);
    addCopying(widget, texts);
    // Taken from the same widget before copying and owned here. The HTML comparison therefore
    // checks that the markup crosses to the other process unchanged, while the plain text is held
    // against fixed strings.
    std::unique_ptr<QMimeData> expected(HistoryWidgetAccess::history(widget).selectedMimeData());
    widget.copySelected();

    bool ok = false;
    const QByteArray plain = readWithXclip({"-o", "-selection", "clipboard", "-t", "text/plain"}, &ok);
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(plain), plainText);

    // X11 programs may ask for text under either target name, so both must give the same text.
    const QByteArray utf8 = readWithXclip({"-o", "-selection", "clipboard", "-t", "UTF8_STRING"}, &ok);
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(utf8), plainText);

    const QByteArray html = readWithXclip({"-o", "-selection", "clipboard", "-t", "text/html"}, &ok);
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(html), expected->html());
}

void tst_CopyX11::editorFormatIsOffered()
{
    LumBubbleHistoryWidget widget;
    widget.resize(300, 200);
    addCopying(widget, {"hello"});
    widget.copySelected();

    bool ok = false;
    // TARGETS is the X11 request for the list of formats the owner offers. A listed format could
    // still deliver nothing, so its content is read separately below.
    const QByteArray targets = readWithXclip({"-o", "-selection", "clipboard", "-t", "TARGETS"}, &ok);
    QVERIFY(ok);
    QVERIFY2(targets.contains("application/lum.text-messageedit"), targets.constData());

    const QByteArray editor =
        readWithXclip({"-o", "-selection", "clipboard", "-t", "application/lum.text-messageedit"}, &ok);
    QVERIFY(ok);
    QVERIFY(editor.contains("hello"));
    QVERIFY(!editor.contains("style="));
}

void tst_CopyX11::primarySelectionAfterDrag()
{
    LumBubbleHistoryWidget widget;
    widget.resize(300, 200);
    addCopying(widget, {"dragged", "over"});
    // A known marker: if the drag wrote to the clipboard as well, the last comparison would no
    // longer find it.
    QGuiApplication::clipboard()->setText(QStringLiteral("clipboard stays"), QClipboard::Clipboard);

    drag(&widget, QPoint(5, 6), QPoint(80, 40));
    // Tells a drag that selected nothing apart from a selection that was not published.
    QVERIFY(HistoryWidgetAccess::history(widget).hasSelection());

    bool ok = false;
    const QByteArray primary = readWithXclip({"-o", "-selection", "primary"}, &ok);
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(primary), QStringLiteral("dragged\nover"));
    // The primary selection is no copy: the clipboard keeps its content.
    const QByteArray clip = readWithXclip({"-o", "-selection", "clipboard"}, &ok);
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(clip), QStringLiteral("clipboard stays"));
}

// As with the drag, copySelected() is not called: the mouse events alone must fill the primary
// selection.
void tst_CopyX11::primarySelectionAfterDoubleClick()
{
    LumBubbleHistoryWidget widget;
    widget.resize(300, 200);
    addCopying(widget, {"word"});

    doubleClick(&widget, QPoint(10, 10));
    bool ok = false;
    const QByteArray primary = readWithXclip({"-o", "-selection", "primary"}, &ok);
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(primary), QStringLiteral("word"));
}

// Both items have empty text, so neither gesture yields anything to publish. Replacing the primary
// selection with an empty one would lose what the user selected before; the marker "earlier" shows
// that this does not happen.
void tst_CopyX11::primarySelectionKeptWhenNothingSelected()
{
    LumBubbleHistoryWidget widget;
    widget.resize(300, 200);
    addCopying(widget, {"", ""});
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"), QClipboard::Selection);

    drag(&widget, QPoint(5, 6), QPoint(80, 40));
    doubleClick(&widget, QPoint(10, 10));
    bool ok = false;
    const QByteArray primary = readWithXclip({"-o", "-selection", "primary"}, &ok);
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(primary), QStringLiteral("earlier"));
}

void tst_CopyX11::messagesReadByAnotherProcess_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("plainText");

    // Dragged from above the first message, so each starts with its header.
    QTest::newRow("empty line inside") << QStringList{"a\n\nb"} << "Ann:\na\n\nb";
    // Here CR and LF each count as a break, so "a\r\nb" gives an empty line between the letters,
    // unlike the item row above where the pair gives one break.
    QTest::newRow("CR LF") << QStringList{"a\r\nb"} << "Ann:\na\n\nb";
    // The first message keeps its two trailing breaks and one more separates the messages, which
    // makes three between "a" and the second "Ann:".
    QTest::newRow("two messages, the first ending in an empty line")
        << QStringList{"a\n\n", "b"} << "Ann:\na\n\n\nAnn:\nb";
    // Pasted elsewhere as they were sent.
    QTest::newRow("no-break space") << QStringList{QString::fromUtf8("10\xC2\xA0km")}
                                    << QString::fromUtf8("Ann:\n10\xC2\xA0km");
    // QTextDocument::toPlainText() would turn U+2028 into a newline and the no-break space into a
    // plain space, so text taken that way fails these two rows.
    QTest::newRow("line separator") << QStringList{QString::fromUtf8("one\xE2\x80\xA8two")}
                                    << QString::fromUtf8("Ann:\none\xE2\x80\xA8two");
}

void tst_CopyX11::messagesReadByAnotherProcess()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, plainText);

    LumBubbleHistoryWidget widget;
    widget.resize(300, 200);
    // The height with no messages, a baseline for checking below that the messages took up room.
    const int wanted = widget.resizeHistory(widget.size());
    LumBubbleInfo info;
    info.copyHeader = QStringLiteral("Ann:");
    for (const QString& text : messages) {
        widget.beginMessage(&info);
        widget.insertTextBlock(text, false);
        widget.endMessage(QString(), true);
    }
    const int height = widget.resizeHistory(widget.size());
    QVERIFY(height > wanted);
    // Makes the widget as tall as its content, so the drag can end inside it, two pixels above the
    // bottom, and cover every message.
    widget.resize(300, height);

    drag(&widget, QPoint(5, 1), QPoint(290, height - 2));
    widget.copySelected();

    bool ok = false;
    const QByteArray plain = readWithXclip({"-o", "-selection", "clipboard", "-t", "text/plain"}, &ok);
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(plain), plainText);
    // The drag filled the primary selection and copySelected() the clipboard; both must hold the
    // same text.
    const QByteArray primary = readWithXclip({"-o", "-selection", "primary"}, &ok);
    QVERIFY(ok);
    QCOMPARE(QString::fromUtf8(primary), plainText);
}

// Runs in two passes. The first finds the tools and replaces itself with xvfb-run, which starts
// this program again; the second sees the UnderXvfb variable and goes straight to the tests.
// Without that variable the program would restart itself endlessly.
int main(int argc, char** argv)
{
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsSet(UnderXvfb)) {
        const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        const bool toolsThere = !xvfbRun.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
                                && !QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty();
        if (toolsThere) {
            // The link is resolved now, because /proc/self/exe passed on as it stands would name
            // whichever process opens it later. `self` and `runner` stay named variables since
            // `args` only points into their buffers.
            const QByteArray self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toLocal8Bit();
            const QByteArray runner = xvfbRun.toLocal8Bit();
            // The casts only satisfy execv's signature. -a makes xvfb-run pick a free display
            // number, and -s hands the screen size to the server.
            std::vector<char*> args{const_cast<char*>(runner.constData()), const_cast<char*>("-a"),
                                    const_cast<char*>("-s"), const_cast<char*>("-screen 0 1024x768x24"),
                                    const_cast<char*>(self.constData())};
            // Test options are passed on from argv[1]; argv[0] is replaced by the resolved path.
            // execv needs the null pointer at the end.
            for (int i = 1; i < argc; ++i)
                args.push_back(argv[i]);
            args.push_back(nullptr);
            // Set before execv, as the new program inherits this environment.
            setenv(UnderXvfb, "1", 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            execv(runner.constData(), args.data());
            // Reached only if execv failed, since on success it does not return.
            std::perror("xvfb-run");
            return EXIT_FAILURE;
        }
        // The offscreen platform lets QApplication start without a display, so the run can report
        // a skip.
        setenv(ToolsMissing, "1", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
#else
    qputenv(ToolsMissing, "1");
#endif
    // Created after the environment is settled, because the platform plugin is chosen during
    // construction.
    QApplication app(argc, argv);
    tst_CopyX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_copyx11.moc"
