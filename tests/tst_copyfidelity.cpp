// What a copy of real messages puts on the clipboard, character for
// character: text/plain carries the text as it was sent, with "\n" only for
// the breaks between lines and entries; text/html is the export of a document
// holding the same characters, where only an object replacement character that
// stands for no picture goes; the picture of a copied control is offered only
// when its file can be read, whatever characters its name holds.

#include "MouseEvents.h"
#include "LumBubbleHistoryWidget.h"

#include "LumBubbleCopyFormats.h"
#include "LumBubbleInfo.h"
#include "LumHostStyle.h"
#include "MessageTestStyle.h"
#include "TestControl.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using lumtest::TestControl;

namespace {
// Used for both the top and the bottom band height. The drag in copyAll starts at row 1, inside
// the 4 rows above the first message, so it covers that message's header.
constexpr int BandHeight = 4;
// The width both for measuring the history and for the drag. If the two differed, wrapping could
// change and the measured height would no longer fit the content.
constexpr int WidgetWidth = 300;
// The tables below spell "Ann:" out in their expected texts, so a change here has to be made there
// too.
const QString Header = QStringLiteral("Ann:");
// The data under this format is expected to be the HTML form with its style attributes removed, in
// UTF-8.
const QString EditorFormat = QStringLiteral("application/lum.text-messageedit");
const QChar ObjectCharacter(QChar::ObjectReplacementCharacter);

// Takes UTF-8 bytes. Some literals are split, as in "\xC2\xA0" "b", because a \x escape swallows
// every hex digit after it and would otherwise take the b as well.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A conversation in a widget as tall as its content, so one drag from its
// top to its bottom covers every message from above.
class Conversation {
public:
    // The height of 200 is provisional; copyAll replaces it with the measured one.
    Conversation() { widget.resize(WidgetWidth, 200); }

    // Passes the text on as one block, line breaks included, so splitting it into lines is left to
    // the widget.
    void addText(const QString& text)
    {
        begin();
        widget.insertTextBlock(text, false);
        widget.endMessage(QString(), true);
    }

    void addLink(const QString& before, const QString& link)
    {
        begin();
        widget.insertTextBlock(before, false);
        widget.insertLinkBlock(link, QString(), false);
        widget.endMessage(QString(), true);
    }

    // The widget gets a pointer to the caller's control. The tests declare the control before the
    // Conversation, so the widget is destroyed first, while the control still exists.
    void addControl(TestControl& control, const QString& caption)
    {
        begin();
        widget.insertTextBlock(caption, false);
        widget.insertControlBlock(&control);
        widget.endMessage(QString(), true);
    }

    // Drags over everything and copies; the clipboard's data after it.
    const QMimeData* copyAll()
    {
        // The widget is made as tall as the history at this width, so the drag reaches the last
        // message without scrolling.
        const int height = widget.resizeHistory(QSize(WidgetWidth, 200));
        widget.resize(WidgetWidth, height);
        // From near the top left to near the bottom right, so that whole lines are covered and not
        // just part of their text.
        const QPoint from(5, 1);
        const QPoint to(WidgetWidth - 5, height - 2);
        lumtest::dragWithLeftButton(&widget, from, to);
        widget.copySelected();
        // The clipboard owns the returned data. The pointer holds only until the clipboard changes
        // again, so a test must read it before another copy.
        return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    }

    // Read by begin() for each message, so a test that wants another header has to set it before
    // adding the message.
    QString header = Header;

private:
    void begin()
    {
        LumBubbleInfo info;
        info.copyHeader = header;
        widget.beginMessage(&info);
    }

    LumBubbleHistoryWidget widget;
};

// The HTML export of a document that holds exactly `text`, inserted as one
// piece of plain text: what the copy of a message holding it exports.
QString exportOf(const QString& text)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // Each line feed in the text starts a new paragraph, so the "\n" after the header and between
    // messages becomes a paragraph boundary in the expected HTML.
    cursor.insertText(text);
    return document.toHtml();
}

// The text is taken by value because remove() edits in place; the caller's string stays as it was.
QString without(QString text, QChar c)
{
    return text.remove(c);
}

// Writes a 4 x 3 picture named `name` into `dir`.
bool writePicture(const QDir& dir, const QString& name, Qt::GlobalColor colour)
{
    // The sides differ, so a size check also catches swapped dimensions. The format is given as
    // "PNG" in save(), so the suffix of the name plays no part.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(dir.filePath(name), "PNG");
}
} // namespace

class tst_CopyFidelity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any widget is built, so that the band heights and message style are set
    // before the first layout. If a check fails here, Qt Test does not run the tests.
    void initTestCase();
    void init();

    void plainTextAsSent_data();
    void plainTextAsSent();
    void linkTextAsSent_data();
    void linkTextAsSent();
    void objectCharacterAloneIsLost_data();
    void objectCharacterAloneIsLost();
    void objectCharacterInHeaderAloneIsLost();
    void controlPictureStaysBesideObjectCharacter();
    void pictureWithEscapedName_data();
    void pictureWithEscapedName();
    void unreadablePictureIsNotOffered_data();
    void unreadablePictureIsNotOffered();
    void withoutEntities_data();
    void withoutEntities();

private:
    QTemporaryDir styleDir;
    QTemporaryDir pictureDir;
};

void tst_CopyFidelity::initTestCase()
{
    lumhost::setStyleInt("msg_bubble_top_height", BandHeight);
    lumhost::setStyleInt("msg_bubble_bottom_height", BandHeight);
    QVERIFY(styleDir.isValid());
    QVERIFY(pictureDir.isValid());
    lumtest::messagestyle::apply(styleDir.path());
}

// Runs before every data row. The clipboard outlives a test, so without this a copy that did
// nothing could pass on the data of the row before. No expected text is "before".
void tst_CopyFidelity::init()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
}

void tst_CopyFidelity::plainTextAsSent_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("plainText");

    // The expected text is always the header, "\n" and the message. A no-break space must not turn
    // into an ordinary space on the way through the document.
    QTest::newRow("no-break space") << QStringList{u("10\xC2\xA0km")} << u("Ann:\n10\xC2\xA0km");
    QTest::newRow("narrow no-break space") << QStringList{u("50\xE2\x80\xAF%")} << u("Ann:\n50\xE2\x80\xAF%");
    // Inside a message, U+2028 and U+2029 stay what they are; they do not become "\n".
    QTest::newRow("line separator") << QStringList{u("one\xE2\x80\xA8two")} << u("Ann:\none\xE2\x80\xA8two");
    QTest::newRow("paragraph separator") << QStringList{u("one\xE2\x80\xA9two")} << u("Ann:\none\xE2\x80\xA9two");
    QTest::newRow("no-break space between messages")
        << QStringList{u("a\xC2\xA0" "b"), u("c\xC2\xA0" "d")} << u("Ann:\na\xC2\xA0" "b\nAnn:\nc\xC2\xA0" "d");
    // The only row here with U+FFFC. The plain text keeps it, but the HTML comparison is skipped
    // for it.
    QTest::newRow("object replacement character") << QStringList{u("a\xEF\xBF\xBC" "b")} << u("Ann:\na\xEF\xBF\xBC" "b");
    QTest::newRow("zero width joiner sequence")
        << QStringList{u("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB")} << u("Ann:\n\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB");
    QTest::newRow("zero width space alone") << QStringList{u("\xE2\x80\x8B")} << u("Ann:\n\xE2\x80\x8B");
    // The e and its U+0301 stay two characters; the text is not composed into a single accented
    // letter.
    QTest::newRow("combining marks") << QStringList{u("cafe\xCC\x81")} << u("Ann:\ncafe\xCC\x81");
    // Latin text that copies today exactly as it should: a guard.
    QTest::newRow("runs of spaces") << QStringList{"a   b"} << "Ann:\na   b";
    QTest::newRow("leading and trailing spaces") << QStringList{"  a  "} << "Ann:\n  a  ";
    QTest::newRow("tab") << QStringList{"a\tb"} << "Ann:\na\tb";
    QTest::newRow("empty line inside") << QStringList{"a\n\nb"} << "Ann:\na\n\nb";
    QTest::newRow("two empty lines inside") << QStringList{"a\n\n\nb"} << "Ann:\na\n\n\nb";
    // The first text ends with two line feeds and the break between messages adds a third, so
    // three stand before the second "Ann:".
    QTest::newRow("empty line ending the first of two messages") << QStringList{"a\n\n", "b"} << "Ann:\na\n\n\nAnn:\nb";
    // In a text block CR and LF each count as a break, so the pair comes out as two "\n" with an
    // empty line between them. Compare the link rows, where the pair is kept.
    QTest::newRow("CR LF") << QStringList{"a\r\nb"} << "Ann:\na\n\nb";
}

void tst_CopyFidelity::plainTextAsSent()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, plainText);

    Conversation conversation;
    for (const QString& text : messages)
        conversation.addText(text);
    const QMimeData* mime = conversation.copyAll();
    // This check comes first because the HTML check below builds its expectation from the copied
    // text, which is proven right only by then.
    QCOMPARE(mime->text(), plainText);
    // The HTML is the export of the same characters, as it always was.
    if (!plainText.contains(ObjectCharacter))
        QCOMPARE(mime->html(), exportOf(mime->text()));
}

void tst_CopyFidelity::linkTextAsSent_data()
{
    QTest::addColumn<QString>("link");

    // The host does not split a link's text; whatever it holds is copied.
    QTest::newRow("no-break space") << u("see\xC2\xA0this");
    // Unlike in a text block, breaks inside a link are expected back as the same characters: "\r"
    // stays "\r", and "\r\n" is not turned into two "\n".
    QTest::newRow("line feed") << QStringLiteral("first\nsecond");
    QTest::newRow("carriage return") << QStringLiteral("first\rsecond");
    QTest::newRow("CR LF") << QStringLiteral("first\r\nsecond");
    QTest::newRow("paragraph separator") << u("first\xE2\x80\xA9second");
    QTest::newRow("URL") << QStringLiteral("https://example.org/a?b=c&d=e");
}

void tst_CopyFidelity::linkTextAsSent()
{
    QFETCH(QString, link);

    Conversation conversation;
    conversation.addLink(QStringLiteral("look: "), link);
    const QMimeData* mime = conversation.copyAll();
    // The link follows the text before it without a break, since both are blocks of one message.
    QCOMPARE(mime->text(), QStringLiteral("Ann:\nlook: ") + link);
    QCOMPARE(mime->html(), exportOf(mime->text()));
}

void tst_CopyFidelity::objectCharacterAloneIsLost_data()
{
    QTest::addColumn<QString>("text");

    // There is no column for the HTML; the test derives it by removing U+FFFC, so "ab", U+FFFC,
    // "cd and more" is expected as "abcd and more".
    QTest::newRow("inside a word") << u("ab\xEF\xBF\xBC" "cd and more");
    QTest::newRow("first") << u("\xEF\xBF\xBC" "first");
    QTest::newRow("last") << u("last\xEF\xBF\xBC");
    // Once the character is removed, only the header and an empty paragraph are left in the HTML.
    QTest::newRow("alone") << u("\xEF\xBF\xBC");
    QTest::newRow("two in a row") << u("x\xEF\xBF\xBC\xEF\xBF\xBCy");
    QTest::newRow("in the middle line") << u("top\nmid\xEF\xBF\xBC" "dle\nbottom");
    QTest::newRow("beside no-break space") << u("a\xC2\xA0\xEF\xBF\xBC\xC2\xA0" "b");
}

void tst_CopyFidelity::objectCharacterAloneIsLost()
{
    QFETCH(QString, text);

    Conversation conversation;
    conversation.addText(text);
    const QMimeData* mime = conversation.copyAll();

    const QString html = exportOf(Header + QLatin1Char('\n') + without(text, ObjectCharacter));
    QCOMPARE(mime->html(), html);
    // The editor's form must come from the HTML that has already lost the stray character, not
    // from the raw text.
    QCOMPARE(QString::fromUtf8(mime->data(EditorFormat)), LumBubbleCopyFormats::withoutStyles(html));
    // The plain text keeps the character that the HTML drops.
    QCOMPARE(mime->text(), Header + QLatin1Char('\n') + text);
    QVERIFY(!mime->hasImage());
}

void tst_CopyFidelity::objectCharacterInHeaderAloneIsLost()
{
    // A header may hold a name that a peer chose.
    Conversation conversation;
    // Removing the character from between its two spaces leaves both, hence the double space in
    // the expected "Ann  (10:02)". Set before addText, which reads it.
    conversation.header = u("Ann \xEF\xBF\xBC (10:02)");
    conversation.addText(QStringLiteral("hello"));
    const QMimeData* mime = conversation.copyAll();

    QCOMPARE(mime->html(), exportOf(QStringLiteral("Ann  (10:02)\nhello")));
    QCOMPARE(mime->text(), conversation.header + QStringLiteral("\nhello"));
}

void tst_CopyFidelity::controlPictureStaysBesideObjectCharacter()
{
    QDir dir(pictureDir.path());
    QVERIFY(writePicture(dir, QStringLiteral("beside.png"), Qt::green));
    // The control is 40 x 20 and its file 4 x 3, so the size check below proves that the file's
    // picture is offered and not a rendering of the control.
    TestControl control(QSizeF(40, 20));
    control.imageName = dir.filePath(QStringLiteral("beside.png"));

    Conversation conversation;
    conversation.addControl(control, u("pic\xEF\xBF\xBCture "));
    const QMimeData* mime = conversation.copyAll();
    // Shows that the drag reached the control; without this a failure below could just mean that
    // it was never copied.
    QVERIFY(control.selected);

    // The control's own object character is its picture: it stays.
    const QString html = mime->html();
    QVERIFY2(html.contains(QStringLiteral("<img src=\"%1\" />").arg(control.imageName)), qPrintable(html));
    QVERIFY2(html.contains(QLatin1String("picture ")), qPrintable(html));
    // Two U+FFFC were copied, one stray and one for the control, but only the control's may become
    // an image tag.
    QCOMPARE(html.count(QLatin1String("<img")), 1);
    QVERIFY(mime->hasImage());
    QCOMPARE(qvariant_cast<QImage>(mime->imageData()).size(), QSize(4, 3));
    QCOMPARE(mime->text(), Header + u("\npic\xEF\xBF\xBCture ") + ObjectCharacter);
}

void tst_CopyFidelity::pictureWithEscapedName_data()
{
    QTest::addColumn<QString>("name");

    // The HTML form escapes the name, so finding the file takes exactly one decoding. The file
    // "a&amp;b.png" is written as "a&amp;amp;b.png"; decoding twice would look for "a&b.png".
    QTest::newRow("ampersand") << QStringLiteral("a&b.png");
    QTest::newRow("angle brackets") << QStringLiteral("a<b>.png");
    QTest::newRow("double quotes") << QStringLiteral("say \"hi\".png");
    QTest::newRow("apostrophe") << QStringLiteral("it's.png");
    QTest::newRow("a name that looks escaped") << QStringLiteral("a&amp;b.png");
    QTest::newRow("a numeric reference lookalike") << QStringLiteral("a&#38;b.png");
    QTest::newRow("non-ASCII") << u("\xD7\xAA\xD7\x9E\xD7\x95\xD7\xA0\xD7\x94 \xE5\x86\x99\xE7\x9C\x9F.png");
    QTest::newRow("plain") << QStringLiteral("plain.png");
}

void tst_CopyFidelity::pictureWithEscapedName()
{
    QFETCH(QString, name);

    QDir dir(pictureDir.path());
    // Windows does not allow angle brackets or double quotes in file names, so this check would
    // stop those rows there.
    QVERIFY(writePicture(dir, name, Qt::red));
    TestControl control(QSizeF(40, 20));
    control.imageName = dir.filePath(name);

    Conversation conversation;
    conversation.addControl(control, QStringLiteral("see "));
    const QMimeData* mime = conversation.copyAll();
    QVERIFY(control.selected);
    QVERIFY(mime->hasImage());
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    QCOMPARE(image.size(), QSize(4, 3));
    // The colour shows that the pixels came from this file, which is filled with red.
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::red));
}

void tst_CopyFidelity::unreadablePictureIsNotOffered_data()
{
    QTest::addColumn<QString>("name");

    // Each row is a different way for loading to fail: no file, contents that are no image, no
    // contents, a path that is no file, and no path at all.
    QTest::newRow("missing file") << QStringLiteral("missing.png");
    QTest::newRow("not a picture") << QStringLiteral("notes.png");
    QTest::newRow("empty file") << QStringLiteral("empty.png");
    QTest::newRow("a directory") << QStringLiteral("folder.png");
    QTest::newRow("no name") << QString();
}

void tst_CopyFidelity::unreadablePictureIsNotOffered()
{
    QFETCH(QString, name);

    QDir dir(pictureDir.path());
    {
        // The block closes both files before the copy, so their contents are on disk when the
        // picture is looked up. They are written again for every row, and WriteOnly truncates what
        // the last row left.
        QFile notes(dir.filePath(QStringLiteral("notes.png")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("just some words, no picture\n");
        QFile empty(dir.filePath(QStringLiteral("empty.png")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    QVERIFY(dir.mkpath(QStringLiteral("folder.png")));
    TestControl control(QSizeF(40, 20));
    // filePath() with an empty name would still give the directory's path, so the row without a
    // name needs an empty string here.
    control.imageName = name.isEmpty() ? QString() : dir.filePath(name);

    Conversation conversation;
    conversation.addControl(control, QStringLiteral("caption "));
    const QMimeData* mime = conversation.copyAll();
    QVERIFY(control.selected);

    QVERIFY(!mime->hasImage());
    QVERIFY(!mime->imageData().isValid());
    // Everything else is there as usual.
    QCOMPARE(mime->text(), Header + QStringLiteral("\ncaption ") + ObjectCharacter);
    // Only the picture is withheld: the HTML keeps its image tag and the plain text its U+FFFC,
    // although the file cannot be loaded.
    QVERIFY(mime->html().contains(QLatin1String("<img")));
    QCOMPARE(QString::fromUtf8(mime->data(EditorFormat)), LumBubbleCopyFormats::withoutStyles(mime->html()));
}

void tst_CopyFidelity::withoutEntities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");

    QTest::newRow("the four that escaping makes") << "&amp;&lt;&gt;&quot;" << "&<>\"";
    QTest::newRow("apostrophe") << "it&apos;s" << "it's";
    // What a replacement yields is not scanned again: "&amp;" gives "&", and the "lt;" after it
    // stays plain text.
    QTest::newRow("one pass only") << "&amp;lt;" << "&lt;";
    QTest::newRow("decimal") << "a&#38;b" << "a&b";
    QTest::newRow("hexadecimal") << "&#x3C;&#X3e;" << "<>";
    QTest::newRow("beyond 16 bits") << "&#x1F600;" << u("\xF0\x9F\x98\x80");
    QTest::newRow("no semicolon") << "a&b" << "a&b";
    QTest::newRow("lone ampersand at the end") << "a&" << "a&";
    // Names other than amp, lt, gt, quot and apos are left as they stand, and so is a known name
    // in capitals.
    QTest::newRow("unknown name") << "&nbsp;&copy;" << "&nbsp;&copy;";
    QTest::newRow("names are case-sensitive") << "&AMP;" << "&AMP;";
    QTest::newRow("no digits") << "&#;&#x;" << "&#;&#x;";
    QTest::newRow("not a number") << "&#12a;&#xZ;" << "&#12a;&#xZ;";
    // Only digits may follow the mark. Qt's number parsing would take a sign, surrounding spaces
    // or a second "0x" in base 16, so these rows demand a stricter check.
    QTest::newRow("signed number") << "&#+38;&#-38;" << "&#+38;&#-38;";
    QTest::newRow("spaces around the number") << "&# 38;&#38 ;" << "&# 38;&#38 ;";
    QTest::newRow("hexadecimal prefix twice") << "&#x0x26;" << "&#x0x26;";
    QTest::newRow("leading zeros") << "&#00038;&#x0026;" << "&&";
    // Twenty nines do not fit in 64 bits; the reference has to stay as written instead of wrapping
    // round to some other character.
    QTest::newRow("huge number") << "&#99999999999999999999;" << "&#99999999999999999999;";
    QTest::newRow("last code point") << "&#x10FFFF;" << QString::fromUcs4(U"\U0010FFFF");
    // Zero, surrogates and values above 0x10FFFF name no usable character, so their references
    // stay as text. The row above has the highest value that is decoded.
    QTest::newRow("NUL") << "&#0;" << "&#0;";
    QTest::newRow("lone surrogate") << "&#xD800;" << "&#xD800;";
    QTest::newRow("past the last code point") << "&#x110000;" << "&#x110000;";
    QTest::newRow("semicolon far away") << "&amp b;" << "&amp b;";
    QTest::newRow("nothing to decode") << "/tmp/a b.png" << "/tmp/a b.png";
}

void tst_CopyFidelity::withoutEntities()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(LumBubbleCopyFormats::withoutEntities(text), decoded);
}

// Provides the application object that the widgets, fonts and clipboard need.
QTEST_MAIN(tst_CopyFidelity)
#include "tst_copyfidelity.moc"
