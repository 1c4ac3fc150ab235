// Drag and double-click selection in a message bubble, and what a selection
// copies: the header when the drag began above, breaks only when the drag
// runs on to a later line, words but never link text.

#include "LumBubbleLine.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleMessageStyle.h"
#include "MessageTestStyle.h"
#include "MessageText.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace ms = lumtest::messagestyle;

namespace {

const QString header = QStringLiteral("Ada, 10:02");

// Where a drag point lies: on a line (after the characters of a prefix), or
// outside the lines.
enum Place { OnLine = 0, AboveItem = -1, BelowItem = -2, InTopMargin = -3 };

LumBubbleInfo otherUser()
{
    LumBubbleInfo info;
    info.hideAvatar = true;
    info.copyHeader = header;
    return info;
}

QFontMetricsF metrics()
{
    return QFontMetricsF(LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Other, 100));
}

QPoint contentOrigin(const LumBubbleMessage& message)
{
    return message.bubbleRect().topLeft() + QPoint(ms::padding.left(), ms::padding.top());
}

// The item point after `prefix` on line `line`, `dy` pixels off the line's middle.
QPoint at(const LumBubbleMessage& message, int line, const QString& prefix, int dy = 0)
{
    const LumBubbleLine* l = message.lineList().at(size_t(line));
    const QPoint origin = contentOrigin(message);
    return QPoint(origin.x() + qRound(metrics().horizontalAdvance(prefix)), origin.y() + l->top() + l->height() / 2 + dy);
}

QPoint place(const LumBubbleMessage& message, int line, const QString& prefix)
{
    switch (line) {
    case AboveItem:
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
    QTextDocument document;
    QTextCursor cursor(&document);
    const bool result = message.copySelection(cursor);
    if (any)
        *any = result;
    return document.toPlainText();
}

} // namespace

class TestMessageSelection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dragCopies_data();
    void dragCopies();
    void highlightRectanglesOfAWholeMessage();
    void rightToLeftWithinALine_data();
    void rightToLeftWithinALine();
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

    const QPoint rightUpper = at(message, 0, end, -2);
    const QPoint leftLower = at(message, 0, start, 2);
    const std::vector<QRect> backward = drag(message, rightUpper, leftLower);
    const QString backwardText = copied(message);

    QCOMPARE(forwardText, expected);
    QCOMPARE(backwardText, forwardText);
    QCOMPARE(backward, forward);
}

void TestMessageSelection::doubleClick_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("clickAfter");
    QTest::addColumn<QString>("expected");

    QTest::newRow("foo of foo_bar") << QStringLiteral("foo_bar") << false << QStringLiteral("fo")
                                    << QStringLiteral("foo");
    QTest::newRow("bar of foo_bar") << QStringLiteral("foo_bar") << false << QStringLiteral("foo_ba")
                                    << QStringLiteral("bar");
    QTest::newRow("digits and letters") << QStringLiteral("room 42b now") << false << QStringLiteral("room 4")
                                        << QStringLiteral("42b");
    QTest::newRow("between two spaces") << QStringLiteral("a  b") << false << QStringLiteral("a ") << QString();
    QTest::newRow("link text") << QStringLiteral("foo_bar") << true << QStringLiteral("fo") << QString();
}

void TestMessageSelection::doubleClick()
{
    QFETCH(QString, text);
    QFETCH(bool, link);
    QFETCH(QString, clickAfter);
    QFETCH(QString, expected);

    const LumBubbleInfo info = otherUser();
    LumBubbleMessage message(&info, 100);
    if (link)
        message.addBlock(LumBubbleLinkBlock::create(text, QString()));
    else
        lumtest::appendText(message, text);
    message.layout(500);

    const QPoint p = at(message, 0, clickAfter);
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
    QVERIFY(message.lineList().size() > 2);

    drag(message, at(message, 0, QStringLiteral("The quick ")), at(message, 1, QString(), 0) + QPoint(20, 0));
    const QString selected = copied(message);
    QVERIFY(selected.startsWith(QStringLiteral("brown fox")));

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
    QVERIFY(!copied(message).isEmpty());

    message.clearSelection();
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
    drag(message, QPoint(20, 2), QPoint(20, h + 5));
    QCOMPARE(copied(message, &any), QString());
    QVERIFY(!any);

    const std::vector<QRect> rects = drag(message, QPoint(20, -5), QPoint(20, h + 5));
    QVERIFY(rects.empty());
    QCOMPARE(copied(message, &any), header + QLatin1Char('\n'));
    QVERIFY(any);
}

QTEST_MAIN(TestMessageSelection)
#include "tst_message_selection.moc"
