// Emoji and picture blocks with their image pieces: scaling, line building,
// selection, copying, links and images that cannot (or must not) be read.

#include "ImageFixtures.h"
#include "LumBubbleBlockImage.h"
#include "LumBubbleEmojiBlock.h"
#include "LumBubbleImageBlock.h"
#include "LumBubbleImagePiece.h"
#include "LumBubbleLine.h"
#include "LumBubbleLink.h"
#include "LumBubbleTextBlock.h"
#include "LumHostStyle.h"
#include "TestFixedBlock.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtEndian>
#include <QtTest>

using lumtest::appendBigEndian;
using lumtest::appendPngChunk;
using lumtest::blackPng;
using lumtest::blockOf;
using lumtest::encodedImage;
using lumtest::TestFixedBlock;
using lumtest::TestLineSet;
using Blocks = std::vector<std::shared_ptr<ILumBubbleBlock>>;

namespace {

// Checks how emoji and picture blocks load, scale, break lines, take selections and report links.
// Each test creates blocks from image files in a temporary directory and has TestLineSet lay them
// out at a given width. It then inspects the lines and pieces, or renders them and samples pixels.
// Fixed-size blocks stand in for text where exact coordinates matter, and real text blocks are
// measured first. The last tests feed damaged or oversized files, which must end as empty pieces
// or null images.
const QColor SelectionColour(255, 0, 0);
// The selection, emoji, picture and background colours all differ, so a single sampled pixel tells
// which of them was painted last.
const QColor EmojiColour(0, 160, 0);
const QColor PictureColour(0, 0, 200);
const QColor Background(Qt::white);

// Two colours alternating per pixel: any reduction changes the picture.
QImage checkerImage(int width, int height)
{
    // This format has no alpha channel. A rendered canvas has to be converted to it before it can
    // be compared with this image.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ((x + y) % 2) ? qRgb(250, 200, 0) : qRgb(20, 40, 120));
    }
    return image;
}

QImage solidImage(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The lowest byte goes first, so 24 written in 2 bytes gives 24, 0. The size may be at most 4, as
// a larger shift would exceed the 32 bits of the value.
void appendLittleEndian(QByteArray& out, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A well-formed PNG announcing width × height RGBA pixels whose image data
// holds only one short row: the header alone says how much a decoder would
// allocate.
QByteArray pngAnnouncing(quint32 width, quint32 height)
{
    // The image data stays at 64 zero bytes for any size announced, while a single RGBA row 60000
    // pixels wide would take 240000 bytes.
    return lumtest::pngOf(width, height, lumtest::PngRgba, QByteArray(64, '\0'));
}

// A small, valid JPEG whose frame header is changed to announce width ×
// height; a decoder would allocate that much and fill what is missing.
QByteArray jpegAnnouncing(quint16 width, quint16 height)
{
    QByteArray jpeg = encodedImage(solidImage(16, 16, Qt::gray), "JPG");
    // FF C0 marks the baseline frame header, which holds the dimensions. Without it there is
    // nothing to change, and going on would write at a wrong offset, so the run is aborted.
    const int frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        qFatal("no baseline frame header in the encoded JPEG");
    // Marker (2), length (2), precision (1), then height and width.
    qToBigEndian(height, jpeg.data() + frame + 5);
    // The height before it takes two bytes, which puts the width at 5 + 2 = 7. Both are stored
    // with the high byte first, as JPEG requires.
    qToBigEndian(width, jpeg.data() + frame + 7);
    return jpeg;
}

// A BMP that is nothing but its two headers announcing width × height 24-bit pixels.
QByteArray bmpHeaderOnly(quint32 width, quint32 height)
{
    // A file header of 14 bytes and an information header of 40 make 54, which is also the offset
    // at which the pixel data would start. The appended fields add up to exactly that length.
    const quint32 headerSize = 14 + 40;
    QByteArray bmp("BM");
    appendLittleEndian(bmp, headerSize + width * 3 * height, 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, headerSize, 4);
    appendLittleEndian(bmp, 40, 4);
    appendLittleEndian(bmp, width, 4);
    appendLittleEndian(bmp, height, 4);
    appendLittleEndian(bmp, 1, 2);
    appendLittleEndian(bmp, 24, 2);
    for (int i = 0; i < 6; ++i)
        appendLittleEndian(bmp, 0, 4);
    return bmp;
}

// The same seed yields the same bytes on every run, so a failure can be repeated. The top byte of
// the state is used because the low bits of such a generator repeat after short cycles.
QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = char(seed >> 24);
    }
    return bytes;
}

// Gives a null pointer when the piece is of another type, which the caller has to check. The index
// must be within the line's list.
std::shared_ptr<LumBubbleImagePiece> imagePieceOf(const LumBubbleLine* line, int index)
{
    return std::dynamic_pointer_cast<LumBubbleImagePiece>(line->pieceList().at(index));
}

// The first image piece of the laid-out lines, and the line that holds it.
std::shared_ptr<LumBubbleImagePiece> firstImagePiece(const TestLineSet& set, LumBubbleLine** holder = nullptr)
{
    // Lines are searched in order, because a picture is not on the first one. `holder` is written
    // only on success, so callers initialise their pointer themselves.
    for (LumBubbleLine* line : set.lines) {
        for (const auto& piece : line->pieceList()) {
            if (auto image = std::dynamic_pointer_cast<LumBubbleImagePiece>(piece)) {
                if (holder)
                    *holder = line;
                return image;
            }
        }
    }
    return nullptr;
}

// The extent of a piece, taken from its hit test: its left edge is where its
// line placed it.
QRect pieceRect(const LumBubbleLine* line, const std::shared_ptr<ILumBubbleLinePiece>& piece)
{
    // Works out the place from the widths before the piece and the common bottom edge, so the
    // piece has to be on this line. An emoji of 30 × 30 after text of 190 × 16 lands at x 190 and
    // y 0 + 30 - 30 = 0.
    int x = 0;
    for (const auto& p : line->pieceList()) {
        if (p == piece)
            break;
        x += p->width();
    }
    const int y = line->top() + line->height() - piece->height();
    return QRect(x, y, piece->width(), piece->height());
}

QImage render(const TestLineSet& set, const QSize& size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled first. Layout coordinates are canvas
    // coordinates here, without any offset, which lets the tests sample at positions taken from
    // the lines.
    canvas.fill(Background);
    QPainter painter(&canvas);
    for (LumBubbleLine* line : set.lines)
        line->paint(&painter);
    return canvas;
}

// Shared by way of a global, since a Qt message handler is a plain function with no object to
// carry state. Whoever installs the handler clears the list first.
QStringList capturedWarnings;

// Messages of every severity are collected, not just warnings, and none is passed on to the
// handler installed before.
void captureWarnings(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedWarnings.append(message);
}

} // namespace

// initTestCase() runs before any other slot, data slots included, so those can already use the
// fixture paths and write files of their own.
class TestMedia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void emojiOnTextLine_data();
    void emojiOnTextLine();
    void scaling_data();
    void scaling();
    void pictureRegainsFullQuality();
    void onlyPictureMakesThreeLines();
    void textNeverSharesPictureLine();
    void emojiAfterRealText_data();
    void emojiAfterRealText();
    void realTextAroundPicture();
    void hitTestIncludesEdges_data();
    void hitTestIncludesEdges();

    void selectionNeedsFullCover_data();
    void selectionNeedsFullCover();
    void copiesNothing_data();
    void copiesNothing();
    void links_data();
    void links();
    void expiredBlockPaintsImageOnly();

    void badImagesGiveEmptyPieces_data();
    void badImagesGiveEmptyPieces();
    void truncatedJpegShowsWhatArrived();
    void pixelLimitIsInclusive_data();
    void pixelLimitIsInclusive();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    QString writeImage(const QString& name, const QImage& image);

    // The directory is deleted with the test object, so the fixtures last for the whole run. Its
    // file names are shared by all tests and must not clash.
    QTemporaryDir dir;
    QString emojiPath;
    QString checkerPath;
    QString solidPicturePath;
};

QString TestMedia::writeFile(const QString& name, const QByteArray& bytes)
{
    return lumtest::writeFixtureFile(dir, name, bytes);
}

QString TestMedia::writeImage(const QString& name, const QImage& image)
{
    // The suffix of the name selects the file format. PNG keeps the pixels exactly, which the
    // full-quality check relies on. A failed write aborts the run, as later tests would otherwise
    // see a missing file and mislead.
    const QString path = dir.filePath(name);
    if (!image.save(path))
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

void TestMedia::initTestCase()
{
    QVERIFY(dir.isValid());
    // Set before anything is painted, so that the highlight has a known colour to sample.
    lumhost::setStyleString("msg_bubble_selection_color", SelectionColour.name().toStdString());
    // The sizes of these three images, 30 × 30, 400 × 300 and 60 × 40, are built into the expected
    // numbers of the tests below. Changing one means working those out again.
    emojiPath = writeImage(QStringLiteral("emoji.png"), solidImage(30, 30, EmojiColour));
    checkerPath = writeImage(QStringLiteral("checker.png"), checkerImage(400, 300));
    solidPicturePath = writeImage(QStringLiteral("picture.png"), solidImage(60, 40, PictureColour));
}

void TestMedia::emojiOnTextLine_data()
{
    QTest::addColumn<QSize>("text");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<int>("emojiLine");
    QTest::addColumn<QPoint>("emojiAt");
    QTest::addColumn<int>("textY");

    // A 30 × 30 emoji next to text 16 px high.
    QTest::newRow("190 px of text, fits exactly at 220") << QSize(190, 16) << 220 << 0 << QPoint(190, 0) << 14;
    // 191 + 30 = 221 passes the limit of 220, so the emoji starts the next line at y 16. The first
    // line is then only as high as its text, and the text begins at 0 instead of 30 - 16 = 14.
    QTest::newRow("191 px of text, 1 px over: next line") << QSize(191, 16) << 220 << 1 << QPoint(0, 16) << 0;
    // Here the text sets the height: the emoji's top is 50 - 30 = 20.
    QTest::newRow("text taller than the emoji") << QSize(100, 50) << 220 << 0 << QPoint(100, 20) << 0;
    // The emoji is reduced to the 20 px limit before the line is checked for room, so it fits
    // beside the empty text piece and no line is left behind.
    QTest::newRow("limit narrower than the emoji, empty line") << QSize(0, 0) << 20 << 0 << QPoint(0, 0) << 0;
}

void TestMedia::emojiOnTextLine()
{
    QFETCH(QSize, text);
    QFETCH(int, maxWidth);
    QFETCH(int, emojiLine);
    QFETCH(QPoint, emojiAt);
    QFETCH(int, textY);

    const auto textBlock = TestFixedBlock::create(text);
    const auto emoji = LumBubbleEmojiBlock::create(emojiPath);
    TestLineSet set;
    set.build({textBlock, emoji}, maxWidth);

    QCOMPARE(int(set.lines.size()), emojiLine + 1);
    LumBubbleLine* line = set.lines.at(emojiLine);
    // On the first line the emoji follows the text piece, even one of size 0 × 0; on the second it
    // is alone.
    QCOMPARE(line->pieceList().size(), emojiLine == 0 ? 2 : 1);
    const auto piece = line->pieceList().last();
    QCOMPARE(blockOf(piece), emoji);
    QCOMPARE(pieceRect(line, piece).topLeft(), emojiAt);
    QVERIFY(piece->contains(emojiAt));
    // Bottom alignment: the text stands on its line's bottom edge.
    const auto textPiece = set.lines.front()->pieceList().first();
    // The text's top pixel row must be hit and the row above it must not, which pins its y
    // exactly. An empty text has no pixel to hit, so it is exempt.
    QVERIFY(textPiece->contains(QPoint(0, textY)) || text.isEmpty());
    if (!text.isEmpty())
        QVERIFY(!textPiece->contains(QPoint(0, textY - 1)));
}

// Images are reduced to the width limit in proportion and never enlarged. 400 × 300 at 200 is
// halved to 200 × 150, and at 500 it keeps its size.
void TestMedia::scaling_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QSize>("shown");

    QTest::newRow("picture 400x300 at 200: halved") << true << 200 << QSize(200, 150);
    QTest::newRow("picture 400x300 at 500: not enlarged") << true << 500 << QSize(400, 300);
    QTest::newRow("picture 400x300 at exactly 400") << true << 400 << QSize(400, 300);
    QTest::newRow("picture 400x300 at 100: quartered") << true << 100 << QSize(100, 75);
    QTest::newRow("emoji 30x30 at 20") << false << 20 << QSize(20, 20);
    QTest::newRow("emoji 30x30 at 220") << false << 220 << QSize(30, 30);
}

void TestMedia::scaling()
{
    QFETCH(bool, picture);
    QFETCH(int, maxWidth);
    QFETCH(QSize, shown);

    const auto block = picture ? LumBubbleImageBlock::create(checkerPath) : LumBubbleEmojiBlock::create(emojiPath);
    TestLineSet set;
    set.build({block}, maxWidth);
    LumBubbleLine* line = nullptr;
    const auto piece = firstImagePiece(set, &line);
    QVERIFY(piece);
    QCOMPARE(QSize(piece->width(), piece->height()), shown);
    // The image is alone on its line, so the line must take exactly its scaled size, with no extra
    // margin.
    QCOMPARE(line->height(), shown.height());
    QCOMPARE(line->width(), shown.width());
}

void TestMedia::pictureRegainsFullQuality()
{
    const QImage original = checkerImage(400, 300);
    const auto block = LumBubbleImageBlock::create(checkerPath);
    TestLineSet set;

    set.build({block}, 200);
    QCOMPARE(firstImagePiece(set)->width(), 200);
    // The same block is laid out again, wider. It has to scale from the image it loaded; scaling
    // from the 200 px copy would give the right width but not the original pixels.
    set.build({block}, 500);
    QCOMPARE(firstImagePiece(set)->width(), 400);

    // Drawn 1:1, the wider layout must show the file's pixels, not the
    // reduced copy blown up again.
    const QImage shown = render(set, QSize(400, 300)).convertToFormat(QImage::Format_RGB32);
    // QImage compares formats as well as pixels, hence the conversion of the rendered canvas. On
    // the checker pattern any resampling shows up as a difference.
    QCOMPARE(shown, original);
}

// A picture closes the current line, even an empty one, takes a line of its own and opens another
// after it. The tops are 0, 0 and 300, since the empty first line has no height.
void TestMedia::onlyPictureMakesThreeLines()
{
    const auto block = LumBubbleImageBlock::create(checkerPath);
    TestLineSet set;
    set.build({block}, 500);

    QCOMPARE(int(set.lines.size()), 3);
    QCOMPARE(set.lines[0]->top(), 0);
    QCOMPARE(set.lines[0]->pieceList().size(), 0);
    QCOMPARE(set.lines[1]->top(), 0);
    QCOMPARE(set.lines[1]->pieceList().size(), 1);
    QCOMPARE(set.lines[1]->height(), 300);
    QCOMPARE(set.lines[2]->top(), 300);
    QCOMPARE(set.lines[2]->pieceList().size(), 0);
}

void TestMedia::textNeverSharesPictureLine()
{
    const auto before = TestFixedBlock::create(QSize(50, 16));
    const auto picture = LumBubbleImageBlock::create(checkerPath);
    const auto after = TestFixedBlock::create(QSize(50, 16));
    TestLineSet set;
    // 50 + 400 + 50 is exactly 500, so everything would fit on one line. The breaks therefore come
    // from the block being a picture, not from lack of room.
    set.build({before, picture, after}, 500);

    QCOMPARE(int(set.lines.size()), 3);
    QCOMPARE(set.lines[0]->pieceList().size(), 1);
    QCOMPARE(blockOf(set.lines[0]->pieceList().first()), before);
    QCOMPARE(set.lines[1]->top(), 16);
    QCOMPARE(set.lines[1]->pieceList().size(), 1);
    QCOMPARE(blockOf(set.lines[1]->pieceList().first()), picture);
    QCOMPARE(set.lines[2]->top(), 16 + 300);
    QCOMPARE(set.lines[2]->pieceList().size(), 1);
    const auto afterPiece = set.lines[2]->pieceList().first();
    QCOMPARE(blockOf(afterPiece), after);
    QVERIFY(afterPiece->contains(QPoint(0, 316)));
}

namespace {

// The font is fixed in pixels, so the text size does not depend on the screen's resolution. The
// installed fonts can still alter the glyph widths, so tests measure the text instead of expecting
// a number.
std::shared_ptr<ILumBubbleBlock> textBlock(const QString& text)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    const auto block = LumBubbleTextBlock::create(text, Qt::black);
    block->setFont(font);
    return block;
}

} // namespace

void TestMedia::emojiAfterRealText_data()
{
    QTest::addColumn<int>("spare");
    QTest::addColumn<bool>("sameLine");
    // Room left on the line after the text, against the emoji's 30 px.
    QTest::newRow("exactly the emoji's width left") << 30 << true;
    QTest::newRow("one pixel too little") << 29 << false;
}

void TestMedia::emojiAfterRealText()
{
    QFETCH(int, spare);
    QFETCH(bool, sameLine);

    const auto text = textBlock(QStringLiteral("Look at this"));
    TestLineSet set;
    // A first layout at a generous width only measures the text. The same block is then laid out
    // again with the emoji, at a limit of that width plus the spare room.
    set.build({text}, 1000);
    QCOMPARE(int(set.lines.size()), 1);
    const int textWidth = set.lines.front()->width();
    QVERIFY(textWidth > 0);

    const auto emoji = LumBubbleEmojiBlock::create(emojiPath);
    set.build({text, emoji}, textWidth + spare);
    QCOMPARE(int(set.lines.size()), sameLine ? 1 : 2);
    const LumBubbleLine* last = set.lines.back();
    QCOMPARE(blockOf(last->pieceList().last()), emoji);
    QCOMPARE(last->width(), sameLine ? textWidth + 30 : 30);
    // On a shared line the text may stand taller than the emoji, so the height need only reach 30.
    // Alone, the emoji gives exactly 30.
    QCOMPARE(last->height(), sameLine ? std::max(30, set.lines.front()->height()) : 30);
}

void TestMedia::realTextAroundPicture()
{
    const auto before = textBlock(QStringLiteral("before"));
    const auto picture = LumBubbleImageBlock::create(solidPicturePath);
    const auto after = textBlock(QStringLiteral("after"));
    TestLineSet set;
    set.build({before, picture, after}, 500);

    QCOMPARE(int(set.lines.size()), 3);
    const LumBubbleLine* pictureLine = set.lines[1];
    QCOMPARE(pictureLine->pieceList().size(), 1);
    QCOMPARE(blockOf(pictureLine->pieceList().first()), picture);
    // The text's height depends on the font, so the picture's top is compared with the measured
    // first line. Only the 40 px of the picture are a fixed number.
    QCOMPARE(pictureLine->top(), set.lines[0]->height());
    QCOMPARE(blockOf(set.lines[0]->pieceList().first()), before);
    QCOMPARE(blockOf(set.lines[2]->pieceList().first()), after);
    QCOMPARE(set.lines[2]->top(), pictureLine->top() + 40);
    // The text after the picture starts at the left edge.
    QVERIFY(set.lines[2]->pieceAt(QPoint(1, set.lines[2]->top() + 2)));
}

void TestMedia::hitTestIncludesEdges_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("hit");

    // The emoji stands at (40, 0) to (69, 29), after 40 px of text.
    QTest::newRow("top-left corner") << QPoint(40, 0) << true;
    QTest::newRow("bottom-right corner") << QPoint(69, 29) << true;
    QTest::newRow("just right of it") << QPoint(70, 10) << false;
    QTest::newRow("just below it") << QPoint(50, 30) << false;
}

void TestMedia::hitTestIncludesEdges()
{
    QFETCH(QPoint, point);
    QFETCH(bool, hit);

    const auto emoji = LumBubbleEmojiBlock::create(emojiPath);
    TestLineSet set;
    set.build({TestFixedBlock::create(QSize(40, 30)), emoji}, 200);
    const auto found = set.lines.front()->pieceAt(point);
    // A miss gives an empty pointer, which must be tested before blockOf() looks at it. Checking
    // the block matters too, as a hit on the text piece would not count.
    QCOMPARE(found && blockOf(found) == emoji, hit);
}

void TestMedia::selectionNeedsFullCover_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("selected");

    for (const bool picture : {false, true}) {
        const QString kind = picture ? QStringLiteral("picture") : QStringLiteral("emoji");
        // Ranges are passed as names because their numbers depend on where the layout puts the
        // image. The prefix keeps the row names of the two kinds apart.
        const auto row = [&](const char* tag, const char* range, bool selected) {
            QTest::newRow(qPrintable(kind + QStringLiteral(": ") + QLatin1String(tag)))
                << picture << QString::fromLatin1(range) << selected;
        };
        row("whole line", "line", true);
        row("exactly its edges", "edges", true);
        row("starts one pixel inside", "startInside", false);
        row("ends one pixel inside", "endInside", false);
    }
}

void TestMedia::selectionNeedsFullCover()
{
    QFETCH(bool, picture);
    QFETCH(QString, range);
    QFETCH(bool, selected);

    const auto block = picture ? LumBubbleImageBlock::create(solidPicturePath) : LumBubbleEmojiBlock::create(emojiPath);
    TestLineSet set;
    // The emoji shares the line with the text and covers x 40 to 69, while the picture gets its
    // own line and covers 0 to 59. The ranges are therefore taken from the piece's rectangle.
    set.build({TestFixedBlock::create(QSize(40, 30)), block}, 200);
    LumBubbleLine* line = nullptr;
    const auto piece = firstImagePiece(set, &line);
    const QRect rect = pieceRect(line, piece);

    // These defaults cover the whole line, and the named ranges move one or both ends. Both ends
    // are inclusive: for the emoji 40 to 69 selects, but 41 to the line's end or 0 to 68 does not.
    int fromX = 0;
    int toX = LumBubbleLinePiece::ToLineEnd;
    if (range == QLatin1String("edges")) {
        fromX = rect.left();
        toX = rect.right();
    } else if (range == QLatin1String("startInside")) {
        fromX = rect.left() + 1;
    } else if (range == QLatin1String("endInside")) {
        toX = rect.right() - 1;
    }
    line->selectRange(fromX, toX);

    QCOMPARE(block->isSelected(), selected);
    // A selected image stands for a single space in the selected text.
    QCOMPARE(block->selectedText(), selected ? QStringLiteral(" ") : QString());
    const QColor imageColour = picture ? PictureColour : EmojiColour;
    QCOMPARE(render(set, QSize(200, 100)).pixelColor(rect.center()), selected ? SelectionColour : imageColour);

    // Only clearing deselects; the next layout shows no highlight.
    line->clearSelection();
    // The flag lives in the block and outlasts the pieces, so clearing has to reach the block;
    // otherwise the newly built pieces would be painted highlighted again.
    QVERIFY(!block->isSelected());
    set.build({TestFixedBlock::create(QSize(40, 30)), block}, 200);
    QCOMPARE(render(set, QSize(200, 100)).pixelColor(rect.center()), imageColour);
}

void TestMedia::copiesNothing_data()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("selected emoji") << false;
    QTest::newRow("selected picture") << true;
}

void TestMedia::copiesNothing()
{
    QFETCH(bool, picture);
    const auto block = picture ? LumBubbleImageBlock::create(solidPicturePath) : LumBubbleEmojiBlock::create(emojiPath);
    // The block is selected directly, without any layout, so the result depends on the block
    // alone.
    block->setSelected(true);
    QVERIFY(block->isSelected());

    QTextDocument document;
    QTextCursor cursor(&document);
    // Copying returns false and leaves the document untouched, although the selected text is a
    // space. The two must not be confused: the space is not what gets copied.
    QVERIFY(!block->copySelection(cursor));
    QVERIFY(document.isEmpty());
    QCOMPARE(block->selectedText(), QStringLiteral(" "));
}

void TestMedia::links_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("carriesPath");

    QTest::newRow("picture: picture link with its path") << true << int(LumBubbleLink::ImageKind) << true;
    QTest::newRow("emoji: nothing of interest") << false << int(LumBubbleLink::NoneKind) << false;
}

void TestMedia::links()
{
    QFETCH(bool, picture);
    QFETCH(int, kind);
    QFETCH(bool, carriesPath);

    const auto block = picture ? LumBubbleImageBlock::create(solidPicturePath) : LumBubbleEmojiBlock::create(emojiPath);
    // The block's own kind and the kind of its link are separate numbers. An emoji has its own
    // block kind but gives a link of no interest, without its path.
    QCOMPARE(block->type(), picture ? int(ILumBubbleBlock::PictureKind) : int(ILumBubbleBlock::EmojiKind));
    const auto link = block->link();
    QVERIFY(link);
    QCOMPARE(link->type(), kind);
    QCOMPARE(link->value(), carriesPath ? solidPicturePath : QString());
}

void TestMedia::expiredBlockPaintsImageOnly()
{
    auto emoji = LumBubbleEmojiBlock::create(emojiPath);
    TestLineSet set;
    set.build({emoji}, 200);
    // Selected while the block still exists, so that a highlight remembered by the piece would
    // show in the final pixel.
    emoji->setSelected(true);
    const std::weak_ptr<ILumBubbleBlock> watch = emoji;
    emoji.reset();
    // Proves that the laid-out lines do not keep the block alive. The pieces must go on without
    // it, painting from the image they hold themselves.
    QVERIFY(watch.expired());

    LumBubbleLine* line = set.lines.front();
    // Both calls would normally reach the block, and now have to cope with its absence.
    line->selectRange(0, LumBubbleLinePiece::ToLineEnd);
    line->clearSelection();
    QCOMPARE(render(set, QSize(100, 100)).pixelColor(15, 15), EmojiColour);
}

void TestMedia::badImagesGiveEmptyPieces_data()
{
    QTest::addColumn<QString>("path");
    // Announces more pixels than the library decodes.
    QTest::addColumn<bool>("oversized");

    // A valid image is the starting point, so each damaged file fails only because of the cut or
    // the bytes put in.
    const QByteArray png = encodedImage(checkerImage(400, 300), "PNG");
    QTest::newRow("missing file") << dir.filePath(QStringLiteral("missing.png")) << false;
    QTest::newRow("a directory") << dir.path() << false;
    QTest::newRow("empty file") << writeFile(QStringLiteral("empty.png"), QByteArray()) << false;
    QTest::newRow("truncated PNG") << writeFile(QStringLiteral("truncated.png"), png.left(png.size() / 2)) << false;
    // The signature takes 8 bytes and the header chunk 25, so 40 bytes keep the announced size
    // intact but none of the pixel data.
    QTest::newRow("PNG cut after its header") << writeFile(QStringLiteral("header.png"), png.left(40)) << false;
    QTest::newRow("corrupt bytes") << writeFile(QStringLiteral("noise.png"), noise(4096, 7)) << false;
    QTest::newRow("PNG signature, then noise")
        << writeFile(QStringLiteral("signature.png"), png.left(8) + noise(4096, 11)) << false;
    QTest::newRow("JPEG signature, then noise")
        << writeFile(QStringLiteral("signature.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4) + noise(4096, 13)) << false;
    QTest::newRow("PNG header claims 60000x60000")
        << writeFile(QStringLiteral("huge.png"), pngAnnouncing(60000, 60000)) << true;
    // 400 million pixels, about six times the 8192 × 8192 that may still be loaded. The JPEG of
    // 9000 × 8000 is closer, with 72,000,000 against 67,108,864.
    QTest::newRow("PNG header claims 20000x20000")
        << writeFile(QStringLiteral("large.png"), pngAnnouncing(20000, 20000)) << true;
    QTest::newRow("JPEG header claims 60000x60000")
        << writeFile(QStringLiteral("huge.jpg"), jpegAnnouncing(60000, 60000)) << true;
    // Small enough for Qt to allocate, so only our limit keeps it out.
    QTest::newRow("JPEG header claims 9000x8000")
        << writeFile(QStringLiteral("large.jpg"), jpegAnnouncing(9000, 8000)) << true;
    QTest::newRow("BMP header claims 60000x60000")
        << writeFile(QStringLiteral("huge.bmp"), bmpHeaderOnly(60000, 60000)) << true;
}

void TestMedia::badImagesGiveEmptyPieces()
{
    QFETCH(QString, path);
    QFETCH(bool, oversized);

    capturedWarnings.clear();
    // Messages are captured only while the two blocks are created. The previous handler is put
    // back before the checks, because a failing one leaves the function at once.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
    const auto emoji = LumBubbleEmojiBlock::create(path);
    const auto picture = LumBubbleImageBlock::create(path);
    qInstallMessageHandler(previous);
    // An oversized image is refused from its header, before anything is
    // allocated: the decoder never gets to report the missing pixel data.
    if (oversized)
        QVERIFY2(capturedWarnings.isEmpty(), qPrintable(capturedWarnings.join(QLatin1Char('\n'))));

    TestLineSet set;
    set.build({emoji}, 200);
    // An unreadable emoji still adds a piece, of size 0 × 0, so the line exists but takes no room.
    QCOMPARE(int(set.lines.size()), 1);
    QCOMPARE(set.lines[0]->pieceList().size(), 1);
    QCOMPARE(set.lines[0]->width(), 0);
    QCOMPARE(set.lines[0]->height(), 0);

    // A picture still ends the current line and starts a new one.
    set.build({TestFixedBlock::create(QSize(50, 16)), picture, TestFixedBlock::create(QSize(50, 16))}, 200);
    QCOMPARE(int(set.lines.size()), 3);
    const auto piece = imagePieceOf(set.lines[1], 0);
    QVERIFY(piece);
    QCOMPARE(piece->width(), 0);
    QCOMPARE(piece->height(), 0);
    // 16 px of text plus a picture line of height 0 put the text after it at 16 as well.
    QCOMPARE(set.lines[2]->top(), 16);
    // A piece without size contains no point, not even its own top-left corner, so it can be
    // neither clicked nor hovered.
    QVERIFY(!set.lines[1]->pieceAt(QPoint(0, 16)));
    // Painting the empty piece draws nothing.
    QCOMPARE(render(set, QSize(60, 40)).pixelColor(0, 16), QColor(Background));
}

void TestMedia::truncatedJpegShowsWhatArrived()
{
    // JPEG decodes row by row and Qt keeps the rows that arrived, as for an
    // interrupted download; what matters is that the cut costs nothing more.
    const QByteArray jpeg = encodedImage(solidImage(400, 300, PictureColour), "JPG");
    // Half of the file keeps the header with the dimensions and the first part of the rows.
    const QString path = writeFile(QStringLiteral("truncated.jpg"), jpeg.left(jpeg.size() / 2));
    const auto picture = LumBubbleImageBlock::create(path);
    TestLineSet set;
    set.build({picture}, 500);
    const auto piece = firstImagePiece(set);
    QVERIFY(piece);
    // The size comes from the header, so it is complete although the data is not. The limit of 500
    // leaves it unscaled. The pixels are not compared, as the content of the missing rows is left
    // open.
    QCOMPARE(QSize(piece->width(), piece->height()), QSize(400, 300));
}

void TestMedia::pixelLimitIsInclusive_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("limit");
    // 0 × 0: refused, a null image.
    QTest::addColumn<QSize>("loaded");

    // The 400 × 300 picture has 120000 pixels.
    QTest::newRow("limit equal to the pixel count") << checkerPath << qint64(120000) << QSize(400, 300);
    // 120000 pixels against 119999: one too many is enough to refuse the image, so the comparison
    // with the limit must allow equality and nothing beyond it.
    QTest::newRow("limit one pixel short") << checkerPath << qint64(119999) << QSize(0, 0);
    QTest::newRow("the library's limit, small picture")
        << checkerPath << LumBubbleBlockImage::MaxPixels << QSize(400, 300);
    // 8192 × 8192 is exactly 64 megapixels.
    QTest::newRow("valid picture of exactly 64 megapixels")
        << writeFile(QStringLiteral("limit.png"), blackPng(8192, 8192)) << LumBubbleBlockImage::MaxPixels
        << QSize(8192, 8192);
    // 8192 × 8193 is 67,117,056 pixels, 8192 over. The file itself is valid, so a null image can
    // only come from the limit.
    QTest::newRow("valid picture one row over 64 megapixels")
        << writeFile(QStringLiteral("over.png"), blackPng(8192, 8193)) << LumBubbleBlockImage::MaxPixels << QSize(0, 0);
}

void TestMedia::pixelLimitIsInclusive()
{
    QFETCH(QString, path);
    QFETCH(qint64, limit);
    QFETCH(QSize, loaded);

    // The loader is called directly, as the blocks offer no way here to pass a limit.
    const QImage image = LumBubbleBlockImage::load(path, limit);
    // A null QImage has size 0 × 0, so the expected size also says whether loading should succeed.
    QCOMPARE(image.isNull(), loaded.isEmpty());
    QCOMPARE(image.size(), loaded);
}

// The moc file included after this must come below the class, as it defines the meta-object code
// that Q_OBJECT declares in a .cpp file.
QTEST_MAIN(TestMedia)
#include "tst_media.moc"
