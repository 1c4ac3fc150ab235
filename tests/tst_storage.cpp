// How blocks and messages keep what they hold: text one byte a character
// while it is Latin-1, sender strings shared across messages, fonts and
// colours shared across blocks. Whatever the storage, every read gives back
// exactly what was stored, and blocks stay whole while pieces or callers
// still hold them after their message went.

#include "LumBubbleBlockList.h"
#include "LumBubbleCompactText.h"
#include "LumBubbleCopyDocument.h"
#include "LumBubbleLinePiece.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleLinkLink.h"
#include "LumBubbleMessage.h"
#include "LumBubbleMessageStyle.h"
#include "LumBubbleSharedStrings.h"
#include "LumBubbleStylePool.h"
#include "LumBubbleTextBlock.h"
#include "LumBubbleTextPiece.h"

#include "MessageTestStyle.h"
#include "MessageText.h"

#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

namespace ms = lumtest::messagestyle;

namespace {

// A colour's model and its components exactly as it keeps them.
QByteArray storedForm(const QColor& colour)
{
    // The pool tests compare these bytes instead of the colours, because QColor's own comparison
    // tolerates small differences in some models. The stream writes the model first and then the
    // raw 16-bit components, so neither a rounding nor a change of model can hide.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << colour;
    return bytes;
}

using BlockPtr = std::shared_ptr<ILumBubbleBlock>;

// Added once to the expected size of any text that is not null, the empty one included.
constexpr int CompactHeaderBytes = 5;
// Messages are laid out, dragged across and painted at this one width, so their heights and pixels
// can be compared with each other.
constexpr int LayoutWidth = 500;

// The length is passed explicitly because construction from a plain C string would stop at the
// NUL. The result has five characters, with the NUL at index 2 and the last letter at index 4.
QString withNul()
{
    const QChar text[] = {QLatin1Char('a'), QLatin1Char('b'), QChar(0), QLatin1Char('c'), QLatin1Char('d')};
    return QString(text, 5);
}

// Three characters long, so neither null nor empty although each unit is zero. A store that looks
// for a terminator would take it for an empty text.
QString onlyNuls()
{
    return QString(3, QChar(0));
}

// A copy that shares no buffer with `s`.
QString detached(const QString& s)
{
    // Null is handled apart because building from a pointer and a length of zero gives an empty
    // string that is not null, and several tests tell the two apart.
    return s.isNull() ? QString() : QString(s.constData(), s.size());
}

// The user id is the same for each record, so two records differ just in what the caller passes.
// Fields not set here keep the defaults of LumBubbleInfo.
LumBubbleInfo senderRecord(const QString& name, const QString& avatarPath, const QString& copyHeader)
{
    LumBubbleInfo info;
    info.userId = 7;
    info.name = name;
    info.avatarPath = avatarPath;
    info.copyHeader = copyHeader;
    return info;
}

// The plain text and HTML of a copy of the whole message, selected from
// above.
QStringList copiedFromAbove(LumBubbleMessage& message)
{
    // The message must be laid out already, since its height places the end of the drag. Starting
    // one pixel above and ending one below covers it whole and counts as a drag from above. The
    // rectangles are needed for the call alone and are not looked at.
    std::vector<QRect> rects;
    message.select(QPoint(0, -1), QPoint(LayoutWidth, message.height() + 1), rects);
    LumBubbleCopyDocument document;
    QTextCursor cursor(&document);
    message.copySelection(cursor);
    // Both forms are returned because the HTML also shows a difference in formatting that the
    // plain text would hide.
    return {document.plainText(), document.toHtml()};
}

// The same for a header and one text written through a cursor directly.
QStringList plainCopyOf(const QString& header, const QString& content)
{
    // Gives the expected value for copiedFromAbove(). The line break is written whatever the
    // header holds, so a null and an empty header both expect a copy that begins with an empty
    // line.
    LumBubbleCopyDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(header + QLatin1Char('\n'));
    LumBubbleCopyDocument::insertWritten(cursor, content);
    return {document.plainText(), document.toHtml()};
}

// The text lines of a laid-out block: where each starts and how long it is.
QVector<QPair<int, int>> textLines(const std::vector<LumBubbleLine*>& lines)
{
    // Pieces of other kinds are skipped through the failed cast. Results follow the order of the
    // lines and, within a line, of its pieces, which the callers rely on when they add the spans
    // up or compare two layouts.
    QVector<QPair<int, int>> result;
    for (const LumBubbleLine* line : lines) {
        for (const auto& piece : line->pieceList()) {
            if (auto* text = dynamic_cast<const LumBubbleTextPiece*>(piece.get()))
                result.append(qMakePair(text->textLine().textStart(), text->textLine().textLength()));
        }
    }
    return result;
}

} // namespace

// Qt Test runs the slots in the order declared and calls a slot once for each row of its _data
// partner. The string and style pools are reached through static calls and keep their contents
// from one test to the next, so tests compare counts before and after a step instead of expecting
// fixed totals.
class TestStorage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void compactTextGivesBackWhatWasStored_data();
    void compactTextGivesBackWhatWasStored();
    void compactTextMidAsQString_data();
    void compactTextMidAsQString();
    void compactTextCopies();

    void textBlockReadsItsText_data();
    void textBlockReadsItsText();
    void wordSelectionInStoredText_data();
    void wordSelectionInStoredText();
    void linkReportsStoredText_data();
    void linkReportsStoredText();

    void equalStringsShareOneBuffer_data();
    void equalStringsShareOneBuffer();
    void sharedStringsStayWithinTheirLimit();
    void timesShareApartFromSenders();
    void copyHeaderCopiedAsGiven_data();
    void copyHeaderCopiedAsGiven();
    void messagesOfOneSenderPaintAlike();

    void poolKeepsFontsByIdentity();
    void poolUnderlinesOncePerFont();
    void poolKeepsColoursExactly_data();
    void poolKeepsColoursExactly();
    void blocksOfOneSideShareFontAndColour();

    void blockOutlivesItsMessage();
    void blockListKeepsOrderAndReleases_data();
    void blockListKeepsOrderAndReleases();

private:
    // Holds the image files of the message style and the avatar. It is a member so that the
    // directory lasts for the whole run and is removed with the test object.
    QTemporaryDir images;
};

void TestStorage::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions, which would otherwise run without
    // their style images.
    QVERIFY(images.isValid());
    ms::apply(images.path());
}

// ---- Compact text ----------------------------------------------------------

void TestStorage::compactTextGivesBackWhatWasStored_data()
{
    QTest::addColumn<QString>("text");
    // Whether every character fits in one byte. It decides both the expected isLatin1() and the
    // expected size. Null and empty texts hold nothing that would need two bytes, so they count as
    // Latin-1.
    QTest::addColumn<bool>("latin1");

    QTest::newRow("null") << QString() << true;
    QTest::newRow("empty") << QStringLiteral("") << true;
    QTest::newRow("ascii") << QStringLiteral("hello world") << true;
    // U+00FF is the highest character one byte can hold. The row with U+0100 is its counterpart
    // just over the edge, where a single such character moves the whole text to two bytes each.
    QTest::newRow("accented latin-1") << QStringLiteral("caf\u00e9 cr\u00e8me \u00ff") << true;
    QTest::newRow("nul inside") << withNul() << true;
    QTest::newRow("only nuls") << onlyNuls() << true;
    QTest::newRow("first beyond latin-1") << QStringLiteral("a\u0100b") << false;
    QTest::newRow("hebrew") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd") << false;
    QTest::newRow("cjk after latin") << QStringLiteral("abc \u4e2d\u6587") << false;
    // Four UTF-16 units, as the emoji takes two, so the expected size is 5 + 4 * 2 = 13 bytes.
    QTest::newRow("surrogate pair") << QString::fromUtf16(u"x\U0001F600y") << false;
    // Not valid Unicode on its own. A store that went through UTF-8 would give back a replacement
    // character instead.
    QTest::newRow("lone high surrogate") << QString(QChar(0xd800)) << false;
    QTest::newRow("nul and non-latin-1") << (withNul() + QChar(0x3042)) << false;
}

void TestStorage::compactTextGivesBackWhatWasStored()
{
    QFETCH(QString, text);
    QFETCH(bool, latin1);

    // The argument is a temporary with a buffer of its own, so the reads below cannot succeed by
    // leaning on the memory of `text`.
    const LumBubbleCompactText stored(detached(text));
    QCOMPARE(stored.toString(), text);
    // Checked separately because QString's comparison takes a null and an empty string as equal,
    // so the line above would pass for either.
    QCOMPARE(stored.toString().isNull(), text.isNull());
    QCOMPARE(stored.isNull(), text.isNull());
    QCOMPARE(stored.length(), text.length());
    QCOMPARE(stored.isEmpty(), text.isEmpty());
    QCOMPARE(stored.isRightToLeft(), text.isRightToLeft());
    for (int i = 0; i < text.length(); ++i)
        QCOMPARE(stored.at(i), text.at(i));
    // Goes through the implicit conversion, a separate way out of the store from toString().
    const QString converted = stored;
    QCOMPARE(converted, text);

    // The point of it: one byte a character while the text allows.
    QCOMPARE(stored.isLatin1(), latin1);
    const qint64 expectedBytes = text.isNull() ? 0 : CompactHeaderBytes + text.length() * (latin1 ? 1 : 2);
    QCOMPARE(stored.storedBytes(), expectedBytes);
}

void TestStorage::compactTextMidAsQString_data()
{
    // Rows give only the arguments; the expected result comes from QString::mid() itself, so the
    // stored text has to follow QString in each odd range as well.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("n");

    const QString latin = QStringLiteral("caf\u00e9 au lait");
    const QString wide = QStringLiteral("\u4e2d\u6587 text");
    QTest::newRow("latin-1 middle") << latin << 2 << 4;
    // A length of -1 means everything from the position on, here "au lait".
    QTest::newRow("latin-1 to the end") << latin << 5 << -1;
    QTest::newRow("latin-1 whole") << latin << 0 << latin.length();
    QTest::newRow("latin-1 empty range") << latin << 3 << 0;
    // The text has 12 characters. Position 12 is still within bounds and gives an empty string,
    // whereas position 14 in the next row is beyond them and gives a null one.
    QTest::newRow("latin-1 at the end") << latin << latin.length() << 1;
    QTest::newRow("latin-1 past the end") << latin << latin.length() + 2 << 1;
    // The two places before the start use up part of the length: 4 characters from -2 leave the
    // first two, "ca".
    QTest::newRow("latin-1 before the start") << latin << -2 << 4;
    // The length is cut to what is left, the 8 characters of " au lait".
    QTest::newRow("latin-1 too long") << latin << 4 << 100;
    QTest::newRow("nul inside") << withNul() << 1 << 3;
    QTest::newRow("wide middle") << wide << 1 << 3;
    QTest::newRow("wide past the end") << wide << 10 << 2;
    QTest::newRow("null") << QString() << 0 << 1;
    QTest::newRow("empty") << QStringLiteral("") << 0 << 0;
}

void TestStorage::compactTextMidAsQString()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, n);

    const LumBubbleCompactText stored(text);
    const QString expected = text.mid(position, n);
    const QString got = stored.mid(position, n);
    QCOMPARE(got, expected);
    // Tells the empty result at the end of the text from the null result past it, which compare
    // equal as strings.
    QCOMPARE(got.isNull(), expected.isNull());
}

void TestStorage::compactTextCopies()
{
    const LumBubbleCompactText latin(QStringLiteral("caf\u00e9"));
    const LumBubbleCompactText wide(QStringLiteral("\u4e2d\u6587"));
    // One object passes through one-byte, two-byte and null contents in turn, so each assignment
    // has to replace storage of a different size or form.
    LumBubbleCompactText copy(latin);
    QCOMPARE(copy.toString(), latin.toString());
    copy = wide;
    QCOMPARE(copy.toString(), wide.toString());
    QVERIFY(!copy.isLatin1());
    copy = LumBubbleCompactText();
    QVERIFY(copy.isNull());
    // The source must be unharmed after its copy was overwritten twice. Storage shared without
    // care between the two would show here.
    QCOMPARE(latin.toString(), QStringLiteral("caf\u00e9"));
}

// ---- Text blocks -------------------------------------------------------------

void TestStorage::textBlockReadsItsText_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QStringLiteral("plain words that wrap across a few lines of the bubble, as chat does");
    QTest::newRow("accented latin-1") << QStringLiteral("d\u00e9j\u00e0 vu, na\u00efve fa\u00e7ade, \u00bfqu\u00e9?");
    QTest::newRow("nul inside") << withNul();
    QTest::newRow("non-latin-1") << QStringLiteral("\u4e2d\u6587\u6587\u672c and some words \u00e9");
    QTest::newRow("right to left") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd");
    // Even an empty text must produce a layout and at least one text line, because the test
    // requires the spans not to be empty.
    QTest::newRow("empty") << QStringLiteral("");
}

void TestStorage::textBlockReadsItsText()
{
    QFETCH(QString, text);

    BlockPtr block = LumBubbleTextBlock::create(detached(text), ms::otherText);
    block->setFont(LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Other, 100));
    std::vector<LumBubbleLine*> lines;
    std::vector<QTextLayout*> layouts;
    // The lines and layouts come back as raw pointers that the caller owns, and deleteAll() at the
    // end frees both lists together. The width of 120 is narrow enough to make the longer rows
    // wrap.
    block->buildLines(lines, layouts, 120, false);
    QCOMPARE(int(layouts.size()), 1);
    QCOMPARE(layouts.front()->text(), text);

    // The text lines cover the text from its start to its end, in order.
    const QVector<QPair<int, int>> spans = textLines(lines);
    QVERIFY(!spans.isEmpty());
    // Index just after the last line seen. With lines (0, 12) and (12, 9) it goes 0, 12, 21, and
    // 21 must be the text's length; a gap or an overlap makes a start differ from it. QTextLine
    // counts trailing spaces in its length, so spaces at a wrap leave no gap.
    int next = 0;
    for (const auto& span : spans) {
        QCOMPARE(span.first, next);
        next += span.second;
    }
    QCOMPARE(next, text.length());

    block->addSelection(0, text.length());
    QCOMPARE(block->selectedText(), text);
    // Skips the empty row, where the range would lie outside the text. The end of a range is
    // exclusive: 1 to 3 selects two characters, which in the row with a NUL are 'b' and the NUL
    // itself.
    if (text.length() > 3) {
        block->clearSelection();
        block->addSelection(1, 3);
        QCOMPARE(block->selectedText(), text.mid(1, 2));
    }
    LumBubbleLine::deleteAll(lines, layouts);
}

void TestStorage::wordSelectionInStoredText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("word");

    // Position 4 is the 'a' inside the word, so the selection has to grow both ways and must not
    // stop at the accented letter.
    QTest::newRow("accented letters are letters") << QStringLiteral("un caf\u00e9 cr\u00e8me") << 4
                                                  << QStringLiteral("caf\u00e9");
    QTest::newRow("last latin-1 letter") << QStringLiteral("x \u00ff\u00fe y") << 2 << QStringLiteral("\u00ff\u00fe");
    // Position 1 is the 'b'. The NUL ends the word like a space would, yet the text goes on after
    // it, as the next row shows from the final 'd'.
    QTest::newRow("nul separates") << withNul() << 1 << QStringLiteral("ab");
    QTest::newRow("after the nul") << withNul() << 4 << QStringLiteral("cd");
    QTest::newRow("beyond latin-1") << QStringLiteral("a \u0101\u0103 b") << 3 << QStringLiteral("\u0101\u0103");
}

void TestStorage::wordSelectionInStoredText()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, word);

    // The cast is unchecked, so it relies on create() making a LumBubbleTextBlock. The block is
    // not laid out here: words are found in the stored text alone, without lines.
    auto block = std::static_pointer_cast<LumBubbleTextBlock>(LumBubbleTextBlock::create(text, ms::otherText));
    block->selectWordAt(position);
    QCOMPARE(block->selectedText(), word);
}

void TestStorage::linkReportsStoredText_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QStringLiteral("https://example.org/a?b=c");
    QTest::newRow("latin-1") << QStringLiteral("https://example.org/caf\u00e9");
    QTest::newRow("non-latin-1") << QStringLiteral("https://\u4f8b\u3048.jp/");
}

void TestStorage::linkReportsStoredText()
{
    QFETCH(QString, text);

    // The link must report the address character for character. Percent-encoding the accented
    // letter or rewriting the non-Latin host would fail the comparison.
    BlockPtr block = LumBubbleLinkBlock::create(detached(text), QString());
    const std::unique_ptr<LumBubbleLink> link = block->link();
    QCOMPARE(link->value(), text);
}

// ---- Sender strings ----------------------------------------------------------

void TestStorage::equalStringsShareOneBuffer_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("share");

    QTest::newRow("same name") << QStringLiteral("Alice Moreau") << QStringLiteral("Alice Moreau") << true;
    QTest::newRow("same path") << QStringLiteral("/tmp/avatars/a.png") << QStringLiteral("/tmp/avatars/a.png") << true;
    QTest::newRow("non-latin-1 name") << QStringLiteral("\u9648\u4f1f") << QStringLiteral("\u9648\u4f1f") << true;
    QTest::newRow("differ in case") << QStringLiteral("alice") << QStringLiteral("Alice") << false;
    QTest::newRow("differ by a trailing space") << QStringLiteral("Bram") << QStringLiteral("Bram ") << false;
    // The strings agree up to and beyond the NUL and differ only in the sixth character. A
    // comparison that stopped at the NUL would wrongly merge them.
    QTest::newRow("differ after a nul") << withNul() << (withNul() + QLatin1Char('x')) << false;
}

void TestStorage::equalStringsShareOneBuffer()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, share);

    // Each string is detached first, since QString shares buffers between copies by itself. Equal
    // addresses below can then only come from the pool. Both results stay alive for the
    // comparison, so an address cannot be reused in between.
    const QString a = LumBubbleSharedStrings::shared(detached(first));
    const QString b = LumBubbleSharedStrings::shared(detached(second));
    QCOMPARE(a, first);
    QCOMPARE(b, second);
    QCOMPARE(a.constData() == b.constData(), share);
    // Kept at the size of the value, whatever room the given string had.
    QString roomy = first;
    // Reserving gives this copy a larger buffer, for a name of 12 characters room for 112. The
    // pool must recognise the value and hand out the buffer it already keeps, not this one.
    roomy.reserve(first.size() * 4 + 64);
    const QString fromRoomy = LumBubbleSharedStrings::shared(roomy);
    QCOMPARE(fromRoomy, first);
    QCOMPARE(fromRoomy.constData(), a.constData());
}

void TestStorage::sharedStringsStayWithinTheirLimit()
{
    // Null and empty compare equal as QStrings, so a plain lookup could give one back for the
    // other. The pool has to keep them distinct.
    QCOMPARE(LumBubbleSharedStrings::shared(QString()).isNull(), true);
    const QString empty = LumBubbleSharedStrings::shared(QStringLiteral(""));
    QVERIFY(empty.isEmpty() && !empty.isNull());

    QVector<QString> handedOut;
    // More than twice as many different strings as the pool may hold, so it has to let go of
    // earlier ones along the way. The count is checked after each addition, not just at the end.
    for (int i = 0; i < LumBubbleSharedStrings::Limit * 2 + 3; ++i) {
        handedOut.append(LumBubbleSharedStrings::shared(QStringLiteral("sender %1").arg(i)));
        QVERIFY(LumBubbleSharedStrings::count() <= LumBubbleSharedStrings::Limit);
    }
    // Strings the pool has dropped must still read correctly: each QString handed out holds its
    // own reference to the buffer.
    for (int i = 0; i < handedOut.size(); ++i)
        QCOMPARE(handedOut.at(i), QStringLiteral("sender %1").arg(i));
}

void TestStorage::timesShareApartFromSenders()
{
    const QString time = QStringLiteral("10:42");
    const QString a = LumBubbleSharedStrings::sharedTime(detached(time));
    const QString b = LumBubbleSharedStrings::sharedTime(detached(time));
    QCOMPARE(a, time);
    QCOMPARE(a.constData(), b.constData());
    // Senders enough to start their pool afresh twice leave the times alone.
    const int times = LumBubbleSharedStrings::timeCount();
    for (int i = 0; i < LumBubbleSharedStrings::Limit * 2 + 3; ++i)
        LumBubbleSharedStrings::shared(QStringLiteral("sender %1").arg(i));
    QCOMPARE(LumBubbleSharedStrings::timeCount(), times);
    // `a` is still alive, so its address cannot have gone to another string. The same address
    // therefore means the pool kept its entry through all the senders.
    QCOMPARE(LumBubbleSharedStrings::sharedTime(detached(time)).constData(), a.constData());

    // The times have a limit of their own. Values must come back right at each step, including
    // those where the pool has no room left.
    for (int i = 0; i < LumBubbleSharedStrings::TimeLimit * 2 + 3; ++i) {
        const QString t = QStringLiteral("day %1").arg(i);
        QCOMPARE(LumBubbleSharedStrings::sharedTime(t), t);
        QVERIFY(LumBubbleSharedStrings::timeCount() <= LumBubbleSharedStrings::TimeLimit);
    }
}

void TestStorage::copyHeaderCopiedAsGiven_data()
{
    QTest::addColumn<QString>("header");

    QTest::newRow("name and time") << QStringLiteral("Alice Moreau 12:34");
    QTest::newRow("latin-1") << QStringLiteral("Ren\u00e9e \u00e0 midi");
    QTest::newRow("non-latin-1") << QStringLiteral("\u9648\u4f1f 09:00");
    QTest::newRow("nul inside") << withNul();
    // Expects the same copy as the null row below, with an empty first line before the content.
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("null") << QString();
}

void TestStorage::copyHeaderCopiedAsGiven()
{
    QFETCH(QString, header);

    const QString content = QStringLiteral("hello there");
    // The name differs from each header in the table, so a copy that built its header from the
    // name would not match. The header is detached to keep the message from sharing the table's
    // buffer.
    const LumBubbleInfo info = senderRecord(QStringLiteral("Alice"), QString(), detached(header));
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, content);
    // Layout comes before the copy because the drag needs the message's height and lines.
    message.layout(LayoutWidth);
    QCOMPARE(copiedFromAbove(message), plainCopyOf(header, content));
}

void TestStorage::messagesOfOneSenderPaintAlike()
{
    // Two messages of one sender draw the same name: the pixels of one are
    // the pixels of the other, whether the strings came shared or not.
    const QString name = QStringLiteral("Chen Wei \u9648");
    // The names are detached so that the two records arrive with separate buffers. The copy
    // headers differ on purpose, since they must have no effect on what is painted.
    const LumBubbleInfo first = senderRecord(detached(name), ms::avatarFile(images.path()), QStringLiteral("h1"));
    const LumBubbleInfo second = senderRecord(detached(name), ms::avatarFile(images.path()), QStringLiteral("h2"));
    LumBubbleMessage a(&first, 100);
    LumBubbleMessage b(&second, 100);
    lumtest::appendText(a, QStringLiteral("same words"));
    lumtest::appendText(b, QStringLiteral("same words"));
    QCOMPARE(a.layout(LayoutWidth), b.layout(LayoutWidth));
    const auto render = [](LumBubbleMessage& m) {
        QImage image(LayoutWidth, m.height(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents. Without the fill, pixels the message leaves
        // untouched could differ between the two images by chance.
        image.fill(Qt::white);
        QPainter painter(&image);
        m.paint(&painter);
        return image;
    };
    QCOMPARE(render(a), render(b));
}

// ---- Fonts and colours ---------------------------------------------------------

void TestStorage::poolKeepsFontsByIdentity()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    const QFont& kept = LumBubbleStylePool::font(font);
    // isCopyOf() asks whether both share the same font data, which is stricter than comparing
    // equal. The next check passes a copy at another address and expects the same pool entry.
    QVERIFY(kept.isCopyOf(font));
    QCOMPARE(&LumBubbleStylePool::font(QFont(font)), &kept);

    // Equal by comparison, but made for a device of another resolution:
    // a font of its own, laid out as that device has it.
    QImage device(10, 10, QImage::Format_ARGB32);
    constexpr int DotsPerMeterAt288Dpi = 11339;
    device.setDotsPerMeterX(DotsPerMeterAt288Dpi);
    device.setDotsPerMeterY(DotsPerMeterAt288Dpi);
    QFont plain = font;
    // The size is set in points because a pixel size ignores the device's resolution. At 288 dpi,
    // 10 points are 40 pixels.
    plain.setPointSize(10);
    QFont forDevice(plain, &device);
    // Guards the test itself: if both fonts had the same metrics, the checks below could not
    // notice the pool mixing them up.
    QVERIFY2(QFontMetrics(forDevice).height() != QFontMetrics(plain).height(),
             "the device's resolution makes no difference to the font");
    // This reference is still read after the next call adds another font, so the pool must not
    // move its entries when it grows.
    const QFont& keptPlain = LumBubbleStylePool::font(plain);
    const QFont& keptForDevice = LumBubbleStylePool::font(forDevice);
    QVERIFY(keptPlain.isCopyOf(plain));
    QVERIFY(keptForDevice.isCopyOf(forDevice));
    QCOMPARE(QFontMetrics(keptForDevice).height(), QFontMetrics(forDevice).height());
    QCOMPARE(QFontMetrics(keptPlain).height(), QFontMetrics(plain).height());
}

void TestStorage::poolUnderlinesOncePerFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(19);
    const QFont& underlined = LumBubbleStylePool::underlinedFont(font);
    QVERIFY(underlined.underline());
    // The given font must stay as it was; the underline belongs to the pool's own copy.
    QVERIFY(!font.underline());
    QFont expected = font;
    expected.setUnderline(true);
    QCOMPARE(underlined, expected);
    QCOMPARE(underlined.toString(), expected.toString());
    QCOMPARE(&LumBubbleStylePool::underlinedFont(QFont(font)), &underlined);
    // Counted after the underlined font exists, so that asking for it again must add nothing.
    const int fonts = LumBubbleStylePool::fontCount();
    LumBubbleStylePool::underlinedFont(font);
    QCOMPARE(LumBubbleStylePool::fontCount(), fonts);
}

void TestStorage::poolKeepsColoursExactly_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("close");
    // What QColor's comparison says: it takes near values of some colour
    // models as equal, and the pool must not.
    QTest::addColumn<bool>("comparesEqual");

    // The first colour has the default alpha of 255, one step from the second.
    QTest::newRow("rgb against another alpha") << QColor(10, 20, 30) << QColor(10, 20, 30, 254) << false;
    QTest::newRow("rgb against its hsv form") << QColor(10, 20, 30) << QColor(10, 20, 30).toHsv() << false;
    // The saturations lie about 20 steps apart out of 65535, near enough for QColor to call them
    // equal. A pool that looked colours up by that comparison would return the wrong one.
    QTest::newRow("hsl a hair apart") << QColor::fromHslF(0.5, 0.5, 0.5) << QColor::fromHslF(0.5, 0.5003, 0.5) << true;
    QTest::newRow("hsv hue a step apart") << QColor::fromHsvF(0.25, 0.5, 0.5) << QColor::fromHsvF(0.2501, 0.5, 0.5) << false;
    QTest::newRow("cmyk against rgb") << QColor::fromCmyk(10, 20, 30, 40) << QColor::fromCmyk(10, 20, 30, 40).toRgb() << false;
    QTest::newRow("extended rgb") << QColor::fromRgbF(0.2, 0.4, 0.6).toExtendedRgb() << QColor::fromRgbF(0.2, 0.4, 0.6) << false;
    // Red values 1000 and 1001 share the high byte 3, so a key made of 8-bit components would
    // merge these two.
    QTest::newRow("16-bit rgb a step apart") << QColor(QRgba64::fromRgba64(1000, 2000, 3000, 65535))
                                             << QColor(QRgba64::fromRgba64(1001, 2000, 3000, 65535)) << false;
    // An invalid colour carries the same components as black, and just the model tells them apart.
    QTest::newRow("invalid against black") << QColor() << QColor(Qt::black) << false;
}

void TestStorage::poolKeepsColoursExactly()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, close);
    QFETCH(bool, comparesEqual);

    // Confirms the table's claim about QColor first, so the row of near-equal colours really tests
    // what the pool does beyond that comparison.
    QCOMPARE(colour == close, comparesEqual);
    const QColor& kept = LumBubbleStylePool::colour(colour);
    const QColor& keptClose = LumBubbleStylePool::colour(close);
    // Different addresses mean separate entries. The stored forms are compared next because two
    // entries could still hold altered values.
    QVERIFY(&kept != &keptClose);
    QCOMPARE(storedForm(kept), storedForm(colour));
    QCOMPARE(storedForm(keptClose), storedForm(close));
    QCOMPARE(kept.rgba64(), colour.rgba64());
    QCOMPARE(keptClose.rgba64(), close.rgba64());
    QCOMPARE(kept.name(QColor::HexArgb), colour.name(QColor::HexArgb));
    QCOMPARE(&LumBubbleStylePool::colour(QColor(colour)), &kept);
}

void TestStorage::blocksOfOneSideShareFontAndColour()
{
    const LumBubbleInfo info = senderRecord(QStringLiteral("Dana"), QString(), QString());
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, QStringLiteral("one\ntwo\nthree"));
    // Counted after the first message, which may have added its own font and colour. The second
    // has other words but the same record, and must find all it needs in the pools.
    const int fonts = LumBubbleStylePool::fontCount();
    const int colours = LumBubbleStylePool::colourCount();
    LumBubbleMessage more(&info, 100);
    lumtest::appendText(more, QStringLiteral("four\nfive\nsix"));
    QCOMPARE(LumBubbleStylePool::fontCount(), fonts);
    QCOMPARE(LumBubbleStylePool::colourCount(), colours);
}

// ---- Lifetime ----------------------------------------------------------------

void TestStorage::blockOutlivesItsMessage()
{
    const QString text = QStringLiteral("caf\u00e9 words that outlive their bubble");
    // These outlive the scopes below: the piece is kept past its message on purpose, and the spans
    // are plain numbers that stay valid once the lines are gone.
    std::shared_ptr<LumBubbleLinePiece> piece;
    BlockPtr block;
    QVector<QPair<int, int>> before;
    {
        const LumBubbleInfo info = senderRecord(QStringLiteral("Alice"), QString(), QStringLiteral("header"));
        auto message = std::make_shared<LumBubbleMessage>(&info, 100);
        lumtest::appendText(*message, text);
        message->layout(LayoutWidth);
        piece = std::dynamic_pointer_cast<LumBubbleLinePiece>(message->lineList().front()->pieceList().front());
        QVERIFY(piece);
        // A piece refers to its block weakly, so the block has to be locked to be used. The lock
        // succeeds while the message is there.
        block = piece->block().lock();
        QVERIFY(block);
        before = textLines(message->lineList());
        // The piece alone does not keep the block alive.
        std::weak_ptr<ILumBubbleBlock> weak = block;
        // The test's own hold goes first, then the message. With both gone, an expired pointer
        // shows that nothing else kept the block, although the piece is still held.
        block.reset();
        message.reset();
        QVERIFY(weak.expired());
        QVERIFY(piece->block().expired());
    }
    int maxWidth = 0;
    {
        // The first block is gone by now, so an equal message is made again. This time the block
        // stays held while its message goes at the end of the scope.
        const LumBubbleInfo info = senderRecord(QStringLiteral("Alice"), QString(), QStringLiteral("header"));
        auto message = std::make_shared<LumBubbleMessage>(&info, 100);
        lumtest::appendText(*message, text);
        message->layout(LayoutWidth);
        block = std::dynamic_pointer_cast<LumBubbleLinePiece>(message->lineList().front()->pieceList().front())
                    ->block()
                    .lock();
        // Has to be read while the message exists. Building the lines again at this same width is
        // what makes them comparable with the earlier spans.
        maxWidth = message->maxLineWidth();
    }
    // Held by a caller, the block keeps its text, font and colour after its
    // message went, and lays out as it did in the message.
    QVERIFY(block);
    block->addSelection(0, text.length());
    QCOMPARE(block->selectedText(), text);
    std::vector<LumBubbleLine*> lines;
    std::vector<QTextLayout*> layouts;
    // No font is set on the block beforehand, unlike in textBlockReadsItsText(), so the font
    // checked below must be the one it kept from its message.
    block->buildLines(lines, layouts, maxWidth, false);
    QCOMPARE(layouts.front()->text(), text);
    QCOMPARE(layouts.front()->font(), LumBubbleMessageStyle::instance().font(LumBubbleMessageStyle::Other, 100));
    // The spans come from the first message, which had the same record, text and width, so the
    // lines must break at the same places.
    QCOMPARE(textLines(lines), before);
    LumBubbleLine::deleteAll(lines, layouts);
}

void TestStorage::blockListKeepsOrderAndReleases_data()
{
    QTest::addColumn<int>("count");

    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three, room for four") << 3;
    QTest::newRow("four, full") << 4;
    QTest::newRow("five, grown again") << 5;
    QTest::newRow("seventeen") << 17;
}

void TestStorage::blockListKeepsOrderAndReleases()
{
    QFETCH(int, count);

    // Weak pointers watch the blocks without adding to their use count, which the checks inside
    // the scope expect to be exactly one.
    std::vector<std::weak_ptr<ILumBubbleBlock>> made;
    {
        LumBubbleBlockList list;
        for (int i = 0; i < count; ++i) {
            BlockPtr block = LumBubbleTextBlock::create(QString::number(i), ms::otherText);
            // Noted before the push, because the move leaves `block` null. After it the list is
            // the sole owner.
            made.push_back(block);
            list.push_back(std::move(block));
            QCOMPARE(int(list.size()), i + 1);
            // Growing moves the blocks, never copies them.
            for (int j = 0; j <= i; ++j)
                QCOMPARE(list[size_t(j)].use_count(), 1L);
        }
        QCOMPARE(list.empty(), count == 0);
        int i = 0;
        for (const auto& block : list) {
            QCOMPARE(block, made[size_t(i)].lock());
            QCOMPARE(block->selectedText(), QString());
            // The range goes past the end of these one- or two-digit texts and must be cut to it:
            // block 16 gives "16". Reading the number also proves that the order was kept.
            block->addSelection(0, 10);
            QCOMPARE(block->selectedText(), QString::number(i));
            ++i;
        }
        QCOMPARE(i, count);
        // An empty list has no last block to ask for.
        if (count > 0)
            QCOMPARE(list.back(), made.back().lock());
    }
    // The list went with its scope, so each block must have been released, including those moved
    // when it grew.
    for (const auto& weak : made)
        QVERIFY(weak.expired());
}

// Creates the application object that fonts and painting need, then runs the slots. The moc output
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestStorage)
#include "tst_storage.moc"
