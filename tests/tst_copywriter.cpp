// The copy writer against the copy document it stands in for: the same
// insertions, in the same order, must give the same bytes in every clipboard
// form (plain text, HTML, the editor's format, the picture). The cases cover
// each character the document or its export treats apart, alone and in
// every position; a generated sweep mixes them with real text of many
// scripts. The scans that find style attributes and the image tag are held
// against the regular expressions they replace.

#include "CopyMaterial.h"
#include "LumBubbleCopyDocument.h"
#include "LumBubbleCopyFormats.h"
#include "LumBubbleCopyWriter.h"

#include <QApplication>
#include <QFont>
#include <QMimeData>
#include <QRandomGenerator>
#include <QRegExp>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QtTest>

#include <memory>

namespace cm = lumtest::copymaterial;

namespace {
// What an item or a block does to the copy, in order.
struct Insertion {
    // describe() indexes its names by these values, so a new kind needs a name at the same place
    // there and a case in the switches that replay insertions.
    enum Kind {
        Text,      // QTextCursor::insertText
        Written,   // LumBubbleCopyDocument::insertWritten
        Image,     // QTextCursor::insertImage, by name
        TakenBack, // the history's separator, inserted and undone at once
    };
    Kind kind;
    // The text to insert; for Image it is the picture's name, for TakenBack the separator.
    QString text;
};
using Insertions = QVector<Insertion>;

// The separator the history puts between entries.
const QString Separator = QStringLiteral("\n");
// Fixed, so both sweeps make the same inputs on every run and a failure can be repeated. Changing
// the order or number of the random draws changes all inputs after that point.
constexpr quint32 SweepSeed = 20261225;
constexpr int SweepSequences = 3000;
// The upper bounds are inclusive: a sequence has 0 to 12 insertions, and each generated text is
// put together from 1 to 4 pieces.
constexpr int MaxInsertions = 12;
constexpr int MaxPieces = 4;
constexpr int UnicodeDataStep = 7;
constexpr int PatternSweepInputs = 4000;
constexpr int MaxPatternPieces = 10;

Insertion text(const QString& s)
{
    return Insertion{Insertion::Text, s};
}

Insertion written(const QString& s)
{
    return Insertion{Insertion::Written, s};
}

Insertion image(const QString& name)
{
    return Insertion{Insertion::Image, name};
}

// The history's own separator is the default; some rows pass another one to see how the writer
// takes back text of a different shape.
Insertion takenBack(const QString& separator = Separator)
{
    return Insertion{Insertion::TakenBack, separator};
}

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Takes a single UTF-16 unit, so it can also make half of a surrogate pair, which valid UTF-8
// passed to u() cannot express.
QString ch(char16_t c)
{
    return QString(QChar(c));
}

// The reference side: replays the insertions through one cursor on a real copy document, then
// exports it. throughWriter must replay the same kinds in the same way, or the comparison means
// nothing.
std::unique_ptr<QMimeData> throughDocument(const Insertions& insertions)
{
    LumBubbleCopyDocument document;
    QTextCursor cursor(&document);
    for (const Insertion& i : insertions) {
        switch (i.kind) {
        case Insertion::Text:
            cursor.insertText(i.text);
            break;
        case Insertion::Written:
            LumBubbleCopyDocument::insertWritten(cursor, i.text);
            break;
        case Insertion::Image:
            cursor.insertImage(i.text);
            break;
        case Insertion::TakenBack:
            cursor.insertText(i.text);
            // undo() reverts the latest undo step, so nothing may come between it and the
            // insertion of the separator.
            document.undo();
            break;
        }
    }
    std::unique_ptr<QMimeData> mime(new QMimeData());
    document.exportTo(*mime);
    return mime;
}

// `usedDocument` tells whether the writer built the document after all.
std::unique_ptr<QMimeData> throughWriter(const Insertions& insertions, bool& usedDocument)
{
    LumBubbleCopyWriter writer;
    for (const Insertion& i : insertions) {
        switch (i.kind) {
        case Insertion::Text:
            writer.insertText(i.text);
            break;
        case Insertion::Written:
            writer.insertWritten(i.text);
            break;
        case Insertion::Image:
            writer.insertImage(i.text);
            break;
        case Insertion::TakenBack:
            // The writer's counterpart of insertText and undo; the two calls belong together, with
            // nothing inserted between them.
            writer.insertSeparator(i.text);
            writer.takeBackSeparator();
            break;
        }
    }
    std::unique_ptr<QMimeData> mime(new QMimeData());
    writer.exportTo(*mime);
    // Asked after the export, so that a document built only while exporting counts too.
    usedDocument = writer.usesDocument();
    return mime;
}

// Lists each insertion's UTF-16 units in hex, because many of the characters are invisible or
// change how a line is displayed. The text "a\n" as a written insertion reads "written [61 a]".
QString describe(const Insertions& insertions)
{
    static const char* const kinds[] = {"text", "written", "image", "taken back"};
    QStringList parts;
    for (const Insertion& i : insertions) {
        QString codes;
        for (const QChar c : i.text)
            codes += QString::number(c.unicode(), 16) + QLatin1Char(' ');
        parts.append(QLatin1String(kinds[i.kind]) + QStringLiteral(" [") + codes.trimmed() + QLatin1Char(']'));
    }
    return parts.join(QStringLiteral(", "));
}

// What only a cursor can insert, as a block or an item of another kind may.
enum CursorContent { NoCursorContent, FormattedContent, HtmlContent, BlockContent };
// Indexed by CursorContent, so the order must be that of the enum.
const char* const cursorContentNames[] = {"nothing", "formatted text", "HTML", "aligned block"};

// Called once with the reference cursor and once with the writer's, so both documents get the same
// content.
void insertCursorContent(QTextCursor& cursor, int content)
{
    switch (content) {
    case FormattedContent: {
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setForeground(QColor(10, 20, 30));
        cursor.insertText(QStringLiteral("bold"), format);
        break;
    }
    case HtmlContent:
        cursor.insertHtml(QStringLiteral("<i>slanted</i> &amp; <u>under</u>"));
        break;
    case BlockContent: {
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignRight);
        // The alignment belongs to the new block, so whatever is inserted next continues in a
        // right-aligned paragraph and has to be exported that way.
        cursor.insertBlock(format);
        cursor.insertText(QStringLiteral("right"));
        break;
    }
    // NoCursorContent inserts nothing. The caller has still asked the writer for its cursor, which
    // is enough to test the change to a document by itself.
    default:
        break;
    }
}

// The regular expressions that found style attributes and image tags.
QString withoutStylesByPattern(const QString& html)
{
    // The value may hold neither angle brackets nor quotes, so a match ends at the first closing
    // quote, and an unclosed value is left alone. The space before the attribute stays: "<p
    // style=\"a\">" becomes "<p >".
    QRegExp style(QStringLiteral("style=\"[^><\"]*\""), Qt::CaseInsensitive, QRegExp::RegExp);
    QString cleaned = html;
    cleaned.replace(style, QString());
    return cleaned;
}

bool firstImageNameByPattern(const QString& html, QString& fileName)
{
    // At most one character, not ">", may stand between "<img" and " src=", so a tag with another
    // attribute before the source is not found.
    QRegExp tag(QStringLiteral("<img[^>]? src=[^>]*>"), Qt::CaseInsensitive, QRegExp::RegExp);
    // Greedy: it runs from the first quote of the tag to the last, across any attributes between
    // them.
    QRegExp quoted(QStringLiteral("\".*\""), Qt::CaseInsensitive, QRegExp::RegExp);
    if (tag.indexIn(html, 0) < 0)
        return false;
    const QString matchedTag = tag.cap(0);
    // Only the first matching tag counts. If it has no quoted part the search ends, even if a
    // later tag has one, and fileName is left untouched.
    if (quoted.indexIn(matchedTag, 0) < 0)
        return false;
    QString name = quoted.cap(0);
    // All quotes go, not just the outer pair. A quote that belongs to the name is still "&quot;"
    // at this point and survives, which is why decoding comes after.
    name.remove(QLatin1Char('"'));
    // Uses the same decoder as the scan under test, so comparing the two checks how the name is
    // found, not how entities are decoded.
    fileName = LumBubbleCopyFormats::withoutEntities(name);
    return true;
}

// Pieces of markup that the two scans look at, to be put together at random.
QStringList patternPieces()
{
    // Whole and broken parts of both patterns, so that random joins give near misses as well as
    // matches. The two non-ASCII letters are case relatives of s and i in Unicode, and neither
    // scan may treat them as those letters.
    return {QStringLiteral("style=\""), QStringLiteral("STYLE=\""), QStringLiteral("StYlE="), QStringLiteral("style"),
            QStringLiteral("\""), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("="), QStringLiteral(" "),
            QStringLiteral("x"), QStringLiteral("<img"), QStringLiteral("<IMG"), QStringLiteral("<iMg"),
            QStringLiteral(" src="), QStringLiteral(" SRC="), QStringLiteral("src="), QStringLiteral("&amp;"),
            QStringLiteral("&quot;"), QStringLiteral("&#x41;"), QStringLiteral("\n"), QStringLiteral("<p "),
            QStringLiteral("/>"), u("\xC5\xBF"), u("\xC4\xB0"), QStringLiteral("a.png")};
}
} // namespace

// Lets Qt Test hold the sequences in a data column and QFETCH read them back.
Q_DECLARE_METATYPE(Insertions)

class tst_CopyWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameAsDocument_data();
    void sameAsDocument();
    void sameAsDocumentSweep();
    void sameAsDocumentWhateverTheFont_data();
    void sameAsDocumentWhateverTheFont();
    void documentTakesOver_data();
    void documentTakesOver();

    void styleScanAsPattern_data();
    void styleScanAsPattern();
    void imageScanAsPattern_data();
    void imageScanAsPattern();
    void scansAsPatternSweep();
};

void tst_CopyWriter::sameAsDocument_data()
{
    QTest::addColumn<Insertions>("insertions");
    // Whether the writer has to build the document for them.
    QTest::addColumn<bool>("byDocument");

    const QString object = ch(QChar::ObjectReplacementCharacter);
    const QString lineSeparator = ch(QChar::LineSeparator);
    const QString paragraphSeparator = ch(QChar::ParagraphSeparator);
    // The two halves of one surrogate pair, U+1F600. Either alone is malformed text; in this order
    // they form one character.
    const QString high = ch(0xD83D);
    const QString low = ch(0xDE00);

    QTest::newRow("nothing") << Insertions{} << false;
    QTest::newRow("one word") << Insertions{written("word")} << false;
    QTest::newRow("empty written text") << Insertions{written(QString())} << false;
    QTest::newRow("header then text") << Insertions{text("Ann 10:02\n"), written("hello")} << false;
    QTest::newRow("header alone") << Insertions{text("Ann 10:02\n")} << false;
    QTest::newRow("two entries") << Insertions{written("a"), text(Separator), written("b")} << false;
    // The first separator must vanish completely, so that "a" and "b" end up one line break apart
    // and not two.
    QTest::newRow("separator taken back after text") << Insertions{written("a"), takenBack(), text(Separator),
                                                                   written("b")} << false;
    // The written text itself ends with a break. Only the separator's break may go; the one that
    // came with the text has to stay.
    QTest::newRow("separator taken back after an empty line") << Insertions{written("a\n"), takenBack()} << false;
    QTest::newRow("separator taken back after a header")
        << Insertions{text("Ann:\n"), takenBack(), written("b")} << false;
    QTest::newRow("separator taken back first") << Insertions{takenBack(), written("b")} << false;
    QTest::newRow("separator taken back after a picture")
        << Insertions{image("p.png"), takenBack(), written("b")} << false;
    QTest::newRow("separators taken back in a row") << Insertions{written("a"), takenBack(), takenBack(),
                                                                  text(Separator), written("b"), takenBack()} << false;
    // The one row in this table for which the writer must build the document. This separator has
    // no line break to set it apart from the text "a" before it.
    QTest::newRow("separator without a break taken back")
        << Insertions{written("a"), takenBack(" | "), written("b")} << true;
    QTest::newRow("separator with text before its break taken back")
        << Insertions{written("a"), takenBack("x\n"), written("b")} << false;
    QTest::newRow("separator of two breaks taken back")
        << Insertions{written("a"), takenBack("\n\n"), written("b")} << false;
    // The right-to-left letter goes away with the separator, so it must not leave its mark on the
    // direction of the paragraph that "b" then joins.
    QTest::newRow("right to left separator taken back")
        << Insertions{written(" "), takenBack(u("\xD7\xA9\n")), written("b")} << false;
    QTest::newRow("separator taken back after right to left text")
        << Insertions{written(u("\xD7\xA9")), takenBack(), written("b")} << false;
    QTest::newRow("line break block") << Insertions{written("a"), text("\n"), written("b")} << false;
    QTest::newRow("line feed in written text") << Insertions{written("a\nb")} << false;
    QTest::newRow("carriage return in written text") << Insertions{written("a\rb")} << false;
    // As two line breaks or one, the document's reading of the pair decides; the writer has to
    // reach the same number of paragraphs.
    QTest::newRow("CR LF in written text") << Insertions{written("a\r\nb")} << false;
    QTest::newRow("LF CR in written text") << Insertions{written("a\n\rb")} << false;
    QTest::newRow("CR LF in a header") << Insertions{text("Ann\r\nBob\n"), written("b")} << false;
    QTest::newRow("lone CR in a header") << Insertions{text("Ann\rBob\n"), written("b")} << false;
    // Each insertion is handled on its own, so the CR and LF meet only across the boundary between
    // two calls.
    QTest::newRow("CR ending one text, LF starting the next") << Insertions{written("a\r"), written("\nb")} << false;
    QTest::newRow("paragraph separator") << Insertions{written("a" + paragraphSeparator + "b")} << false;
    // QTextDocument uses these two noncharacters internally to mark where a frame begins and ends,
    // so finding them in ordinary text is a special case.
    QTest::newRow("frame marks") << Insertions{written("a" + ch(0xFDD0) + "b" + ch(0xFDD1) + "c")} << false;
    QTest::newRow("frame marks in a header") << Insertions{text(ch(0xFDD0) + "Ann" + ch(0xFDD1) + "\n"),
                                                           written("b")} << false;
    // U+2028 breaks the line but not the paragraph: the HTML export writes a break tag within the
    // same paragraph instead of starting a new one.
    QTest::newRow("line separator") << Insertions{written("a" + lineSeparator + "b")} << false;
    QTest::newRow("line separator alone") << Insertions{written(lineSeparator)} << false;
    QTest::newRow("line separators leading and trailing")
        << Insertions{written(lineSeparator + lineSeparator + "a" + lineSeparator)} << false;
    QTest::newRow("markup characters") << Insertions{written("<b>&amp; \"quoted\" 'single'</b>")} << false;
    QTest::newRow("markup characters in a header") << Insertions{text("<Ann & \"Bob\">\n"), written("x")} << false;
    // Text that looks like the export's own markup must come out escaped. Its quotes become
    // "&quot;", so removing style attributes for the editor's format does not touch it either.
    QTest::newRow("export markup as text") << Insertions{written("</p></body></html>"),
                                                         written("<p style=\"-qt-paragraph-type:empty;\">")} << false;
    QTest::newRow("runs of spaces, leading and trailing") << Insertions{written("  a   b  ")} << false;
    QTest::newRow("only spaces") << Insertions{written("   "), text("\n"), written(" ")} << false;
    QTest::newRow("tabs") << Insertions{written("\ta\t\tb\t")} << false;
    QTest::newRow("no-break spaces") << Insertions{written(u("\xC2\xA0" "a\xC2\xA0\xC2\xA0" "b\xC2\xA0"))} << false;
    QTest::newRow("empty lines around") << Insertions{written("\n\na\n\n")} << false;
    QTest::newRow("only line breaks") << Insertions{written("\n"), text("\n"), written("\n\n")} << false;
    QTest::newRow("stray object character inside") << Insertions{written("ab" + object + "cd")} << false;
    QTest::newRow("stray object character alone") << Insertions{written(object)} << false;
    QTest::newRow("stray object characters in a row") << Insertions{written("x" + object + object + "y")} << false;
    QTest::newRow("stray object character alone on a line")
        << Insertions{written("top\n" + object + "\nbottom")} << false;
    QTest::newRow("stray object character in a header")
        << Insertions{text("Ann " + object + "\n"), written("b")} << false;
    // The document stores a picture as U+FFFC with an image format, so here two equal characters
    // stand side by side and only the format tells them apart.
    QTest::newRow("stray object character after a picture") << Insertions{image("p.png"), written(object)} << false;
    QTest::newRow("stray object character before a picture") << Insertions{written(object), image("p.png")} << false;
    QTest::newRow("picture alone") << Insertions{image("picture.png")} << false;
    QTest::newRow("picture with an empty name") << Insertions{image(QString())} << false;
    QTest::newRow("picture with markup in its name") << Insertions{image("a&b<c>\"d'e.png")} << false;
    QTest::newRow("picture with entities in its name") << Insertions{image("&amp;&#x41;.png")} << false;
    QTest::newRow("picture with breaks in its name")
        << Insertions{image("a\nb\rc" + lineSeparator + "d" + paragraphSeparator + "e.png")} << false;
    QTest::newRow("picture with an object character in its name") << Insertions{image("a" + object + "b.png")} << false;
    QTest::newRow("picture with a lone surrogate in its name") << Insertions{image(high + "x.png")} << false;
    QTest::newRow("picture with spaces in its name") << Insertions{image("  a  b .png")} << false;
    // The name itself looks like a style attribute, which puts the scan that strips styles to the
    // test inside an image tag.
    QTest::newRow("picture with a style attribute in its name") << Insertions{image("style=\"x\".png")} << false;
    QTest::newRow("pictures in a row") << Insertions{image("a.png"), image("b.png")} << false;
    QTest::newRow("picture between texts")
        << Insertions{written("before "), image("p.png"), written(" after")} << false;
    QTest::newRow("picture after a break") << Insertions{written("a"), text("\n"), image("p.png"), text("\n")} << false;
    QTest::newRow("text after a picture, then an empty line")
        << Insertions{image("p.png"), written("after"), text("\n"), text("\n"), written("x")} << false;
    QTest::newRow("lone surrogates") << Insertions{written(high), written("a" + low)} << false;
    // Each half is malformed in its own insertion, but together they make one character, so the
    // writer cannot settle the first before it has seen the second.
    QTest::newRow("surrogate pair split over two texts") << Insertions{written(high), written(low)} << false;
    QTest::newRow("NUL and control characters")
        << Insertions{written(ch(0) + "a" + ch(1) + ch(0x1B) + ch(0x7F) + ch(0x85))} << false;
    QTest::newRow("byte order mark and zero widths")
        << Insertions{written(ch(0xFEFF) + "a" + ch(0x200B) + ch(0x200D) + ch(0x2060))} << false;
    QTest::newRow("right to left with marks")
        << Insertions{text(u("\xD7\x9E\xD7\xA8\xD7\x99\xD7\x9D 09:02\n")),
                      written(u("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x80\x8F(1)\xE2\x80\x8E abc"))} << false;
    const QString hebrew = u("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
    const QString adlam = u("\xF0\x9E\xA4\x80"); // right to left, outside the BMP
    // A paragraph's direction comes from its first strong character, skipping neutral ones. Here
    // the spaces, brackets and digit are not strong, so the Hebrew decides; in the next row the
    // "a" decides.
    QTest::newRow("right to left after neutral characters") << Insertions{written(" (1) " + hebrew)} << false;
    QTest::newRow("left to right before right to left") << Insertions{written("a " + hebrew)} << false;
    // Each line is a paragraph with a direction of its own: the header is right to left, "abc" is
    // left to right, and the last line is right to left again.
    QTest::newRow("right to left header, left to right text")
        << Insertions{text(hebrew + " 09:02\n"), written("abc\n" + hebrew)} << false;
    QTest::newRow("right to left after a picture") << Insertions{image("p.png"), written(" " + hebrew)} << false;
    QTest::newRow("right to left after a line separator") << Insertions{written(lineSeparator + hebrew)} << false;
    QTest::newRow("right to left after a stray object character") << Insertions{written(object + hebrew)} << false;
    // The rule for the first strong character skips what stands between an isolate and its end, so
    // the "a" does not make this paragraph left to right.
    QTest::newRow("right to left after an isolate")
        << Insertions{written(u("\xE2\x81\xA6" "a\xE2\x81\xA9") + hebrew)} << false;
    QTest::newRow("right to left pair") << Insertions{written(adlam)} << false;
    // One character of two UTF-16 units, cut in the middle. Neither half has the right-to-left
    // direction of the whole, so the direction is known only after the second insertion.
    QTest::newRow("right to left pair over two texts")
        << Insertions{written(adlam.left(1)), written(adlam.mid(1))} << false;
    // Taking back the separator brings the halves together again, so the result must equal the
    // unsplit character, direction included.
    QTest::newRow("right to left pair split by a taken-back separator")
        << Insertions{written(adlam.left(1)), takenBack(), written(adlam.mid(1))} << false;
    // Here something stays between the halves in the document, so for its direction they are two
    // lone surrogates. That holds even though the HTML later drops the stray character.
    QTest::newRow("right to left pair split by a stray object character")
        << Insertions{written(adlam.left(1) + object + adlam.mid(1))} << false;
    QTest::newRow("right to left pair split by a picture")
        << Insertions{written(adlam.left(1)), image("p.png"), written(adlam.mid(1))} << false;
    QTest::newRow("lone high surrogate before right to left") << Insertions{written(high + hebrew)} << false;
    // The high surrogate is the last unit of its line, so a look at the next unit must not pair it
    // with anything from the following paragraph.
    QTest::newRow("lone high surrogate ending a line") << Insertions{written(high + "\n" + hebrew)} << false;
    QTest::newRow("lone low surrogate before right to left") << Insertions{written(low + hebrew)} << false;
    QTest::newRow("emoji joined by ZWJ")
        << Insertions{written(u("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB \xF0\x9F\x98\x80"))} << false;
    // 10001 characters with a single one to escape in the middle, so long unescaped stretches lie
    // on both sides of it.
    QTest::newRow("long text")
        << Insertions{written(QString(5000, QLatin1Char('x')) + "<" + QString(5000, u'y'))} << false;
}

void tst_CopyWriter::sameAsDocument()
{
    QFETCH(Insertions, insertions);
    QFETCH(bool, byDocument);

    const std::unique_ptr<QMimeData> expected = throughDocument(insertions);
    bool usedDocument = false;
    const std::unique_ptr<QMimeData> actual = throughWriter(insertions, usedDocument);
    // Checked before the forms, because a writer that falls back on the document would match it
    // without its own export being tested.
    QCOMPARE(usedDocument, byDocument);
    QString difference;
    QVERIFY2(cm::sameForms(*actual, *expected, difference), qPrintable(difference));
}

void tst_CopyWriter::sameAsDocumentSweep()
{
    QStringList material = cm::specialPieces();
    const QStringList fixture = cm::fixtureTexts(QStringLiteral(LUMBUBBLE_TEST_FIXTURES "/conversation.txt"));
    // An unreadable fixture would only make the sweep poorer without failing it, so it is ruled
    // out first.
    QVERIFY(!fixture.isEmpty());
    material += fixture;
    material += cm::unicodeDataTexts(UnicodeDataStep);

    QRandomGenerator random(SweepSeed);
    // Gives 0 to bound - 1, so the bound must be above zero.
    auto pick = [&](int bound) { return int(random.bounded(quint32(bound))); };
    auto someText = [&]() {
        QString s;
        const int pieces = 1 + pick(MaxPieces);
        for (int p = 0; p < pieces; ++p) {
            const QString& piece = material.at(pick(material.size()));
            // Selections cut texts anywhere, surrogate pairs included.
            switch (pick(4)) {
            case 0:
                s += cm::cutAt(piece, random.generate(), true);
                break;
            case 1:
                s += cm::cutAt(piece, random.generate(), false);
                break;
            default:
                s += piece;
            }
        }
        return s;
    };

    for (int n = 0; n < SweepSequences; ++n) {
        Insertions insertions;
        // May be 0, so empty sequences are compared as well.
        const int count = pick(MaxInsertions + 1);
        for (int k = 0; k < count; ++k) {
            // Four of the eight draws fall to the default, so about half of the insertions are
            // written text and the other kinds share the rest evenly.
            switch (pick(8)) {
            case 0:
                insertions.append(image(someText()));
                break;
            case 1:
                insertions.append(takenBack());
                break;
            case 2:
                insertions.append(text(Separator));
                break;
            case 3:
                insertions.append(text(someText() + QLatin1Char('\n')));
                break;
            default:
                insertions.append(written(someText()));
            }
        }
        const std::unique_ptr<QMimeData> expected = throughDocument(insertions);
        bool usedDocument = false;
        const std::unique_ptr<QMimeData> actual = throughWriter(insertions, usedDocument);
        // The separators taken back here all use the default "\n", which ends in a line break, so
        // no sequence gives the writer a reason to build the document.
        QVERIFY2(!usedDocument, qPrintable(describe(insertions)));
        QString difference;
        QVERIFY2(cm::sameForms(*actual, *expected, difference),
                 qPrintable(describe(insertions) + QStringLiteral("\n") + difference));
    }
}

void tst_CopyWriter::sameAsDocumentWhateverTheFont_data()
{
    QTest::addColumn<QFont>("font");

    // The HTML export names the default font in its body tag, so each property set here may change
    // the text that the writer has to reproduce.
    QFont pixels(QStringLiteral("DejaVu Serif"));
    pixels.setPixelSize(13);
    QFont fraction(QStringLiteral("DejaVu Sans Mono"));
    fraction.setPointSizeF(10.5);
    QFont bold;
    bold.setWeight(QFont::Bold);
    bold.setItalic(true);
    QFont listed(QStringLiteral("Foo, Bar"));
    // The family name holds both kinds of quotes and markup, so it needs quoting for CSS and
    // escaping for HTML at once.
    QFont quoted(QStringLiteral("It's \"quoted\" <&>"));
    QFont lines;
    lines.setUnderline(true);
    lines.setStrikeOut(true);
    lines.setOverline(true);
    QFont spaced;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    spaced.setCapitalization(QFont::SmallCaps);

    QTest::newRow("the application's") << QApplication::font();
    QTest::newRow("pixel size") << pixels;
    QTest::newRow("fractional point size") << fraction;
    QTest::newRow("bold italic") << bold;
    QTest::newRow("family list") << listed;
    QTest::newRow("family with quotes and markup") << quoted;
    QTest::newRow("underlined, struck out, overlined") << lines;
    QTest::newRow("letter spacing and small capitals") << spaced;
}

void tst_CopyWriter::sameAsDocumentWhateverTheFont()
{
    QFETCH(QFont, font);

    const QFont before = QApplication::font();
    // Set before either side is built, since both take their default font from the application.
    QApplication::setFont(font);
    const Insertions insertions{text("Ann:\n"),  written("one <two>"), text(Separator),
                                image("p.png"),   written(u("\xD7\xA9\xD7\x9C")), takenBack(),
                                text(Separator), written("\n")};
    const std::unique_ptr<QMimeData> expected = throughDocument(insertions);
    bool usedDocument = false;
    const std::unique_ptr<QMimeData> actual = throughWriter(insertions, usedDocument);
    // Restored before the checks: a failing QVERIFY returns at once and would otherwise leave this
    // font set for later rows and tests.
    QApplication::setFont(before);
    QVERIFY(!usedDocument);
    QString difference;
    QVERIFY2(cm::sameForms(*actual, *expected, difference), qPrintable(difference));
}

void tst_CopyWriter::documentTakesOver_data()
{
    QTest::addColumn<Insertions>("insertions");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("content");

    // Eight insertions covering every kind, with markup, right-to-left text and a stray object
    // character, so that the writer has varied content to hand over at each point.
    const Insertions mix{text("Ann:\n"), written("one <two> & three"), takenBack(), text(Separator),
                         image("p.png"),  written(u("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D")), text(Separator),
                         written("x" + ch(QChar::ObjectReplacementCharacter) + "y\n")};
    // Includes the place after the last insertion: 9 places times 4 contents make 36 rows.
    for (int at = 0; at <= mix.size(); ++at) {
        for (int content = NoCursorContent; content <= BlockContent; ++content) {
            QTest::addRow("%s at %d", cursorContentNames[content], at) << mix << at << content;
        }
    }
    // The history takes the separator back through the document's undo.
    QTest::newRow("separator taken back after the document took over")
        << Insertions{written("a"), takenBack(), written("b")} << 1 << int(NoCursorContent);
}

void tst_CopyWriter::documentTakesOver()
{
    QFETCH(Insertions, insertions);
    QFETCH(int, at);
    QFETCH(int, content);

    // The reference: everything through the cursor of one copy document.
    LumBubbleCopyDocument document;
    QTextCursor cursor(&document);
    LumBubbleCopyWriter writer;
    // Runs one step past the last insertion, so that content placed at the very end is inserted
    // too.
    for (int k = 0; k <= insertions.size(); ++k) {
        if (k == at) {
            insertCursorContent(cursor, content);
            // Asking for the cursor makes the writer go over to a document, which must by then
            // hold all that was inserted so far. Later insertions have to land after this content.
            insertCursorContent(writer.documentCursor(), content);
        }
        if (k == insertions.size())
            break;
        const Insertion& i = insertions.at(k);
        switch (i.kind) {
        case Insertion::Text:
            cursor.insertText(i.text);
            writer.insertText(i.text);
            break;
        case Insertion::Written:
            LumBubbleCopyDocument::insertWritten(cursor, i.text);
            writer.insertWritten(i.text);
            break;
        case Insertion::Image:
            cursor.insertImage(i.text);
            writer.insertImage(i.text);
            break;
        case Insertion::TakenBack:
            cursor.insertText(i.text);
            document.undo();
            // After the change, the separator is put into the writer's document and must be undone
            // there without touching the content before it.
            writer.insertSeparator(i.text);
            writer.takeBackSeparator();
            break;
        }
    }
    // Holds for NoCursorContent as well: taking the cursor is enough, whether or not anything is
    // inserted with it.
    QVERIFY(writer.usesDocument());
    QMimeData expected;
    document.exportTo(expected);
    QMimeData actual;
    writer.exportTo(actual);
    QString difference;
    QVERIFY2(cm::sameForms(actual, expected, difference), qPrintable(difference));
}

void tst_CopyWriter::styleScanAsPattern_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("empty") << QString();
    QTest::newRow("no attribute") << QStringLiteral("<p>text</p>");
    QTest::newRow("one attribute") << QStringLiteral("<p style=\"margin:0\">a</p>");
    QTest::newRow("letters in any case") << QStringLiteral("<p STYLE=\"a\" StYlE=\"b\">");
    QTest::newRow("at the very start") << QStringLiteral("style=\"a\"rest");
    QTest::newRow("empty value") << QStringLiteral("<p style=\"\">");
    QTest::newRow("unclosed value") << QStringLiteral("<p style=\"a");
    // The bracket keeps the first attribute in place; the scan has to go on from there and still
    // remove the second.
    QTest::newRow("angle bracket in the value") << QStringLiteral("<p style=\"a>b\" style=\"c\">");
    QTest::newRow("quote right after the value") << QStringLiteral("style=\"a\"\"b\"");
    QTest::newRow("two in a row") << QStringLiteral("style=\"a\"style=\"b\"");
    // The match begins at the first name and ends at the quote that seems to open the second, so
    // "style=\"style=\"" goes and "x\"" is left.
    QTest::newRow("value opening another") << QStringLiteral("style=\"style=\"x\"");
    QTest::newRow("no equals sign") << QStringLiteral("style\"a\"");
    QTest::newRow("space before the quote") << QStringLiteral("style= \"a\"");
    QTest::newRow("long s is no letter s") << u("\xC5\xBFtyle=\"a\"");
    // The quotes at index 0 and 2 have fewer than the six characters of "style=" before them, so a
    // scan that steps back from a quote must not pass the start.
    QTest::newRow("quote too early for a name") << QStringLiteral("\"a\" e=\"b\"");
    QTest::newRow("line breaks in the value") << QStringLiteral("<p style=\"a\nb\">");
}

void tst_CopyWriter::styleScanAsPattern()
{
    QFETCH(QString, html);
    // The pattern gives the expected value, so the rows need no second column and cannot disagree
    // with it.
    QCOMPARE(LumBubbleCopyFormats::withoutStyles(html), withoutStylesByPattern(html));
}

void tst_CopyWriter::imageScanAsPattern_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("none") << QStringLiteral("<p>no picture</p>");
    QTest::newRow("plain tag") << QStringLiteral("<img src=\"a.png\" />");
    QTest::newRow("letters in any case") << QStringLiteral("<IMG SRC=\"a.png\">");
    // The first of the two spaces is the one character allowed before " src=", so this tag is
    // found. In the next row " x" makes two and the tag is not.
    QTest::newRow("one character before the source") << QStringLiteral("<img  src=\"a.png\">");
    QTest::newRow("two characters before the source") << QStringLiteral("<img x src=\"a.png\">");
    QTest::newRow("tag end before the source") << QStringLiteral("<img> src=\"a.png\">");
    QTest::newRow("no tag end") << QStringLiteral("<img src=\"a.png\"");
    QTest::newRow("no quotes") << QStringLiteral("<img src=a.png>");
    QTest::newRow("one quote") << QStringLiteral("<img src=\"a.png>");
    // The match runs to the last quote of the tag and then loses all its quotes, so the expected
    // name is "abc alt=d".
    QTest::newRow("quotes inside the name") << QStringLiteral("<img src=\"a\"b\"c\" alt=\"d\">");
    QTest::newRow("entities in the name") << QStringLiteral("<img src=\"a&amp;b&#x41;.png\">");
    QTest::newRow("first of two") << QStringLiteral("<img src=\"a.png\"><img src=\"b.png\">");
    // The first tag closes before any source and is no match, so the search has to go on to the
    // second and return "b.png".
    QTest::newRow("failed tag before a good one") << QStringLiteral("<img><img src=\"b.png\">");
    QTest::newRow("dotted i is no letter i") << u("<\xC4\xB0mg src=\"a.png\">");
    QTest::newRow("at the very end") << QStringLiteral("<img");
}

void tst_CopyWriter::imageScanAsPattern()
{
    QFETCH(QString, html);

    QString expectedName;
    const bool expected = firstImageNameByPattern(html, expectedName);
    QString name;
    QCOMPARE(LumBubbleCopyFormats::firstImageName(html, name), expected);
    // Both names start out empty, so when no picture is found this also checks that the scan
    // reports no name.
    QCOMPARE(name, expectedName);
}

void tst_CopyWriter::scansAsPatternSweep()
{
    const QStringList pieces = patternPieces();
    QRandomGenerator random(SweepSeed);
    for (int n = 0; n < PatternSweepInputs; ++n) {
        QString html;
        // One to ten pieces, so the input is never empty; the empty string has its own row in the
        // style table.
        const int count = 1 + int(random.bounded(quint32(MaxPatternPieces)));
        for (int k = 0; k < count; ++k)
            html += pieces.at(int(random.bounded(quint32(pieces.size()))));
        // A failing QCOMPARE returns from the function, so the sweep ends at the first input on
        // which a scan and its pattern differ.
        QCOMPARE(LumBubbleCopyFormats::withoutStyles(html), withoutStylesByPattern(html));
        QString expectedName;
        const bool expected = firstImageNameByPattern(html, expectedName);
        QString name;
        QCOMPARE(LumBubbleCopyFormats::firstImageName(html, name), expected);
        QCOMPARE(name, expectedName);
    }
}

// Creates the application object that the font tests change and the documents take their default
// font from.
QTEST_MAIN(tst_CopyWriter)
#include "tst_copywriter.moc"
