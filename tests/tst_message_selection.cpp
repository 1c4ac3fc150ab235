// Drag and double-click selection in a message bubble, and what a selection
// copies: the header when the drag began above, breaks only when the drag
// runs on to a later line, words but never link text.

#include "LumBubbleLine.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleMessageStyle.h"
#include "LumBubbleTextPiece.h"
#include "MessageTestStyle.h"
#include "MessageText.h"
#include "TestArtefacts.h"

#include <algorithm>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace ms = lumtest::messagestyle;

namespace {

// Drives selection through points, as a mouse would, and reads the outcome back in three ways: the
// text copied into a document, the rectangles select() hands out, and the highlighted pixels of a
// painted image. Helpers turn a line and a text prefix, or a cursor position, into a point of the
// laid-out message, so layout() has to come before them. They reckon with another user's bubble
// and its font, which is what otherUser() sets up. drag() clears before it selects, so one message
// can serve several drags in a test.
const QString header = QStringLiteral("Ada, 10:02");

// Where a drag point lies: on a line (after the characters of a prefix), or
// outside the lines.
enum Place { OnLine = 0, AboveItem = -1, BelowItem = -2, InTopMargin = -3 };

// Leaves the side and the bubble at the defaults of LumBubbleInfo; contentOrigin() and metrics()
// count on these meaning another user's message in a bubble.
LumBubbleInfo otherUser()
{
    LumBubbleInfo info;
    info.hideAvatar = true;
    info.copyHeader = header;
    return info;
}

QFontMetricsF metrics()
{
    // Kind and the value 100 must match the messages under test, which are built with 100 as well;
    // with another font the points would miss the characters they aim at.
    return QFontMetricsF(LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Other, 100));
}

// The top left corner of the text area in item coordinates. Line positions and cursorToX() values
// are relative to it, so each helper adds it.
QPoint contentOrigin(const LumBubbleMessage& message)
{
    return message.bubbleRect().topLeft() + QPoint(ms::padding.left(), ms::padding.top());
}

// The item point after `prefix` on line `line`, `dy` pixels off the line's middle.
QPoint at(const LumBubbleMessage& message, int line, const QString& prefix, int dy = 0)
{
    const LumBubbleLine* l = message.lineList().at(size_t(line));
    const QPoint origin = contentOrigin(message);
    // The advance of a prefix gives an x that holds for left-to-right text; atPosition() serves
    // the rest. With a line at top 0 and height 20, a dy of -2 gives y 8 and +2 gives y 12, both
    // still on the line.
    return QPoint(origin.x() + qRound(metrics().horizontalAdvance(prefix)), origin.y() + l->top() + l->height() / 2 + dy);
}

QPoint place(const LumBubbleMessage& message, int line, const QString& prefix)
{
    // Line numbers and the negative Place values share one int: 0 and up are lines and go to the
    // default case, so a new place needs a negative value of its own.
    switch (line) {
    case AboveItem:
        // The item starts at y 0, so -5 is above it, whereas the 1 used for the top margin is
        // already inside. That difference decides whether the header is copied.
        return QPoint(contentOrigin(message).x() + 3, -5);
    case BelowItem:
        return QPoint(contentOrigin(message).x() + 3, message.height() + 5);
    case InTopMargin:
        return QPoint(contentOrigin(message).x() + 3, 1);
    default:
        return at(message, line, prefix);
    }
}

// As the history does: everything cleared first, then one ordered select.
std::vector<QRect> drag(LumBubbleMessage& message, const QPoint& from, const QPoint& to)
{
    std::vector<QRect> rects;
    message.clearSelection();
    message.select(from, to, rects);
    return rects;
}

QString copied(LumBubbleMessage& message, bool* any = nullptr)
{
    // A fresh document for each call, so nothing from an earlier copy can show up. toPlainText()
    // gives paragraph and line separators alike as a newline, so the tests do not tell the two
    // apart.
    QTextDocument document;
    QTextCursor cursor(&document);
    const bool result = message.copySelection(cursor);
    // The return value is handed out apart from the text, since an empty text alone does not show
    // what copySelection() reported.
    if (any)
        *any = result;
    return document.toPlainText();
}

// The text line of the first text piece on line `line` of the message.
QTextLine textLineOf(const LumBubbleMessage& message, int line)
{
    for (const auto& piece : message.lineList().at(size_t(line))->pieceList()) {
        // Pieces of other kinds are passed over; if the line holds no text piece, the result is an
        // invalid QTextLine. A QTextLine refers to its layout, so fetch it again after each
        // layout().
        if (const auto* text = dynamic_cast<const LumBubbleTextPiece*>(piece.get()))
            return text->textLine();
    }
    return QTextLine();
}

// The item point at the cursor position `position` of line `line`, as the
// layout places it: x order is not logical order in right-to-left text.
QPoint atPosition(const LumBubbleMessage& message, int line, int position, int dy = 0)
{
    const QTextLine textLine = textLineOf(message, line);
    const LumBubbleLine* l = message.lineList().at(size_t(line));
    const QPoint origin = contentOrigin(message);
    // cursorToX() takes positions counted from the start of the whole text, not of the line: on a
    // second line that begins at position 30, its first character is 30.
    return QPoint(origin.x() + qRound(textLine.cursorToX(position)), origin.y() + l->top() + l->height() / 2 + dy);
}

// The item point past the end of line `line`, right of everything on it.
QPoint pastTheEnd(const LumBubbleMessage& message, int line)
{
    const LumBubbleLine* l = message.lineList().at(size_t(line));
    const QPoint origin = contentOrigin(message);
    return QPoint(origin.x() + l->width() + 20, origin.y() + l->top() + l->height() / 2);
}

QImage render(LumBubbleMessage& message)
{
    // The image reaches 40 pixels beyond the bubble, so a highlight that ran out of the bubble on
    // the right would be in the picture as well.
    QImage image(message.bubbleRect().right() + 40, message.height(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    message.paint(&painter);
    return image;
}

bool highlighted(const QImage& image, const QPoint& p)
{
    // An exact match: a pixel blended with another colour does not count as highlighted.
    return image.pixelColor(p).rgb() == ms::selection.rgb();
}

// Positions used in the rows: the first word is 0 to 3, the space 4, the second word 5 to 8, nine
// characters in all.
const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
// "hello " takes 0 to 5, the Hebrew word 6 to 9, the space 10 and "world" 11 to 15. The paragraph
// runs left to right, so the Hebrew word's first letter, 6, is at its right end.
const QString mixed = QStringLiteral("hello \u05E9\u05DC\u05D5\u05DD world");
// Long enough to wrap at a width of 300, so there are lines after the first. The first word ends
// before position 5, and positions 9 and 12 lie inside the second word.
const QString arabic = QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "
                                      "\u0647\u0630\u0627 \u0646\u0635 \u0637\u0648\u064A\u0644 \u062C\u062F\u0627 "
                                      "\u064A\u0645\u062A\u062F \u0639\u0644\u0649 \u0639\u062F\u0629 "
                                      "\u0623\u0633\u0637\u0631 \u0641\u064A \u0627\u0644\u0641\u0642\u0627\u0639\u0629");

} // namespace

// QtTest runs the private slots in order, and a slot with a _data() partner once for each of its
// rows. Each test builds its own message, so rows share just the style and the directory set up in
// initTestCase().
class TestMessageSelection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dragCopies_data();
    void dragCopies();
    void highlightRectanglesOfAWholeMessage();
    void rightToLeftWithinALine_data();
    void rightToLeftWithinALine();
    void rightToLeftScript_data();
    void rightToLeftScript();
    void rightToLeftFromAboveAndBelow_data();
    void rightToLeftFromAboveAndBelow();
    void rightToLeftMenuArea_data();
    void rightToLeftMenuArea();
    void linesOfNoWidth_data();
    void linesOfNoWidth();
    void rightToLeftHighlight_data();
    void rightToLeftHighlight();
    void pastTheEndOfAWrappedLine_data();
    void pastTheEndOfAWrappedLine();
    void doubleClick_data();
    void doubleClick();
    void selectionSurvivesRelayout();
    void clearingForgetsTheHeader();
    void messageWithoutBlocks();

private:
    QTemporaryDir images;
};

void TestMessageSelection::initTestCase()
{
    QVERIFY(images.isValid());
    ms::apply(images.path());
}

void TestMessageSelection::dragCopies_data()
{
    QTest::addColumn<QString>("text");
    // Holds a line number or a Place. The rows cast Place to int because a row's value must have
    // exactly the type its column was declared with.
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<QString>("fromPrefix");
    QTest::addColumn<int>("toLine");
    QTest::addColumn<QString>("toPrefix");
    QTest::addColumn<QString>("expected");

    const QString two = QStringLiteral("first line\nsecond line");
    QTest::newRow("above to below: header, break, everything")
        << two << int(AboveItem) << QString() << int(BelowItem) << QString()
        << header + QStringLiteral("\nfirst line\nsecond line");
    QTest::newRow("above to inside the second line")
        << two << int(AboveItem) << QString() << 1 << QStringLiteral("second")
        << header + QStringLiteral("\nfirst line\nsecond");
    QTest::newRow("inside the first line to below")
        << two << 0 << QStringLiteral("first ") << int(BelowItem) << QString() << QStringLiteral("line\nsecond line");
    // The point is above the text but inside the item, so the whole first line is taken and the
    // header is not.
    QTest::newRow("from the top margin: no header")
        << two << int(InTopMargin) << QString() << 1 << QStringLiteral("second")
        << QStringLiteral("first line\nsecond");
    QTest::newRow("within one line: no break")
        << QStringLiteral("ab\ncd") << 0 << QString() << 0 << QStringLiteral("ab") << QStringLiteral("ab");
    QTest::newRow("on to the next line: the break")
        << QStringLiteral("ab\ncd") << 0 << QStringLiteral("a") << 1 << QStringLiteral("c") << QStringLiteral("b\nc");
    QTest::newRow("across an empty line: both breaks")
        << QStringLiteral("ab\n\ncd") << 0 << QStringLiteral("a") << 2 << QStringLiteral("c")
        << QStringLiteral("b\n\nc");
}

void TestMessageSelection::dragCopies()
{
    QFETCH(QString, text);
    QFETCH(int, fromLine);
    QFETCH(QString, fromPrefix);
    QFETCH(int, toLine);
    QFETCH(QString, toPrefix);
    QFETCH(QString, expected);

    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, text);
    message.layout(500);

    // The drag's first point is the upper one in every row, the order in which select() expects
    // its points.
    drag(message, place(message, fromLine, fromPrefix), place(message, toLine, toPrefix));
    bool any = false;
    QCOMPARE(copied(message, &any), expected);
    QVERIFY(any);
}

void TestMessageSelection::highlightRectanglesOfAWholeMessage()
{
    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, QStringLiteral("first line\nsecond, longer line"));
    message.layout(500);
    QCOMPARE(message.lineList().size(), size_t(2));

    // Both points lie outside the item, so the lines must be covered from edge to edge wherever
    // the points are horizontally.
    const std::vector<QRect> rects =
        drag(message, place(message, AboveItem, QString()), place(message, BelowItem, QString()));

    QCOMPARE(rects.size(), size_t(2));
    const QPoint origin = contentOrigin(message);
    for (size_t i = 0; i < rects.size(); ++i) {
        const LumBubbleLine* line = message.lineList().at(i);
        const QRect expected(QPoint(origin.x(), origin.y() + line->top()),
                             QPoint(origin.x() + line->width(), origin.y() + line->top() + line->height()));
        QCOMPARE(rects.at(i), expected);
    }
}

void TestMessageSelection::rightToLeftWithinALine_data()
{
    // start and end are prefixes of the line that say where the points lie: "hello " and "hello
    // wonder" leave "wonder" between them.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a word in the middle") << QStringLiteral("hello ") << QStringLiteral("hello wonder")
                                          << QStringLiteral("wonder");
    QTest::newRow("from the line's start") << QString() << QStringLiteral("hel") << QStringLiteral("hel");
    QTest::newRow("to the text's end") << QStringLiteral("hello wonderful ")
                                       << QStringLiteral("hello wonderful world") << QStringLiteral("world");
}

void TestMessageSelection::rightToLeftWithinALine()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);

    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, QStringLiteral("hello wonderful world"));
    message.layout(500);

    // The upper point comes first, so going right to left the first point is
    // the right one.
    const QPoint leftUpper = at(message, 0, start, -2);
    const QPoint rightLower = at(message, 0, end, 2);
    const std::vector<QRect> forward = drag(message, leftUpper, rightLower);
    const QString forwardText = copied(message);

    // The same two x positions, now with the right one 2 pixels above the middle and the left one
    // 2 below. The order by height is kept while the horizontal direction turns round.
    const QPoint rightUpper = at(message, 0, end, -2);
    const QPoint leftLower = at(message, 0, start, 2);
    const std::vector<QRect> backward = drag(message, rightUpper, leftLower);
    const QString backwardText = copied(message);

    QCOMPARE(forwardText, expected);
    QCOMPARE(backwardText, forwardText);
    // Not just the text but the rectangles must agree, so the direction of a drag cannot be seen
    // in its result.
    QCOMPARE(backward, forward);
}

void TestMessageSelection::rightToLeftScript_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from"); // cursor positions on the first line
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");

    // Expected texts are slices in logical order: 5 to 9 are the last four letters, whichever way
    // they run on screen.
    QTest::newRow("Hebrew: the second word") << hebrew << 5 << 9 << hebrew.mid(5);
    QTest::newRow("Hebrew: across the space") << hebrew << 1 << 8 << hebrew.mid(1, 7);
    QTest::newRow("mixed: into the Hebrew word") << mixed << 3 << 8 << mixed.mid(3, 5);
    // Eleven characters from 3 up to 14: "lo " is three, the Hebrew word four, the space one and
    // "wor" three.
    QTest::newRow("mixed: over the Hebrew word") << mixed << 3 << 14 << mixed.mid(3, 11);
    QTest::newRow("mixed: Latin only") << mixed << 1 << 4 << QStringLiteral("ell");
    QTest::newRow("Arabic: inside the first line") << arabic << 2 << 12 << arabic.mid(2, 10);
}

// Both directions of the drag copy what lies between the two points, in
// logical order.
void TestMessageSelection::rightToLeftScript()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);

    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, text);
    message.layout(300);

    // The start is put 2 pixels above the middle and the end 2 below; the second drag swaps the
    // positions but keeps that order, so both calls pass the upper point first.
    drag(message, atPosition(message, 0, from, -2), atPosition(message, 0, to, 2));
    QCOMPARE(copied(message), expected);
    drag(message, atPosition(message, 0, to, -2), atPosition(message, 0, from, 2));
    QCOMPARE(copied(message), expected);
}

void TestMessageSelection::rightToLeftFromAboveAndBelow_data()
{
    QTest::addColumn<int>("from"); // -1: above the item; else a cursor position on the first line
    QTest::addColumn<int>("to");   // -1: below the item; else a cursor position on the first line

    QTest::newRow("above to below") << -1 << -1;
    QTest::newRow("above to inside the first line") << -1 << 9;
    QTest::newRow("inside the first line to below") << 9 << -1;
}

// A drag that starts above a right-to-left message starts at its text's start
// (the right end of the first line); one that runs on below ends at its end.
void TestMessageSelection::rightToLeftFromAboveAndBelow()
{
    QFETCH(int, from);
    QFETCH(int, to);

    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, arabic);
    message.layout(300);
    // With a single line the drag to below would never cross a wrap. As the expected text has no
    // newline between the lines, this makes the test cover that a wrap, unlike a break in the
    // text, is not copied as one.
    QVERIFY(message.lineList().size() > 1);

    const QPoint a = from < 0 ? place(message, AboveItem, QString()) : atPosition(message, 0, from);
    const QPoint b = to < 0 ? place(message, BelowItem, QString()) : atPosition(message, 0, to);
    drag(message, a, b);
    // A point outside the item stands for an end of the text: above is position 0, below is its
    // full length. From above to 9 thus gives the header, a newline and the first nine characters;
    // from 9 to below gives the remainder without a header.
    const int start = from < 0 ? 0 : from;
    const int end = to < 0 ? arabic.length() : to;
    const QString expected = (from < 0 ? header + QLatin1Char('\n') : QString()) + arabic.mid(start, end - start);
    QCOMPARE(copied(message), expected);
}

void TestMessageSelection::rightToLeftMenuArea_data()
{
    // The same three drags, so a row added there is checked here too.
    rightToLeftFromAboveAndBelow_data();
}

// The rectangles a drag gives are where a right click keeps the selection and
// offers the menu: every highlighted glyph lies inside them.
void TestMessageSelection::rightToLeftMenuArea()
{
    QFETCH(int, from);
    QFETCH(int, to);

    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, arabic);
    message.layout(300);
    const QPoint a = from < 0 ? place(message, AboveItem, QString()) : atPosition(message, 0, from);
    const QPoint b = to < 0 ? place(message, BelowItem, QString()) : atPosition(message, 0, to);
    const std::vector<QRect> rects = drag(message, a, b);

    const QImage image = render(message);
    // Scans one row of pixels through the middle of the first line, which each of the three drags
    // touches.
    const int y = contentOrigin(message).y() + message.lineList().at(0)->height() / 2;
    int highlightedPixels = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QPoint p(x, y);
        if (!highlighted(image, p))
            continue;
        ++highlightedPixels;
        // One rectangle is enough, as right-to-left text may need several for a line.
        // QRect::contains() counts the edges as inside.
        const bool inside = std::any_of(rects.begin(), rects.end(), [p](const QRect& r) { return r.contains(p); });
        QVERIFY2(inside, qPrintable(QStringLiteral("highlight at x %1 outside the menu area").arg(x)));
    }
    // Without this the test would pass when nothing is highlighted, for then the loop checks
    // nothing.
    QVERIFY(highlightedPixels > 0);
}

void TestMessageSelection::linesOfNoWidth_data()
{
    QTest::addColumn<QString>("text");

    // The second line of each row holds a single character. If it takes up no width, the x before
    // it and the x after it are the same.
    QTest::newRow("a lone mark") << QStringLiteral("a\n\u0308");
    QTest::newRow("a lone embedding mark") << QStringLiteral("a\n\u202B");
    QTest::newRow("a lone right-to-left mark") << QStringLiteral("a\n\u200F");
    QTest::newRow("a lone mark after Hebrew") << QStringLiteral("\u05D0\n\u0308");
}

// Text that draws nothing is copied like any other.
void TestMessageSelection::linesOfNoWidth()
{
    QFETCH(QString, text);

    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, text);
    message.layout(300);
    // Dragging from above to below selects the last line without a point on it, where no x could
    // tell the start from the end.
    drag(message, place(message, AboveItem, QString()), place(message, BelowItem, QString()));
    QCOMPARE(copied(message), header + QLatin1Char('\n') + text);
}

void TestMessageSelection::rightToLeftHighlight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    QTest::newRow("Hebrew word") << hebrew << 5 << 9;
    QTest::newRow("Hebrew across the space") << hebrew << 1 << 8;
    // Selects "lo " and the first two Hebrew letters, 6 and 7. These stand at the right end of
    // their word, so letters 8 and 9 leave a gap between the two highlighted stretches.
    QTest::newRow("mixed: two visual runs") << mixed << 3 << 8;
    // Positions 7 to 12: three Hebrew letters, the space and "wo". The unselected letter 6 is at
    // the right end of its word and so splits the highlight just before the space.
    QTest::newRow("mixed: from the Hebrew into Latin") << mixed << 7 << 13;
    QTest::newRow("mixed: the Hebrew word") << mixed << 6 << 10;
}

// Every character's glyph is highlighted exactly when it is selected, however
// many rectangles that takes.
void TestMessageSelection::rightToLeftHighlight()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);

    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, text);
    message.layout(300);
    // The selection is set on the block itself rather than by a drag, so this test rests on
    // painting alone and not on how points become positions.
    message.clearSelection();
    const auto* piece = dynamic_cast<const LumBubbleTextPiece*>(message.lineList().at(0)->pieceList().at(0).get());
    // The cast gives null when the first piece is not text, and the next line would then
    // dereference it.
    QVERIFY(piece);
    piece->block().lock()->addSelection(from, to);

    const QImage image = render(message);
    const QTextLine line = textLineOf(message, 0);
    const QPoint origin = contentOrigin(message);
    const int y = origin.y() + message.lineList().at(0)->height() / 2;
    for (int i = 0; i < text.length(); ++i) {
        // cursorToX() may move the position it is given a pointer to, so each call gets its own
        // copy and i stays as it is.
        int leading = i;
        int trailing = i;
        const qreal x =
            (line.cursorToX(&leading, QTextLine::Leading) + line.cursorToX(&trailing, QTextLine::Trailing)) / 2;
        // The end is exclusive, as in addSelection(): with 5 and 9, characters 5 to 8 are
        // highlighted. The x above is the middle between a character's two edges, so it holds for
        // both directions: edges 10 and 18 give 14 whichever is the leading one.
        const bool selected = i >= from && i < to;
        const QByteArray what = QByteArray("character ") + QByteArray::number(i);
        QVERIFY2(highlighted(image, QPoint(origin.x() + int(x), y)) == selected, what.constData());
    }
    // For people to look at.
    QString name = QStringLiteral("rtl-highlight-%1.png").arg(QLatin1String(QTest::currentDataTag()));
    // Spaces become hyphens and colons go, as some file systems refuse them: "mixed: two visual
    // runs" is saved as rtl-highlight-mixed-two-visual-runs.png.
    image.save(lumtest::artefactPath(name.replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(':'))));
}

void TestMessageSelection::pastTheEndOfAWrappedLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("fromAbove");
    QTest::addColumn<QString>("lineEndsWith"); // what the first line's copy ends with

    // Ideographs may wrap between any two characters, so the line ends in a visible character with
    // no space behind it.
    QTest::newRow("ideographs, from the line's start") << QString(40, QChar(0x4E2D)) << 300 << false
                                                       << QString(QChar(0x4E2D));
    QTest::newRow("ideographs, from above") << QString(40, QChar(0x4E2D)) << 300 << true << QString(QChar(0x4E2D));
    QTest::newRow("a URL keeps its slash")
        << QStringLiteral("https://example.org/a/rather/long/path/that/wraps/somewhere/in/the/bubble/index.html")
        << 200 << false << QStringLiteral("/");
    // The space at which a line wraps still belongs to that line's text, so it has to be in the
    // copy.
    QTest::newRow("words keep the space at the wrap")
        << QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running") << 200 << false
        << QStringLiteral(" ");
}

// A drag that ends right of a wrapped line's last character takes all of it.
void TestMessageSelection::pastTheEndOfAWrappedLine()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, fromAbove);
    QFETCH(QString, lineEndsWith);

    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, text);
    message.layout(width);
    QVERIFY(message.lineList().size() > 1);
    const QTextLine first = textLineOf(message, 0);
    // The expected text is taken from where the layout actually wrapped, not from a fixed count,
    // so it holds for whichever font is installed.
    const QString firstLine = text.left(first.textStart() + first.textLength());
    // Makes sure the wrap fell where the row needs it, such as after a slash; otherwise the
    // comparisons below would be testing some other case.
    QVERIFY(firstLine.endsWith(lineEndsWith));

    const QPoint from = fromAbove ? place(message, AboveItem, QString()) : atPosition(message, 0, 0);
    drag(message, from, pastTheEnd(message, 0));
    QCOMPARE(copied(message), (fromAbove ? header + QLatin1Char('\n') : QString()) + firstLine);

    // On to the start of the next line: the same, and nothing of that line.
    drag(message, atPosition(message, 0, 0), atPosition(message, 1, first.textLength()));
    QCOMPARE(copied(message), firstLine);
}

void TestMessageSelection::doubleClick_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("link");
    // clickAfter is the text left of the click, so the point lies on the boundary between two
    // characters: "fo" clicks between the two letters o of "foo_bar".
    QTest::addColumn<QString>("clickAfter");
    QTest::addColumn<QString>("expected");

    QTest::newRow("foo of foo_bar") << QStringLiteral("foo_bar") << false << QStringLiteral("fo")
                                    << QStringLiteral("foo");
    QTest::newRow("bar of foo_bar") << QStringLiteral("foo_bar") << false << QStringLiteral("foo_ba")
                                    << QStringLiteral("bar");
    QTest::newRow("digits and letters") << QStringLiteral("room 42b now") << false << QStringLiteral("room 4")
                                        << QStringLiteral("42b");
    // The click has a space on either side, so there is no word to take and nothing is copied.
    QTest::newRow("between two spaces") << QStringLiteral("a  b") << false << QStringLiteral("a ") << QString();
    // The text and click of the first row, but in a link block: there "foo" is copied, here
    // nothing, as link text is left out of copies.
    QTest::newRow("link text") << QStringLiteral("foo_bar") << true << QStringLiteral("fo") << QString();
    QTest::newRow("apostrophe inside a word") << QStringLiteral("we don't know") << false << QStringLiteral("we do")
                                              << QStringLiteral("don't");
    QTest::newRow("decimal number") << QStringLiteral("pi is 3.14159 or so") << false
                                    << QStringLiteral("pi is 3.14") << QStringLiteral("3.14159");
    QTest::newRow("Devanagari with its signs")
        << QStringLiteral("say \u0928\u092E\u0938\u094D\u0924\u0947 now") << false << QStringLiteral("say \u0928")
        << QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947");
    // The accent is a character of its own after the e, so the word is five characters long and
    // must not end at "cafe".
    QTest::newRow("decomposed accent") << QStringLiteral("le cafe\u0301 noir") << false << QStringLiteral("le ca")
                                       << QStringLiteral("cafe\u0301");
    // Each of the two middle letters takes two QChars, so the word is six QChars long; stepping by
    // single QChars would meet halves of letters.
    QTest::newRow("letters outside the basic plane")
        << QStringLiteral("x\U0001D400\U0001D401y z") << false << QStringLiteral("x")
        << QStringLiteral("x\U0001D400\U0001D401y");
    QTest::newRow("Thai word")
        << QStringLiteral("\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 \u0E04\u0E23\u0E31\u0E1A") << false
        << QStringLiteral("\u0E2A\u0E27") << QStringLiteral("\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35");
    QTest::newRow("Khmer word")
        << QStringLiteral("\u179F\u17BD\u179F\u17D2\u178F\u17B8 \u1796\u17B7\u1797\u1796") << false
        << QStringLiteral("\u179F\u17BD\u179F") << QStringLiteral("\u179F\u17BD\u179F\u17D2\u178F\u17B8");
    QTest::newRow("Tamil word")
        << QStringLiteral("\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD \u0B89\u0BB2\u0B95\u0BAE\u0BCD") << false
        << QStringLiteral("\u0BB5\u0BA3") << QStringLiteral("\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD");
    QTest::newRow("ideographs: the run") << QStringLiteral("\u6F22\u5B57\u304B\u306A, \u6587") << false
                                         << QStringLiteral("\u6F22") << QStringLiteral("\u6F22\u5B57\u304B\u306A");
    // The click is exactly on the edge between the underscore and the 2, and the character after
    // it counts: the result is "2", not "1" and not empty.
    QTest::newRow("underscore between digits") << QStringLiteral("v1_2") << false << QStringLiteral("v1_")
                                               << QStringLiteral("2");
}

void TestMessageSelection::doubleClick()
{
    QFETCH(QString, text);
    QFETCH(bool, link);
    QFETCH(QString, clickAfter);
    QFETCH(QString, expected);

    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    // The link is added as a block of its own, since appendText() is the way in for plain text
    // here.
    if (link)
        message.addBlock(LumBubbleLinkBlock::create(text, QString()));
    else
        lumtest::appendText(message, text);
    message.layout(500);

    const QPoint p = at(message, 0, clickAfter);
    // No clearing is needed first, because each row starts with a new message that has no
    // selection.
    message.selectWordAt(p.x(), p.y());
    QCOMPARE(copied(message), expected);
}

void TestMessageSelection::selectionSurvivesRelayout()
{
    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, QStringLiteral("The quick brown fox jumps over the lazy dog, again and again, "
                                                "until the text has wrapped across several lines of the bubble."));
    message.layout(300);
    // The drag ends on the second line, so the text has to wrap; with more than two lines there is
    // also unselected text left after it.
    QVERIFY(message.lineList().size() > 2);

    // Ends 20 pixels into the second line. Which character that is depends on the font, so the
    // text copied now is kept as the reference, and just its beginning is checked against fixed
    // words.
    drag(message, at(message, 0, QStringLiteral("The quick ")), at(message, 1, QString(), 0) + QPoint(20, 0));
    const QString selected = copied(message);
    QVERIFY(selected.startsWith(QStringLiteral("brown fox")));

    // Wider, narrower, then the first width again, with no new drag in between. The copy stays the
    // same only if the selection follows the characters and not the places where they were drawn.
    for (int width : {500, 160, 300}) {
        message.layout(width);
        QCOMPARE(copied(message), selected);
    }
}

void TestMessageSelection::clearingForgetsTheHeader()
{
    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, QStringLiteral("text"));
    message.layout(500);
    drag(message, place(message, AboveItem, QString()), place(message, BelowItem, QString()));
    // Shows that there was something to forget; without it the checks after clearSelection() would
    // also pass for a drag that had selected nothing.
    QVERIFY(!copied(message).isEmpty());

    message.clearSelection();
    // Starts as true so that the false expected below must have come from copySelection().
    bool any = true;
    QCOMPARE(copied(message, &any), QString());
    QVERIFY(!any);
}

void TestMessageSelection::messageWithoutBlocks()
{
    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    const int h = message.layout(500);
    QVERIFY(message.lineList().empty());

    bool any = true;
    // Starts at y 2, inside the item, so the header is not due, and without blocks there is no
    // text either: the copy is empty and reports that nothing was selected.
    drag(message, QPoint(20, 2), QPoint(20, h + 5));
    QCOMPARE(copied(message, &any), QString());
    QVERIFY(!any);

    const std::vector<QRect> rects = drag(message, QPoint(20, -5), QPoint(20, h + 5));
    QVERIFY(rects.empty());
    // Starting above the item is enough for the header and its newline to be copied and reported
    // as a selection, even with no line to highlight.
    QCOMPARE(copied(message, &any), header + QLatin1Char('\n'));
    QVERIFY(any);
}

// Text can be laid out and measured only with an application object in place, which this macro
// creates in main() before it runs the tests.
QTEST_MAIN(TestMessageSelection)
#include "tst_message_selection.moc"
