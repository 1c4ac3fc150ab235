/*
 * Drives the copy feature of a history widget end to end and reads the result back from the
 * application's clipboard. Most tests fill a fresh widget through addCopying(), trigger a copy by
 * a direct call, a key press or the menu, and then compare the plain text, HTML, editor format or
 * image on offer. The last two data-driven tests skip the widget and feed HTML strings straight to
 * LumBubbleCopyFormats. The clipboard is state shared by all tests, so init() puts a known text
 * there first, and finding that text afterwards means nothing was copied.
 */
#include "LumBubbleHistoryWidget.h"

#include "HistoryWidgetAccess.h"
#include "LumBubbleCopyFormats.h"
#include "LumHostLang.h"
#include "LumHostStyle.h"
#include "TestItem.h"

#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using lumtest::HistoryWidgetAccess;
using lumtest::TestItem;

namespace {
constexpr int TopHeight = 5;
constexpr int BottomHeight = 5;
const char* const TranslatedCopy = "Copier";
const QString EditorFormat = QStringLiteral("application/lum.text-messageedit");
const QString ImageFormat = QStringLiteral("application/x-qt-image");
const QByteArray Utf8Bom("\xEF\xBB\xBF");

using Items = QList<std::shared_ptr<TestItem>>;

// Items that each copy one of `texts` as plain text ("" copies nothing).
Items addCopying(LumBubbleHistoryWidget& widget, const QStringList& texts)
{
    // The shared pointers go back to the caller so that a test can still set copyHtml or copyImage
    // on an item that is already in the history; such changes have to be made before the copy. No
    // test selects anything itself: copying right after this helper already takes the items'
    // content.
    Items items;
    for (const QString& text : texts) {
        auto item = std::make_shared<TestItem>(20);
        item->copyText = text;
        HistoryWidgetAccess::history(widget).addItem(item, true);
        items.append(item);
    }
    return items;
}

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

const QMimeData* clipboardData()
{
    // The clipboard owns the returned object, and a change of its contents can invalidate the
    // pointer, so fetch it again after each copy instead of keeping it.
    return clipboard()->mimeData(QClipboard::Clipboard);
}

QString historyHtml(LumBubbleHistoryWidget& widget)
{
    // The caller owns the exported data, hence the unique_ptr. The HTML is returned as a string of
    // its own and outlives it.
    std::unique_ptr<QMimeData> mime(HistoryWidgetAccess::history(widget).selectedMimeData());
    return mime->html();
}

// Writes a w x h picture of one colour and returns its path.
QString writeImage(const QTemporaryDir& dir, const QString& name, int w, int h, Qt::GlobalColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    // The suffix of the name picks the file format. A failed save gives an empty path, which the
    // caller has to check.
    return image.save(path) ? path : QString();
}

bool sendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    // A key event starts out accepted and QWidget's default handler ignores it, so a true result
    // means the widget kept the key. Delivery is synchronous, which is why the event can live on
    // the stack.
    QKeyEvent e(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &e);
    return e.isAccepted();
}
} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name plus
// _data, which supplies its rows. Renaming one of a pair without the other separates them.
class tst_Copy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void plainTextIsTheSelectionsOwn_data();
    void plainTextIsTheSelectionsOwn();
    void silentMiddleItemGivesOneLineBreak();
    void htmlIsTheExportUnchanged();
    void editorFormatHasNoStyles();
    void noImageWithoutImageTag();
    void imageFromFirstImageTag();
    void unreadableImageIsNotOffered();
    void nothingSelectedLeavesClipboard();
    void copyKeySequence_data();
    void copyKeySequence();
    void menuCopyAction();

    void withoutStyles_data();
    void withoutStyles();
    void firstImageName_data();
    void firstImageName();
};

void tst_Copy::initTestCase()
{
    // Set once before the first test, so the values are in place before any widget is built.
    lumhost::setStyleInt("msg_bubble_top_height", TopHeight);
    lumhost::setStyleInt("msg_bubble_bottom_height", BottomHeight);
    lumhost::setTranslation("Copy", QString::fromUtf8(TranslatedCopy));
}

void tst_Copy::init()
{
    // Runs before each test function and each data row. setText() replaces the whole contents, so
    // no HTML, image or editor format from an earlier copy is left over.
    clipboard()->setText(QStringLiteral("before"));
}

void tst_Copy::plainTextIsTheSelectionsOwn_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("plainText");

    QTest::newRow("empty line inside") << QStringList{"a\n\nb"} << "a\n\nb";
    QTest::newRow("two empty lines inside") << QStringList{"a\n\n\nb"} << "a\n\n\nb";
    QTest::newRow("CR LF is one break") << QStringList{"a\r\nb"} << "a\nb";
    QTest::newRow("trailing break") << QStringList{"a\n"} << "a\n";
    QTest::newRow("trailing empty line") << QStringList{"a\n\n"} << "a\n\n";
    QTest::newRow("leading break") << QStringList{"\na"} << "\na";
    QTest::newRow("leading empty line") << QStringList{"\n\na"} << "\n\na";
    // The first item's own two breaks are kept and one more separates the items, giving three in a
    // row.
    QTest::newRow("empty line ending the first of two items") << QStringList{"a\n\n", "b"} << "a\n\n\nb";
    // The literal is split before the "e" because a hex escape takes as many hex digits as follow,
    // and "e" is one.
    QTest::newRow("non-ASCII text") << QStringList{QString::fromUtf8("gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93")}
                                    << QString::fromUtf8("gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93");
}

void tst_Copy::plainTextIsTheSelectionsOwn()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, plainText);

    LumBubbleHistoryWidget widget;
    addCopying(widget, texts);
    widget.copySelected();
    QCOMPARE(clipboardData()->text(), plainText);
}

void tst_Copy::silentMiddleItemGivesOneLineBreak()
{
    LumBubbleHistoryWidget widget;
    // The item without text must not add a separator of its own, which would give
    // "first\n\nthird".
    addCopying(widget, {"first", "", "third"});
    widget.copySelected();
    QCOMPARE(clipboardData()->text(), QStringLiteral("first\nthird"));
}

void tst_Copy::htmlIsTheExportUnchanged()
{
    LumBubbleHistoryWidget widget;
    Items items = addCopying(widget, {"plain", ""});
    items[1]->copyHtml = QStringLiteral("<b>bold</b> and <i>italic</i>");
    const QString html = historyHtml(widget);
    // Without a style attribute in the export, the comparison below could not show that copying
    // keeps them.
    QVERIFY(html.contains(QLatin1String("style=")));

    widget.copySelected();
    QVERIFY(clipboardData()->hasHtml());
    QCOMPARE(clipboardData()->html(), html);
}

void tst_Copy::editorFormatHasNoStyles()
{
    LumBubbleHistoryWidget widget;
    // The non-ASCII text shows that the bytes of the editor format really are UTF-8.
    Items items = addCopying(widget, {QString::fromUtf8("gr\xC3\xBC\xC3\x9F" "e"), ""});
    items[1]->copyHtml = QStringLiteral("<b>bold</b>");
    const QString html = historyHtml(widget);

    widget.copySelected();
    const QMimeData* mime = clipboardData();
    QVERIFY(mime->hasFormat(EditorFormat));
    const QByteArray bytes = mime->data(EditorFormat);
    // Checked on the raw bytes, because decoding can drop a leading byte order mark unnoticed.
    QVERIFY(!bytes.startsWith(Utf8Bom));
    const QString editor = QString::fromUtf8(bytes);

    QVERIFY(!editor.contains(QRegularExpression(QStringLiteral("style\\s*="),
                                                QRegularExpression::CaseInsensitiveOption)));
    QVERIFY(editor.contains(QString::fromUtf8("gr\xC3\xBC\xC3\x9F" "e")));
    QVERIFY(editor.contains(QLatin1String("bold")));
    // Paragraphs of the export carry only a style attribute; the space before
    // it stays.
    QVERIFY(html.contains(QLatin1String("<p style=")));
    QVERIFY(editor.contains(QLatin1String("<p >")));
    // Nothing but the style attributes went.
    QString expected = html;
    // The value may not hold a quote or an angle bracket, so each match ends at its own closing
    // quote and cannot run into another tag.
    expected.remove(QRegularExpression(QStringLiteral("style=\"[^<>\"]*\"")));
    QCOMPARE(editor, expected);
}

void tst_Copy::noImageWithoutImageTag()
{
    LumBubbleHistoryWidget widget;
    addCopying(widget, {"text only"});
    widget.copySelected();
    QVERIFY(!clipboardData()->hasImage());
    QVERIFY(!clipboardData()->formats().contains(ImageFormat));
}

void tst_Copy::imageFromFirstImageTag()
{
    // The directory is deleted with its files at the end of the scope, so it has to outlive the
    // copy that reads them.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The pictures differ in both size and colour, so the checks below can tell which one was
    // taken. PNG is lossless, so the pixel can be compared exactly.
    const QString red = writeImage(dir, QStringLiteral("red.png"), 3, 2, Qt::red);
    const QString blue = writeImage(dir, QStringLiteral("blue.png"), 5, 5, Qt::blue);
    QVERIFY(!red.isEmpty() && !blue.isEmpty());

    LumBubbleHistoryWidget widget;
    Items items = addCopying(widget, {"before the pictures", "", ""});
    items[1]->copyImage = red;
    items[2]->copyImage = blue;
    widget.copySelected();

    const QMimeData* mime = clipboardData();
    QVERIFY(mime->hasImage());
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    QCOMPARE(image.size(), QSize(3, 2));
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::red));
    // Only the start is compared, which leaves open what the picture items add to the plain text.
    QVERIFY(mime->text().startsWith(QLatin1String("before the pictures")));
}

void tst_Copy::unreadableImageIsNotOffered()
{
    LumBubbleHistoryWidget widget;
    Items items = addCopying(widget, {"caption"});
    // The item has a caption and names a file that cannot be loaded: the image must be missing
    // while the text and the editor format are still offered.
    items[0]->copyImage = QStringLiteral("/nonexistent/picture.png");
    widget.copySelected();

    const QMimeData* mime = clipboardData();
    QVERIFY(!mime->hasImage());
    QVERIFY(!mime->formats().contains(ImageFormat));
    QVERIFY(mime->hasFormat(EditorFormat));
    QVERIFY(mime->text().startsWith(QLatin1String("caption")));
}

void tst_Copy::nothingSelectedLeavesClipboard()
{
    // Covers an empty history and one whose three items copy nothing. init() does not run between
    // the two passes, so the second relies on the first leaving "before" in place.
    for (const QStringList& texts : {QStringList{}, QStringList{"", "", ""}}) {
        LumBubbleHistoryWidget widget;
        addCopying(widget, texts);
        widget.copySelected();
        QCOMPARE(clipboardData()->text(), QStringLiteral("before"));
        QVERIFY(!clipboardData()->hasFormat(EditorFormat));
    }
}

void tst_Copy::copyKeySequence_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("copies");

    const QList<QKeySequence> copyKeys = QKeySequence::keyBindings(QKeySequence::Copy);
    QVERIFY(!copyKeys.isEmpty());
    // The bindings depend on the platform. The entry holds key and modifiers in one integer, and
    // the masks below split it: Ctrl+C is 0x04000043, which gives key 0x43 and modifier
    // 0x04000000.
    const int copy = copyKeys.first()[0];
    QTest::newRow("the platform's copy sequence")
        << int(copy & ~Qt::KeyboardModifierMask) << int(copy & Qt::KeyboardModifierMask) << true;
    QTest::newRow("select all") << int(Qt::Key_A) << int(Qt::ControlModifier) << false;
    QTest::newRow("plain letter c") << int(Qt::Key_C) << int(Qt::NoModifier) << false;
    QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
}

void tst_Copy::copyKeySequence()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, copies);

    LumBubbleHistoryWidget widget;
    addCopying(widget, {"selected"});
    // Taken by the widget either way: keys do not reach its parent.
    QVERIFY(sendKey(&widget, key, Qt::KeyboardModifiers(modifiers)));
    QCOMPARE(clipboardData()->text(), copies ? QStringLiteral("selected") : QStringLiteral("before"));
}

void tst_Copy::menuCopyAction()
{
    LumBubbleHistoryWidget widget;
    addCopying(widget, {"selected"});
    QMenu* menu = widget.findChild<QMenu*>();
    QVERIFY(menu);
    // With exactly one action here, first() below is still the copy action after "Other" has been
    // appended.
    QCOMPARE(menu->actions().size(), 1);

    // Another entry of the menu does not copy.
    QAction* other = menu->addAction(QStringLiteral("Other"));
    other->trigger();
    QCOMPARE(clipboardData()->text(), QStringLiteral("before"));

    QAction* copy = menu->actions().first();
    QCOMPARE(copy->text(), QString::fromUtf8(TranslatedCopy));
    copy->trigger();
    QCOMPARE(clipboardData()->text(), QStringLiteral("selected"));
}

void tst_Copy::withoutStyles_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("only attribute") << R"(<p style="margin:0px;">x</p>)" << "<p >x</p>";
    QTest::newRow("upper case") << R"(<P STYLE="A:1">x</P>)" << "<P >x</P>";
    // The spaces on both sides of the removed attribute stay, hence two in a row.
    QTest::newRow("mixed case") << R"(<span StYlE="x" class="c">y</span>)" << R"(<span  class="c">y</span>)";
    QTest::newRow("empty value") << R"(<p style="">x</p>)" << "<p >x</p>";
    QTest::newRow("two in one tag") << R"(<p style="a" title="t" style="b">)" << R"(<p  title="t" >)";
    QTest::newRow("every tag") << R"(<body style="a"><p style="b">x</p></body>)" << "<body ><p >x</p></body>";
    QTest::newRow("no attribute") << "<p>x</p>" << "<p>x</p>";
    // The ">" inside the value keeps the attribute from matching, so the HTML comes back
    // unchanged.
    QTest::newRow("value holding a tag character stays") << R"(<p style="a>b">)" << R"(<p style="a>b">)";
}

void tst_Copy::withoutStyles()
{
    QFETCH(QString, html);
    QFETCH(QString, cleaned);
    QCOMPARE(LumBubbleCopyFormats::withoutStyles(html), cleaned);
}

void tst_Copy::firstImageName_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("no image tag") << "<p >text</p>" << false << "";
    QTest::newRow("one tag") << R"(<p ><img src="/tmp/a.png" /></p>)" << true << "/tmp/a.png";
    QTest::newRow("first of two") << R"(<img src="/a.png" /><img src="/b.png" />)" << true << "/a.png";
    QTest::newRow("upper case") << R"(<IMG SRC="x.png">)" << true << "x.png";
    // The name runs on to the last quote in the tag, and literal quotes are dropped: x.png"
    // width="10 becomes x.png width=10. Quotes written as &quot; are kept, as a row below shows.
    QTest::newRow("further quoted attributes join the name")
        << R"(<img src="x.png" width="10" />)" << true << "x.png width=10";
    QTest::newRow("unquoted source") << "<img src=x.png>" << false << "";
    QTest::newRow("other tag with a source") << R"(<script src="x.js">)" << false << "";
    QTest::newRow("escaped ampersand") << R"(<img src="/tmp/a&amp;b.png" />)" << true << "/tmp/a&b.png";
    QTest::newRow("escaped angle brackets") << R"(<img src="a&lt;b&gt;.png" />)" << true << "a<b>.png";
    QTest::newRow("escaped double quotes") << R"(<img src="say &quot;hi&quot;.png" />)" << true << R"(say "hi".png)";
    // Decimal 97 is "a" and hexadecimal 62 is "b", so both notations are decoded.
    QTest::newRow("numeric references") << R"(<img src="&#97;&#x62;.png" />)" << true << "ab.png";
}

void tst_Copy::firstImageName()
{
    QFETCH(QString, html);
    QFETCH(bool, found);
    QFETCH(QString, fileName);

    // Starts empty, and rows without a match expect it to be empty still after the call.
    QString name;
    QCOMPARE(LumBubbleCopyFormats::firstImageName(html, name), found);
    QCOMPARE(name, fileName);
}

// Supplies main() with the application object that widgets and clipboard need. The moc output is
// included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_Copy)
#include "tst_copy.moc"
