// Text, link and line-break blocks with their pieces: layout into lines,
// character and word selection, highlight painting, colours, fonts, copying.

#include "LumBubbleLine.h"
#include "LumBubbleLink.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleNewLineBlock.h"
#include "LumBubbleNewLinePiece.h"
#include "LumBubbleTextBlock.h"
#include "LumBubbleTextPiece.h"

#include "LumHostStyle.h"
#include "TestBlock.h"
#include "TestLayout.h"

#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using lumtest::TestBlock;
using lumtest::TestLayout;

namespace {

using BlockPtr = std::shared_ptr<ILumBubbleBlock>;

// Pixels are counted by exact colour, so these four have to differ from each other and from the
// white background.
const QColor SelectionColour(255, 0, 255);
const QColor SelfLinkColour(0, 0xa0, 0xff);
const QColor OtherLinkColour(0, 0, 0xc0);
const QColor TextColour(0x20, 0x80, 0x20);
// As the end of a range this means the selection runs on past the line, which is more than any x
// on the line: only then is a line break selected too.
constexpr int ToEnd = LumBubbleLinePiece::ToLineEnd;

// The size is given in pixels, so the metrics do not depend on the screen's resolution.
QFont testFont(int pixelSize = 14)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    return font;
}

// The font is set at once, as a block is measured with it during layout. fonts() creates its
// blocks directly because it also needs some without a font.
BlockPtr textBlock(const QString& text, const QFont& font = testFont(), const QColor& colour = TextColour)
{
    BlockPtr block = LumBubbleTextBlock::create(text, colour);
    block->setFont(font);
    return block;
}

BlockPtr linkBlock(const QString& text, const QString& key = QString(), const QFont& font = testFont())
{
    BlockPtr block = LumBubbleLinkBlock::create(text, key);
    block->setFont(font);
    return block;
}

BlockPtr newLineBlock(const QFont& font = testFont())
{
    BlockPtr block = LumBubbleNewLineBlock::create();
    block->setFont(font);
    return block;
}

// Gives access to the selection bounds, which the block interface is not used for here. It serves
// text blocks as well as link blocks, so both have to be convertible to LumBubbleLinkBlock; for a
// block of another type the cast throws std::bad_cast.
const LumBubbleLinkBlock& asText(const BlockPtr& block)
{
    return dynamic_cast<const LumBubbleLinkBlock&>(*block);
}

// The blocks the history makes of a text: one text block per part between
// line feeds, a line break between parts.
std::vector<BlockPtr> textWithBreaks(const QString& text)
{
    // split() keeps empty parts, so "a\n" becomes three blocks: "a", a break and an empty text.
    // Texts therefore sit at the even indexes and breaks at the odd ones, which
    // copiesSelectedCharacters() relies on.
    std::vector<BlockPtr> blocks;
    const QStringList parts = text.split('\n');
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            blocks.push_back(newLineBlock());
        blocks.push_back(textBlock(parts.at(i)));
    }
    return blocks;
}

// Collects the pieces of one type in line order, then in order within the line. For a single text
// block, element i thus belongs to text line i, as trimmedWidth() assumes.
template <typename Piece>
std::vector<std::shared_ptr<Piece>> piecesOf(const TestLayout& layout)
{
    std::vector<std::shared_ptr<Piece>> found;
    for (const LumBubbleLine* line : layout.lines) {
        for (const auto& piece : line->pieceList()) {
            if (auto p = std::dynamic_pointer_cast<Piece>(piece))
                found.push_back(p);
        }
    }
    return found;
}

// x just right of the boundary before `position` on the text line, so that
// the nearest boundary is that one.
int xAt(const QTextLine& line, int position)
{
    // The conversion drops the fraction, and adding 1 puts the point past the boundary again: 12.7
    // becomes 13. The position counts from the start of the whole text, not of the line, and the x
    // includes the line's own offset.
    return int(line.cursorToX(position)) + 1;
}

// Paints the lines at their own positions on white. The image reaches one pixel below the lowest
// line, and starting from a height of 1 keeps it valid when there are no lines.
QImage paintLines(const TestLayout& layout, int width)
{
    int height = 1;
    for (const LumBubbleLine* line : layout.lines)
        height = std::max(height, line->top() + line->height() + 1);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (LumBubbleLine* line : layout.lines)
        line->paint(&painter);
    return image;
}

bool isSelectionColour(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) == SelectionColour;
}

// Only exact matches count; antialiased glyph edges are blends of text and background colour and
// are left out.
int countColour(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                ++n;
        }
    }
    return n;
}

} // namespace

// QTest::addColumn() and QFETCH need the block pointer as a metatype. The macro has to stand
// outside every namespace and before the first use; BlockPtr is an alias for the same type.
Q_DECLARE_METATYPE(std::shared_ptr<ILumBubbleBlock>)

class TestTextBlocks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void kindAndLink_data();
    void kindAndLink();
    void overhangTolerance_data();
    void overhangTolerance();
    void textContinuesAfterAPiece_data();
    void textContinuesAfterAPiece();
    void firstWordTooLongForTheRestMovesWhole();
    void longWordBreaksAnywhere_data();
    void longWordBreaksAnywhere();
    void trimmedWidth_data();
    void trimmedWidth();
    void emptyTextAddsNoWidth_data();
    void emptyTextAddsNoWidth();
    void degenerateWidths_data();
    void degenerateWidths();
    void severalMegabytesOfText();

    void addSelectionWidens_data();
    void addSelectionWidens();
    void clearSelectionEmpties();
    void selectWord_data();
    void selectWord();
    void selectWordReplacesTheRange();
    void wordSelectionThroughThePiece_data();
    void wordSelectionThroughThePiece();
    void selectRange_data();
    void selectRange();
    void selectRangeOnALaterLine_data();
    void selectRangeOnALaterLine();
    void highlightSpansFullLineHeight();
    void goneBlockLeavesOnlyText();

    void colours_data();
    void colours();
    void fonts_data();
    void fonts();

    void breaksMakeLines_data();
    void breaksMakeLines();
    void breakSelectedOnlyToLineEnd_data();
    void breakSelectedOnlyToLineEnd();
    void breakHighlightIsOneSpace();
    void copiesSelectedCharacters_data();
    void copiesSelectedCharacters();
    void lineEndsKeepClustersWhole_data();
    void lineEndsKeepClustersWhole();
};

// The text colour is not among the style values because each text block gets its colour when it is
// created.
void TestTextBlocks::initTestCase()
{
    lumhost::setStyleString("msg_bubble_selection_color", SelectionColour.name().toStdString());
    lumhost::setStyleString("color_light_blue", SelfLinkColour.name().toStdString());
    lumhost::setStyleString("color_link_blue", OtherLinkColour.name().toStdString());
}

// The types and link kinds are written as bare numbers on purpose of the comparison: renumbering
// an enumeration fails here. Plain text reports kind 0 with an empty value, so its characters are
// not offered as a link.
void TestTextBlocks::kindAndLink_data()
{
    QTest::addColumn<BlockPtr>("block");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QString>("linkValue");

    QTest::newRow("text") << textBlock("see docs") << 0 << 0 << QString();
    QTest::newRow("link without key reports its text") << linkBlock("https://example.org") << 5 << 1
                                                       << "https://example.org";
    QTest::newRow("link with key reports the key") << linkBlock("Retry", "retry:42") << 5 << 3 << "retry:42";
    QTest::newRow("line break") << newLineBlock() << 8 << 4 << QString();
}

void TestTextBlocks::kindAndLink()
{
    QFETCH(BlockPtr, block);
    QFETCH(int, type);
    QFETCH(int, linkType);
    QFETCH(QString, linkValue);

    QCOMPARE(block->type(), type);
    const std::unique_ptr<LumBubbleLink> link = block->link();
    // Every kind of block must hand out a link object, even the line break, which has nothing to
    // open.
    QVERIFY(link);
    QCOMPARE(link->type(), linkType);
    QCOMPARE(link->value(), linkValue);
}

// The limit may be passed by 6 pixels; 7 is the first overhang that moves the glyph to a new line.
void TestTextBlocks::overhangTolerance_data()
{
    QTest::addColumn<int>("overhang");
    QTest::addColumn<bool>("moves");

    QTest::newRow("room to spare") << -5 << false;
    QTest::newRow("up to the limit") << 0 << false;
    QTest::newRow("overhang 6") << 6 << false;
    QTest::newRow("overhang 7") << 7 << true;
    QTest::newRow("overhang 12") << 12 << true;
}

// A piece leaves less room on the line than one glyph needs, so the glyph's
// text line is laid out again at the full width; the piece is as wide as makes
// the glyph pass the limit by `overhang` pixels.
void TestTextBlocks::overhangTolerance()
{
    QFETCH(int, overhang);
    QFETCH(bool, moves);

    const QFont font = testFont(20);
    const QString glyph = "W";
    const int w = int(QFontMetricsF(font).horizontalAdvance(glyph));
    const int maxWidth = 100;
    // The glyph placed after the piece ends at lead + w = maxWidth + overhang. If "W" were 19
    // wide, an overhang of 7 would give a lead of 88 and an end at 107.
    const int lead = maxWidth + overhang - w;
    // The piece itself must fit the line, or the test would measure the piece's overhang and not
    // the glyph's.
    QVERIFY(lead <= maxWidth);

    const auto first = TestBlock::create({{lead, 10}});
    TestLayout layout;
    // The text block lives only as long as the argument list. Its pieces and its text layout are
    // still read afterwards, so they must not depend on the block.
    layout.build({first, textBlock(glyph, font)}, maxWidth);

    const auto pieces = piecesOf<LumBubbleTextPiece>(layout);
    QCOMPARE(pieces.size(), size_t(1));
    QCOMPARE(pieces[0]->width(), w);

    // The text line's own position has to follow the decision as well: x is the piece's width when
    // the glyph stays, and 0 when it moves.
    const QPoint position = layout.textLayouts[0]->lineAt(0).position().toPoint();
    if (moves) {
        QCOMPARE(layout.lines.size(), size_t(2));
        QCOMPARE(layout.lines[1]->pieceList().size(), 1);
        // The first line now holds only the piece, which is 10 high, so the second line starts at
        // 10.
        QCOMPARE(layout.lines[1]->top(), 10);
        QCOMPARE(position.x(), 0);
    } else {
        QCOMPARE(layout.lines.size(), size_t(1));
        QCOMPARE(layout.lines[0]->width(), lead + w);
        QCOMPARE(position.x(), lead);
    }
}

// The 8 characters are "foo bar " with its trailing space, which belongs to the text line that
// ends there.
void TestTextBlocks::textContinuesAfterAPiece_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("firstLineLength"); // characters of the text on the piece's line

    QTest::newRow("first words fit") << "foo bar bazquux" << 8;
    QTest::newRow("all of it fits") << "foo" << 3;
}

// The room left after a piece holds "foo" but not the first word "bazquux":
// the word goes to the next line whole rather than being cut at the line end.
void TestTextBlocks::firstWordTooLongForTheRestMovesWhole()
{
    // The two checks below fix the situation whatever the font measures: after the piece the word
    // passes the limit by more than the 6 pixels allowed, yet it fits on a line of its own.
    const QFontMetricsF metrics(testFont());
    const int lead = 60;
    const int maxWidth = lead + int(metrics.horizontalAdvance("foo"));
    QVERIFY(metrics.horizontalAdvance("bazquux ") + lead > maxWidth + 6);
    QVERIFY(metrics.horizontalAdvance("bazquux") < maxWidth);

    TestLayout layout;
    layout.build({TestBlock::create({{lead, 4}}), textBlock("bazquux foo")}, maxWidth);

    QCOMPARE(layout.lines.size(), size_t(2));
    QCOMPARE(layout.lines[0]->pieceList().size(), 1);
    const QTextLine first = layout.textLayouts[0]->lineAt(0);
    // A word cut at the line end would leave fewer than the 7 characters of "bazquux" on the first
    // text line.
    QVERIFY(first.textLength() >= 7);
    QCOMPARE(first.position().x(), 0.0);
    // Text stands on the bottom of its line: the y is the line's lower edge less the height of the
    // text line.
    QCOMPARE(int(first.position().y()), layout.lines[1]->top() + layout.lines[1]->height() - int(first.height()));
}

void TestTextBlocks::textContinuesAfterAPiece()
{
    QFETCH(QString, text);
    QFETCH(int, firstLineLength);

    const QFontMetricsF metrics(testFont());
    const int lead = 30;
    // Room for "foo bar " but not for "bazquux".
    const int maxWidth = lead + int(metrics.horizontalAdvance("foo bar baz"));

    TestLayout layout;
    layout.build({TestBlock::create({{lead, 4}}), textBlock(text)}, maxWidth);

    // The first text line starts right after the piece and, since the first line's top is 0, its y
    // is simply the line height less the text height.
    const QTextLine first = layout.textLayouts[0]->lineAt(0);
    QCOMPARE(first.textLength(), firstLineLength);
    QCOMPARE(first.position().toPoint(), QPoint(lead, layout.lines[0]->height() - int(first.height())));
    QCOMPARE(layout.lines[0]->pieceList().size(), 2);
}

// No word here fits its line, so breaking at spaces alone would not be enough. The second row adds
// a short word before the long one.
void TestTextBlocks::longWordBreaksAnywhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxWidth");

    QTest::newRow("one long word") << QString(120, 'x') << 100;
    QTest::newRow("long word after a short one") << "a " + QString(80, 'W') << 90;
    QTest::newRow("long number") << QString(200, '7') << 57;
}

void TestTextBlocks::longWordBreaksAnywhere()
{
    QFETCH(QString, text);
    QFETCH(int, maxWidth);

    TestLayout layout;
    layout.build({textBlock(text)}, maxWidth);

    QCOMPARE(layout.textLayouts.size(), size_t(1));
    const QTextLayout* textLayout = layout.textLayouts[0];
    QVERIFY(textLayout->lineCount() > 2);
    QVERIFY(layout.lines.size() > 2);
    // Each text line makes exactly one piece, so neither an empty nor a doubled piece may appear.
    QCOMPARE(int(piecesOf<LumBubbleTextPiece>(layout).size()), textLayout->lineCount());

    // The text lines have to join without gap or overlap: each one starts where the characters
    // counted so far end, and together they reach the end of the text.
    int covered = 0;
    for (int i = 0; i < textLayout->lineCount(); ++i) {
        const QTextLine line = textLayout->lineAt(i);
        QCOMPARE(line.textStart(), covered);
        covered += line.textLength();
        // No single text line may hold everything, or the word was not broken at all.
        QVERIFY(line.textLength() < text.length());
        QVERIFY(line.naturalTextWidth() <= maxWidth);
    }
    QCOMPARE(covered, text.length());
    for (const LumBubbleLine* line : layout.lines)
        QVERIFY(line->width() <= maxWidth + 6);
}

// Text lines that come out wider than the limit, because a single glyph does not fit or because
// spaces run past the end.
void TestTextBlocks::trimmedWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxWidth");

    QTest::newRow("glyph wider than the line") << "W" << 3;
    QTest::newRow("glyphs wider than the line after text") << "ab WWW" << 4;
    QTest::newRow("trailing spaces past the limit") << "ab" + QString(60, ' ') + "cd" << 50;
}

void TestTextBlocks::trimmedWidth()
{
    QFETCH(QString, text);
    QFETCH(int, maxWidth);

    TestLayout layout;
    layout.build({textBlock(text)}, maxWidth);

    const QTextLayout* textLayout = layout.textLayouts[0];
    const auto pieces = piecesOf<LumBubbleTextPiece>(layout);
    QCOMPARE(int(pieces.size()), textLayout->lineCount());
    int trimmed = 0;
    for (int i = 0; i < textLayout->lineCount(); ++i) {
        const qreal natural = textLayout->lineAt(i).naturalTextWidth();
        // A piece reports the natural width of its text line rounded down, but not more than the
        // limit. A glyph 13 wide on a line of 3 therefore counts as 3, which keeps the bubble line
        // within bounds.
        if (natural > maxWidth) {
            ++trimmed;
            QCOMPARE(pieces[size_t(i)]->width(), maxWidth);
        } else {
            QCOMPARE(pieces[size_t(i)]->width(), int(natural));
        }
    }
    // Without at least one trimmed line the row would prove nothing about trimming.
    QVERIFY(trimmed > 0);
    for (const LumBubbleLine* line : layout.lines)
        QVERIFY(line->width() <= maxWidth + 6);
}

// An empty text still makes a piece, so it can hold a place on a line, but the line's width stays
// that of the piece before it.
void TestTextBlocks::emptyTextAddsNoWidth_data()
{
    QTest::addColumn<BlockPtr>("block");
    QTest::newRow("text") << textBlock(QString());
    QTest::newRow("link") << linkBlock(QString());
}

void TestTextBlocks::emptyTextAddsNoWidth()
{
    QFETCH(BlockPtr, block);

    const auto first = TestBlock::create({{25, 3}});
    TestLayout layout;
    layout.build({first, block}, 100);

    QCOMPARE(layout.lines.size(), size_t(1));
    QCOMPARE(layout.lines[0]->width(), 25);
    const auto pieces = piecesOf<LumBubbleTextPiece>(layout);
    QCOMPARE(pieces.size(), size_t(1));
    QCOMPARE(pieces[0]->width(), 0);

    // Even a range over the whole line selects nothing here, as there are no characters to select.
    pieces[0]->selectRange(0, ToEnd);
    QVERIFY(!block->isSelected());
    QVERIFY(block->selectedText().isEmpty());
}

// The last row puts a piece of 90 before the text with a limit of 50, so the room left for the
// text is negative from the start.
void TestTextBlocks::degenerateWidths_data()
{
    QTest::addColumn<int>("lead"); // width of a piece before the text
    QTest::addColumn<int>("maxWidth");

    QTest::newRow("zero width") << 0 << 0;
    QTest::newRow("negative width") << 0 << -40;
    QTest::newRow("one pixel") << 0 << 1;
    QTest::newRow("line already past the limit") << 90 << 50;
}

// Not a sensible layout, but every character still lands on a piece, one
// glyph at least per text line.
void TestTextBlocks::degenerateWidths()
{
    QFETCH(int, lead);
    QFETCH(int, maxWidth);

    const QString text = "ab cd";
    std::vector<BlockPtr> blocks;
    // A lead of 0 means no piece at all, not a piece without width.
    if (lead > 0)
        blocks.push_back(TestBlock::create({{lead, 5}}));
    blocks.push_back(textBlock(text));
    TestLayout layout;
    layout.build(blocks, maxWidth);

    const QTextLayout* textLayout = layout.textLayouts[0];
    int covered = 0;
    for (int i = 0; i < textLayout->lineCount(); ++i) {
        // At least one character per text line is what lets the layout come to an end when no
        // glyph fits.
        QVERIFY(textLayout->lineAt(i).textLength() > 0);
        covered += textLayout->lineAt(i).textLength();
    }
    QCOMPARE(covered, text.length());
    QCOMPARE(int(piecesOf<LumBubbleTextPiece>(layout).size()), textLayout->lineCount());
}

// Covers ordinary wrapping on a large scale and, after it, a run of 262144 letters without a
// space, which has to be broken anywhere. The sentence at the end shows that the layout goes on
// normally after such a run.
void TestTextBlocks::severalMegabytesOfText()
{
    const QString sentence = "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
    QString text;
    // Room for 3 Mi characters is more than the text needs, so appending the sentences does not
    // reallocate.
    text.reserve(3 * 1024 * 1024);
    while (text.size() < 2 * 1024 * 1024)
        text += sentence;
    text += QString(256 * 1024, 'x') + sentence;
    const int maxWidth = 300;

    const BlockPtr block = textBlock(text);
    TestLayout layout;
    layout.build({block}, maxWidth);

    const QTextLayout* textLayout = layout.textLayouts[0];
    int covered = 0;
    for (int i = 0; i < textLayout->lineCount(); ++i)
        covered += textLayout->lineAt(i).textLength();
    QCOMPARE(covered, text.length());
    QCOMPARE(int(piecesOf<LumBubbleTextPiece>(layout).size()), textLayout->lineCount());
    for (const LumBubbleLine* line : layout.lines)
        QVERIFY(line->width() <= maxWidth + 6);

    // A selection over the whole text must give back as many characters as went in, across all the
    // text lines.
    block->addSelection(0, text.length());
    QCOMPARE(block->selectedText().length(), text.length());
}

// Added ranges are merged into one: the lowest start and the highest end win. A fresh block stands
// at start 10 and end 0, so 3..5 gives 3 and 5, and 1..2 after it gives 1 and 5. The end is
// exclusive, so 3..5 is "34".
void TestTextBlocks::addSelectionWidens_data()
{
    QTest::addColumn<QList<QPoint>>("ranges"); // x start, y end
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing added") << QList<QPoint>() << 10 << 0 << false << QString();
    QTest::newRow("3..5") << QList<QPoint>{{3, 5}} << 3 << 5 << true << "34";
    QTest::newRow("3..5 then 1..2") << QList<QPoint>{{3, 5}, {1, 2}} << 1 << 5 << true << "1234";
    QTest::newRow("inside an earlier range") << QList<QPoint>{{1, 8}, {3, 4}} << 1 << 8 << true << "1234567";
    // Being selected is a state of its own and not the same as having selected characters: 4..4
    // counts as selected although its text is empty.
    QTest::newRow("empty range still marks selected") << QList<QPoint>{{4, 4}} << 4 << 4 << true << QString();
    QTest::newRow("whole text") << QList<QPoint>{{0, 10}} << 0 << 10 << true << "0123456789";
}

void TestTextBlocks::addSelectionWidens()
{
    QFETCH(QList<QPoint>, ranges);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, selected);
    QFETCH(QString, text);

    // Plain text and links must behave alike, so both run through the same rows.
    for (const BlockPtr& block : {textBlock("0123456789"), linkBlock("0123456789")}) {
        for (const QPoint& range : ranges)
            block->addSelection(range.x(), range.y());
        QCOMPARE(asText(block).selectionStart(), start);
        QCOMPARE(asText(block).selectionEnd(), end);
        QCOMPARE(block->isSelected(), selected);
        QCOMPARE(block->selectedText(), text);

        QTextDocument document;
        QTextCursor cursor(&document);
        // The result says whether anything was inserted. For 4..4 it is false even though the
        // block is selected.
        QCOMPARE(block->copySelection(cursor), !text.isEmpty());
        QCOMPARE(document.toPlainText(), text);
    }
}

void TestTextBlocks::clearSelectionEmpties()
{
    const BlockPtr block = textBlock("0123456789");
    block->addSelection(1, 9);
    block->clearSelection();
    QVERIFY(!block->isSelected());
    QCOMPARE(asText(block).selectionStart(), 10);
    QCOMPARE(asText(block).selectionEnd(), 0);

    block->addSelection(3, 5);
    QCOMPARE(block->selectedText(), QString("34"));
}

// An underscore separates words, and a position right after a word still belongs to it: in
// "foo_bar" 3 picks "foo" and 4 picks "bar". Positions outside the text count as its nearest end,
// so 50 picks the last word and -4 the first.
void TestTextBlocks::selectWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("selected");

    QTest::newRow("foo of foo_bar") << "foo_bar" << 1 << "foo" << true;
    QTest::newRow("right after foo") << "foo_bar" << 3 << "foo" << true;
    QTest::newRow("bar of foo_bar") << "foo_bar" << 4 << "bar" << true;
    QTest::newRow("end of the text") << "foo_bar" << 7 << "bar" << true;
    QTest::newRow("between two spaces") << "a  b" << 2 << QString() << false;
    QTest::newRow("letters and digits") << "x abc123 y" << 5 << "abc123" << true;
    // The literals are split before the "e" because it is a hex digit and would otherwise become
    // part of the \x9F escape. Position 7 lies inside the second word, after its first two
    // letters.
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("Gru\xC3\x9F Stra\xC3\x9F" "e") << 7
                                          << QString::fromUtf8("Stra\xC3\x9F" "e") << true;
    QTest::newRow("empty text") << QString() << 0 << QString() << false;
    QTest::newRow("position past the end") << "foo bar" << 50 << "bar" << true;
    QTest::newRow("negative position") << "foo bar" << -4 << "foo" << true;
}

void TestTextBlocks::selectWord()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, word);
    QFETCH(bool, selected);

    const BlockPtr block = textBlock(text);
    // selectWordAt() by position belongs to the text block class, so the cast is valid only
    // because textBlock() made the block.
    static_cast<LumBubbleTextBlock&>(*block).selectWordAt(position);
    QCOMPARE(block->isSelected(), selected);
    QCOMPARE(block->selectedText(), word);
    // Where no word is found the block is not selected, although its range is as empty as the 4..4
    // of addSelectionWidens(), which does count as selected.
    if (!selected) {
        // The range is left empty at the position.
        QCOMPARE(asText(block).selectionStart(), position);
        QCOMPARE(asText(block).selectionEnd(), position);
    }
}

// Position 5 lies in "bar". Were the word merged like an added range, the earlier 0..11 would
// swallow it and the whole text would stay selected.
void TestTextBlocks::selectWordReplacesTheRange()
{
    const BlockPtr block = textBlock("foo bar baz");
    block->addSelection(0, 11);
    static_cast<LumBubbleTextBlock&>(*block).selectWordAt(5);
    QCOMPARE(block->selectedText(), QString("bar"));
}

// The point goes to the bubble line and from there to the piece under it. A link does not take
// part in word selection, and a point beyond the text selects nothing.
void TestTextBlocks::wordSelectionThroughThePiece_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("onText");
    QTest::addColumn<QString>("word");

    QTest::newRow("plain text") << false << true << "foo";
    QTest::newRow("link text is never word-selected") << true << true << QString();
    QTest::newRow("right of the text") << false << false << QString();
}

void TestTextBlocks::wordSelectionThroughThePiece()
{
    QFETCH(bool, link);
    QFETCH(bool, onText);
    QFETCH(QString, word);

    const BlockPtr block = link ? linkBlock("foo bar") : textBlock("foo bar");
    const auto first = TestBlock::create({{20, 5}});
    TestLayout layout;
    layout.build({first, block}, 200);

    const QTextLine line = layout.textLayouts[0]->lineAt(0);
    // The rectangle is in layout coordinates and includes the 20 pixels of the piece in front, so
    // points taken from it can be handed to the line as they are.
    const QRectF rect = line.naturalTextRect();
    const QPoint point(onText ? xAt(line, 1) : int(rect.right()) + 5, int(rect.center().y()));
    layout.lines[0]->selectWordAt(point);

    QCOMPARE(block->selectedText(), word);
    QCOMPARE(block->isSelected(), !word.isEmpty());
}

// Start 11 and end 0 are the cleared state of "hello world". A range without characters leaves the
// block in that state instead of marking it selected.
void TestTextBlocks::selectRange_data()
{
    QTest::addColumn<int>("from"); // character position; -1: right of the last character
    QTest::addColumn<int>("to");   // character position; -1: to the line's end
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    QTest::newRow("part of the line") << 1 << 4 << true << 1 << 4;
    QTest::newRow("full line") << 0 << -1 << true << 0 << 11;
    QTest::newRow("from the middle to the end") << 6 << -1 << true << 6 << 11;
    QTest::newRow("same position twice") << 2 << 2 << false << 11 << 0;
    QTest::newRow("right of the last character to the end") << -1 << -1 << false << 11 << 0;
}

void TestTextBlocks::selectRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, selected);
    QFETCH(int, start);
    QFETCH(int, end);

    const BlockPtr block = textBlock("hello world");
    TestLayout layout;
    layout.build({block}, 500);
    const QTextLine line = layout.textLayouts[0]->lineAt(0);
    QCOMPARE(line.textLength(), 11);

    // Turns the row's position into an x: 3 pixels past the text for -1, the left edge of the line
    // for 0, and otherwise a point just right of the character boundary.
    const int fromX = from < 0 ? int(line.naturalTextRect().right()) + 3 : (from == 0 ? 0 : xAt(line, from));
    const int toX = to < 0 ? ToEnd : xAt(line, to);
    layout.lines[0]->selectRange(fromX, toX);

    QCOMPARE(block->isSelected(), selected);
    QCOMPARE(asText(block).selectionStart(), start);
    QCOMPARE(asText(block).selectionEnd(), end);
}

// On a wrapped line the positions no longer start at 0, so the range must be offset by the start
// of its text line.
void TestTextBlocks::selectRangeOnALaterLine_data()
{
    QTest::addColumn<int>("from"); // characters into the second line; -1: right of its last character
    QTest::addColumn<int>("selectedLength"); // -1: the whole line

    QTest::newRow("full line") << 0 << -1;
    QTest::newRow("from the middle to the end") << 2 << -1;
    QTest::newRow("right of the last character to the end") << -1 << 0;
}

void TestTextBlocks::selectRangeOnALaterLine()
{
    QFETCH(int, from);
    QFETCH(int, selectedLength);

    const QString text = "alpha beta gamma delta epsilon";
    const BlockPtr block = textBlock(text);
    TestLayout layout;
    // Just enough width for the first two words makes the text wrap into three or more lines.
    layout.build({block}, int(QFontMetricsF(testFont()).horizontalAdvance("alpha beta ")) + 1);
    QVERIFY(layout.textLayouts[0]->lineCount() >= 3);
    QCOMPARE(layout.lines.size(), size_t(layout.textLayouts[0]->lineCount()));

    const QTextLine line = layout.textLayouts[0]->lineAt(1);
    // For -1 this start is not used as a bound: the expected text is then empty.
    const int start = line.textStart() + std::max(from, 0);
    const int fromX = from < 0 ? int(line.naturalTextRect().right()) + 3 : (from == 0 ? 0 : xAt(line, start));
    layout.lines[1]->selectRange(fromX, ToEnd);

    // The line's end, with a wrapped line's trailing space: xToCursor()
    // would stop before it.
    const int end = line.textStart() + line.textLength();
    // Makes sure that the line really ends in a space, so that the expected text below includes
    // it.
    QCOMPARE(text.at(end - 1), QLatin1Char(' '));
    const QString expected = selectedLength < 0 ? text.mid(start, end - start) : QString();
    QCOMPARE(block->selectedText(), expected);
    // An empty selection must not leave a coloured sliver on the line, so highlight pixels may
    // appear only when characters are selected.
    QCOMPARE(countColour(paintLines(layout, 300), SelectionColour) > 0, !expected.isEmpty());
}

// Selected from the middle of the first text line to the middle of the third;
// the first line is made taller by a piece in front of the text.
void TestTextBlocks::highlightSpansFullLineHeight()
{
    const int maxWidth = 130;
    const int tallHeight = 40;
    const auto tall = TestBlock::create({{20, tallHeight}});
    const BlockPtr block =
        textBlock("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda omicron sigma upsilon omega");
    TestLayout layout;
    layout.build({tall, block}, maxWidth);

    const QTextLayout* textLayout = layout.textLayouts[0];
    QVERIFY(textLayout->lineCount() >= 4);
    QCOMPARE(int(layout.lines.size()), textLayout->lineCount());
    QCOMPARE(layout.lines[0]->height(), tallHeight);

    // Text positions count through the whole text, so the end lies three characters into the third
    // text line.
    const int selStart = textLayout->lineAt(0).textStart() + 3;
    const int selEnd = textLayout->lineAt(2).textStart() + 3;
    // Three calls make up one drag: from the start point to the end of the first line, over all of
    // the middle line, and up to the end point on the third. The block merges them into a single
    // range.
    layout.lines[0]->selectRange(xAt(textLayout->lineAt(0), selStart), ToEnd);
    layout.lines[1]->selectRange(0, ToEnd);
    layout.lines[2]->selectRange(0, xAt(textLayout->lineAt(2), selEnd));
    QCOMPARE(asText(block).selectionStart(), selStart);
    QCOMPARE(asText(block).selectionEnd(), selEnd);

    const QImage image = paintLines(layout, maxWidth + 40);
    for (int i = 0; i < 3; ++i) {
        const QTextLine line = textLayout->lineAt(i);
        const LumBubbleLine* bubbleLine = layout.lines[size_t(i)];
        const int s = std::max(line.textStart(), selStart);
        const int e = std::min(line.textStart() + line.textLength(), selEnd);
        // QRect built from two points includes the bottom right one, so the right edge is one
        // pixel less than the x of the end position and the bottom is top + height - 1.
        const QRect expected(QPoint(int(line.cursorToX(s)), bubbleLine->top()),
                             QPoint(int(line.cursorToX(e) - 1.0), bubbleLine->top() + bubbleLine->height() - 1));
        const QByteArray where = QByteArray("line ") + QByteArray::number(i);
        // The four corners and the centre lie in the highlight. The pixels just outside, checked
        // after them, show that it does not reach further.
        for (const QPoint& p : {expected.topLeft(), expected.topRight(), expected.bottomLeft(),
                                expected.bottomRight(), expected.center()})
            QVERIFY2(isSelectionColour(image, p.x(), p.y()), where.constData());
        const int midY = expected.center().y();
        QVERIFY2(!isSelectionColour(image, expected.right() + 1, midY), where.constData());
        // A highlight that starts at x 0 has no pixel to its left in the image.
        if (expected.left() > 0)
            QVERIFY2(!isSelectionColour(image, expected.left() - 1, midY), where.constData());
    }
    // The line after the selection shows none.
    const LumBubbleLine* after = layout.lines[3];
    for (int x = 0; x < image.width(); ++x)
        QVERIFY(!isSelectionColour(image, x, after->top() + after->height() / 2));
    // So line one's highlight, from its top down, is taller than its text.
    QVERIFY(textLayout->lineAt(0).height() < tallHeight);
}

// Pieces refer to their block without keeping it alive. Once the block is gone, selecting and
// clearing through the piece must do nothing, and painting must still draw the text.
void TestTextBlocks::goneBlockLeavesOnlyText()
{
    BlockPtr block = textBlock("HHHH", testFont(30));
    // Selected while the block still exists, so the missing highlight at the end is due to the
    // block being gone and not to an empty selection.
    block->addSelection(0, 4);
    TestLayout layout;
    layout.build({block}, 300);
    const auto piece = piecesOf<LumBubbleTextPiece>(layout).at(0);

    block.reset();
    // Proves that the pointer just reset was the last owner: neither the layout nor the piece
    // holds the block.
    QVERIFY(piece->block().expired());
    piece->selectRange(0, ToEnd);
    piece->clearSelection();
    piece->selectWordAt(QPoint(5, 5));
    const QImage image = paintLines(layout, 300);
    QCOMPARE(countColour(image, SelectionColour), 0);
    QVERIFY(countColour(image, TextColour) > 0);
}

// Whose message it is changes the colour of links only; plain text keeps the colour it was created
// with.
void TestTextBlocks::colours_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("link in the local user's message") << true << true << SelfLinkColour;
    QTest::newRow("link in another user's message") << true << false << OtherLinkColour;
    QTest::newRow("text in the local user's message") << false << true << TextColour;
    QTest::newRow("text in another user's message") << false << false << TextColour;
}

void TestTextBlocks::colours()
{
    QFETCH(bool, link);
    QFETCH(bool, isSelf);
    QFETCH(QColor, colour);

    // Large, so that glyph stems have fully covered pixels.
    const QFont font = testFont(40);
    const BlockPtr block = link ? linkBlock("HIH", QString(), font) : textBlock("HIH", font);
    TestLayout layout;
    layout.build({block}, 400, isSelf);

    QImage image(400, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    layout.lines[0]->paint(&painter);
    // The pen keeps the text colour after painting, which shows the colour asked for apart from
    // how the glyphs come out.
    QCOMPARE(painter.pen().color(), colour);
    painter.end();
    QVERIFY(countColour(image, colour) > 0);
    // None of the other text colours may appear, so a piece painted twice in different colours
    // would be noticed.
    for (const QColor& other : {SelfLinkColour, OtherLinkColour, TextColour}) {
        if (other != colour)
            QCOMPARE(countColour(image, other), 0);
    }
}

// A link is underlined whatever font it is given, and even before it gets one. Text takes the
// underline from the font as it is.
void TestTextBlocks::fonts_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("setFont");
    QTest::addColumn<bool>("givenUnderline");
    QTest::addColumn<bool>("underline");

    QTest::newRow("link before the item's font") << true << false << false << true;
    QTest::newRow("link after a plain font") << true << true << false << true;
    QTest::newRow("link after an underlined font") << true << true << true << true;
    QTest::newRow("text before the item's font") << false << false << false << false;
    QTest::newRow("text after a plain font") << false << true << false << false;
    QTest::newRow("text after an underlined font") << false << true << true << true;
}

void TestTextBlocks::fonts()
{
    QFETCH(bool, link);
    QFETCH(bool, setFont);
    QFETCH(bool, givenUnderline);
    QFETCH(bool, underline);

    // Created without the helpers above, since those set a font at once and the rows without
    // setFont need the block's initial one.
    BlockPtr block = link ? LumBubbleLinkBlock::create("abc", QString()) : LumBubbleTextBlock::create("abc", Qt::red);
    QFont given = testFont(23);
    given.setUnderline(givenUnderline);
    if (setFont)
        block->setFont(given);

    TestLayout layout;
    layout.build({block}, 300);
    const QFont used = layout.textLayouts[0]->font();
    QCOMPARE(used.underline(), underline);
    if (setFont) {
        // Adding the underline must not cost the link the size and family of the font it was
        // given.
        QCOMPARE(used.pixelSize(), 23);
        QCOMPARE(used.family(), given.family());
    }
}

void TestTextBlocks::breaksMakeLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("pieceCounts");
    QTest::addColumn<QList<int>>("emptyTextLines"); // lines with width 0 but pieces

    QTest::newRow("a, break, b") << "a\nb" << QList<int>{2, 1} << QList<int>();
    QTest::newRow("a, two breaks, b") << "a\n\nb" << QList<int>{2, 2, 1} << QList<int>{1};
    QTest::newRow("three breaks in a row") << "a\n\n\nb" << QList<int>{2, 2, 2, 1} << QList<int>{1, 2};
    QTest::newRow("break at the end") << "a\n" << QList<int>{2, 1} << QList<int>{1};
}

void TestTextBlocks::breaksMakeLines()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, pieceCounts);
    QFETCH(QList<int>, emptyTextLines);

    TestLayout layout;
    layout.build(textWithBreaks(text), 300);
    const int fontHeight = QFontMetrics(testFont()).height();

    QCOMPARE(int(layout.lines.size()), pieceCounts.size());
    int top = 0;
    for (int i = 0; i < int(layout.lines.size()); ++i) {
        const LumBubbleLine* line = layout.lines[size_t(i)];
        // Lines are stacked without gaps, each one starting where the heights before it add up to.
        QCOMPARE(line->top(), top);
        QCOMPARE(line->pieceList().size(), pieceCounts.at(i));
        // This also shows that a break adds no width of its own, as a line of empty text and a
        // break is still 0 wide.
        QCOMPARE(line->width() == 0, emptyTextLines.contains(i));
        // An empty line keeps the height of the font; otherwise two breaks in a row would look
        // like one.
        QVERIFY(line->height() >= fontHeight);
        top += line->height();
        const bool endsInBreak = i + 1 < int(layout.lines.size());
        QCOMPARE(bool(std::dynamic_pointer_cast<LumBubbleNewLinePiece>(line->pieceList().last())), endsInBreak);
    }
}

// The break has no width, so no x on the line can mean that it is included. Only the exact end
// marker selects it; even a value one less does not.
void TestTextBlocks::breakSelectedOnlyToLineEnd_data()
{
    QTest::addColumn<int>("fromX");
    QTest::addColumn<int>("toX");
    QTest::addColumn<bool>("selected");

    QTest::newRow("runs on past the line") << 0 << int(ToEnd) << true;
    QTest::newRow("from the middle, past the line") << 7 << int(ToEnd) << true;
    QTest::newRow("ends one short of the marker") << 0 << int(ToEnd) - 1 << false;
    QTest::newRow("ends on the line") << 2 << 9 << false;
}

void TestTextBlocks::breakSelectedOnlyToLineEnd()
{
    QFETCH(int, fromX);
    QFETCH(int, toX);
    QFETCH(bool, selected);

    const BlockPtr lineBreak = newLineBlock();
    TestLayout layout;
    layout.build({textBlock("ab"), lineBreak, textBlock("cd")}, 300);
    layout.lines[0]->selectRange(fromX, toX);

    QCOMPARE(lineBreak->isSelected(), selected);
    // A selected break copies as a single line feed, which is what joins the text before and after
    // it.
    QCOMPARE(lineBreak->selectedText(), selected ? QString("\n") : QString());
    QTextDocument document;
    QTextCursor cursor(&document);
    QCOMPARE(lineBreak->copySelection(cursor), selected);
    QCOMPARE(document.toPlainText(), selected ? QString("\n") : QString());

    // The state can be set on the block directly, both ways, and clearing through the line has to
    // reach the break as well.
    lineBreak->setSelected(false);
    QVERIFY(!lineBreak->isSelected());
    lineBreak->setSelected(true);
    layout.lines[0]->clearSelection();
    QVERIFY(!lineBreak->isSelected());
}

// The selected break shows as a bar one space wide behind the text, as high as the line and not
// just as the break's own font.
void TestTextBlocks::breakHighlightIsOneSpace()
{
    const QFont font = testFont(18);
    const int tallHeight = 30;
    const auto lead = TestBlock::create({{10, tallHeight}});
    const BlockPtr lineBreak = newLineBlock(font);
    TestLayout layout;
    // The lead block and the break are held by name, but the text block lasts only until build()
    // returns. Its piece then shows no highlight, so the pixels counted below all belong to the
    // break.
    layout.build({lead, textBlock("ab", font), lineBreak}, 300);

    const LumBubbleLine* line = layout.lines[0];
    QCOMPARE(line->height(), tallHeight);
    QCOMPARE(static_cast<const LumBubbleNewLineBlock&>(*lineBreak).font(), font);
    QCOMPARE(line->pieceList().last()->height(), QFontMetrics(font).height());

    QCOMPARE(countColour(paintLines(layout, 200), SelectionColour), 0);

    layout.lines[0]->selectRange(0, ToEnd);
    const QImage image = paintLines(layout, 200);
    // The break itself has no width, so the line's width is the x where its highlight begins.
    const int x = line->width();
    const int space = QFontMetrics(font).horizontalAdvance(' ');
    const QRect expected(x, 0, space, tallHeight);
    // An equal count together with the two corners means that the bar is filled completely and
    // that nothing else has the colour.
    QCOMPARE(countColour(image, SelectionColour), expected.width() * expected.height());
    for (const QPoint& p : {expected.topLeft(), expected.bottomRight()})
        QVERIFY(isSelectionColour(image, p.x(), p.y()));
}

// "lo" is 3..5 of "hello" and "wo" is 0..2 of "world". The line feed between them comes from the
// selected break, not from moving to another block.
void TestTextBlocks::copiesSelectedCharacters_data()
{
    QTest::addColumn<QPoint>("first");  // range in "hello"; (-1, -1): none
    QTest::addColumn<bool>("withBreak");
    QTest::addColumn<QPoint>("second"); // range in "world"
    QTest::addColumn<QString>("copied");

    QTest::newRow("across the break") << QPoint(3, 5) << true << QPoint(0, 2) << "lo\nwo";
    QTest::newRow("within one line") << QPoint(1, 3) << false << QPoint(-1, -1) << "el";
    QTest::newRow("second line only") << QPoint(-1, -1) << false << QPoint(2, 5) << "rld";
    QTest::newRow("nothing") << QPoint(-1, -1) << false << QPoint(-1, -1) << QString();
}

void TestTextBlocks::copiesSelectedCharacters()
{
    QFETCH(QPoint, first);
    QFETCH(bool, withBreak);
    QFETCH(QPoint, second);
    QFETCH(QString, copied);

    const std::vector<BlockPtr> blocks = textWithBreaks("hello\nworld");
    if (first.x() >= 0)
        blocks[0]->addSelection(first.x(), first.y());
    if (withBreak)
        blocks[1]->setSelected(true);
    if (second.x() >= 0)
        blocks[2]->addSelection(second.x(), second.y());

    QTextDocument document;
    QTextCursor cursor(&document);
    bool any = false;
    // copySelection() stands before the || so that it runs for each block; with the operands
    // swapped, copying would stop after the first block that had something.
    for (const BlockPtr& block : blocks)
        any = block->copySelection(cursor) || any;
    QCOMPARE(any, !copied.isEmpty());
    QCOMPARE(document.toPlainText(), copied);
}

void TestTextBlocks::lineEndsKeepClustersWhole_data()
{
    QTest::addColumn<QString>("text");

    // Clusters of more than one glyph, which the layout engine would cut.
    QTest::newRow("number sign before a letter") << QStringLiteral("a\u0600bcd");
    QTest::newRow("number sign before a spacing mark") << QStringLiteral("bcd\u0600\u0903x");
    QTest::newRow("number sign before a Hangul syllable") << QStringLiteral("ab\u0600\u1100\u1161cd");
}

// At every width from one glyph to the whole text, no text line ends inside
// a grapheme cluster.
void TestTextBlocks::lineEndsKeepClustersWhole()
{
    QFETCH(QString, text);

    // One pixel more than the rounded-down width lets the loop end with a width at which the whole
    // text fits.
    const int whole = int(QFontMetricsF(testFont()).horizontalAdvance(text)) + 1;
    // Finds the cluster boundaries independently of the layout. It is set to the end of each text
    // line in turn and asked whether a boundary lies there.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    // Cuts are counted over all widths and checked once at the end, so a failure shows how many
    // there are.
    int cut = 0;
    for (int width = 1; width <= whole; ++width) {
        const BlockPtr block = textBlock(text);
        TestLayout layout;
        layout.build({block}, width);
        const QTextLayout* textLayout = layout.textLayouts[0];
        QString all;
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            const int end = line.textStart() + line.textLength();
            clusters.setPosition(end);
            if (!clusters.isAtBoundary())
                ++cut;
            // The joined lines must give the text again, so clusters may not be kept whole by
            // dropping or repeating characters.
            all += text.mid(line.textStart(), line.textLength());
        }
        QCOMPARE(all, text);
    }
    QCOMPARE(cut, 0);
}

QTEST_MAIN(TestTextBlocks)
#include "tst_textblocks.moc"
