// Emoji and pictures shown from the cache of shown images: they paint what a
// block that kept the whole image paints, one image serves every block of a
// file at a size, images beyond the budget are read again, a new size is read
// from the file, and background decoding delivers, repaints and survives its
// widget.

#include "ImageFixtures.h"
#include "KeptImageBlock.h"
#include "LumBubbleBlockImage.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleEmojiBlock.h"
#include "LumBubbleImageBlock.h"
#include "LumBubbleImageCache.h"
#include "LumBubbleImageKey.h"
#include "LumBubbleImagePiece.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLine.h"
#include "LumBubbleMessage.h"
#include "TestFixedBlock.h"
#include "TestLayout.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <set>

using lumtest::encodedImage;
using lumtest::KeptImageBlock;
using lumtest::TestFixedBlock;
using lumtest::TestLayout;
using lumtest::withExifOrientation;
using Blocks = std::vector<std::shared_ptr<ILumBubbleBlock>>;

namespace {

// Canvases are filled with this before painting, so a pixel that still has this colour counts as
// not painted. Test images that are sampled pixel by pixel therefore use other colours.
const QColor Background(Qt::white);
// Room below and beside the content on every canvas, so that nothing painted
// is cut off.
const QSize CanvasSize(700, 900);
// A line of text before an emoji, for the emoji rows.
const QSize TextRun(150, 18);

// Every pixel differs from its neighbours: any other scaling shows.
QImage patternImage(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    // Each channel runs at its own pace and wraps at 256. The pixel at x = 10, y = 20 gets red 70
    // + 60 = 130, green 50 and blue 220. Alpha is x + y, here 30, in ARGB32 and 255 in other
    // formats, so the ARGB32 pattern runs from clear to opaque.
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((x * 7 + y * 3) % 256, (x * 5) % 256, (y * 11) % 256,
                                             format == QImage::Format_ARGB32 ? (x + y) % 256 : 255));
    }
    return image;
}

// With one colour throughout, the result of scaling has that colour as well, so tests can look at
// a single pixel without regard to the size shown.
QImage solidImage(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage render(const TestLayout& layout, qreal pixelRatio = 1.0)
{
    // The canvas has CanvasSize times the ratio in device pixels, 1400 x 1800 at ratio 2. Setting
    // the ratio on the image lets the lines paint in the same logical coordinates at every
    // density.
    QImage canvas(CanvasSize * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(pixelRatio);
    canvas.fill(Background);
    QPainter painter(&canvas);
    for (LumBubbleLine* line : layout.lines)
        line->paint(&painter);
    return canvas;
}

// Where every piece of the layout lies, line by line.
QVector<QRect> pieceRects(const TestLayout& layout)
{
    QVector<QRect> rects;
    for (const LumBubbleLine* line : layout.lines) {
        rects.append(QRect(0, line->top(), line->width(), line->height()));
        int x = 0;
        for (const auto& piece : line->pieceList()) {
            rects.append(QRect(x, line->top() + line->height() - piece->height(), piece->width(), piece->height()));
            x += piece->width();
        }
    }
    return rects;
}

std::shared_ptr<ILumBubbleBlock> libraryBlock(const QString& path, int kind)
{
    // Any kind other than PictureKind gives an emoji block, so callers must pass one of the two
    // kinds.
    return kind == ILumBubbleBlock::PictureKind ? LumBubbleImageBlock::create(path) : LumBubbleEmojiBlock::create(path);
}

// The blocks of one row: text before an emoji, so that it flows.
Blocks withText(const std::shared_ptr<ILumBubbleBlock>& block, int kind)
{
    Blocks blocks;
    // A picture is laid out without the text run.
    if (kind == ILumBubbleBlock::EmojiKind)
        blocks.push_back(TestFixedBlock::create(TextRun));
    blocks.push_back(block);
    return blocks;
}

// The image piece a layout of one picture (or text and one emoji) shows.
std::shared_ptr<LumBubbleImagePiece> imagePiece(const TestLayout& layout)
{
    // Returns the first image piece in line order, or null if the layout has none, so it suits
    // only layouts with a single image.
    for (const LumBubbleLine* line : layout.lines) {
        for (const auto& piece : line->pieceList()) {
            if (auto image = std::dynamic_pointer_cast<LumBubbleImagePiece>(piece))
                return image;
        }
    }
    return nullptr;
}

QSize shownAt(const QString& path, int maxWidth)
{
    // Computes the size from what the cache says about the file, without scaling an image.
    // shownSizeIsTheScaledImagesSize() is what allows tests to treat this as the size of the
    // scaled image.
    return LumBubbleBlockImage::scaledSizeForLine(LumBubbleImageCache::instance().describe(path).size(), maxWidth);
}

LumBubbleImageKey keyOf(const QString& path, int maxWidth, qreal ratio = 1.0)
{
    // Puts the key together from the file's description, the size shown, the pixel ratio and the
    // scaling. holds(keyOf(...)) thus asks for one exact image: the same file at another width or
    // ratio is another entry, and finding one says nothing about the other.
    return LumBubbleImageKey(LumBubbleImageCache::instance().describe(path), shownAt(path, maxWidth), ratio,
                             LumBubbleImageCache::scaling());
}

// Records the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget)
    {
        // The recorder does not own the widget. It has to be destroyed first or at least not be
        // used after the widget; in the test it is declared after the view, so it goes first.
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        // False lets the event go on to the widget, which still paints as usual; true would
        // swallow it and leave the widget blank.
        return false;
    }
    QVector<QRect> rects;
};

void fillPictureMessage(LumBubbleBrowserView& view, const QString& picture)
{
    // The info is a local whose address goes to the view, and it stays alive until endMessage()
    // has returned. The blocks have to be inserted between beginMessage() and endMessage().
    LumBubbleInfo info;
    info.isSelf = true;
    info.hasBubble = true;
    view.beginMessage(&info);
    view.insertTextBlock(QStringLiteral("a picture:"), false);
    view.insertImageBlock(picture);
    view.endMessage(QString(), true);
}

} // namespace

// All tests work on the one cache of the program, so init() empties it and cleanup() waits for
// decodes still under way. A Scope made with true turns decoding over to the background while it
// lives; without one, blocks read on the calling thread. decodeCount() is compared as a difference
// around the step under test, because nothing here sets it back.
class tst_ImageCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void shownSizeIsTheScaledImagesSize_data();
    void shownSizeIsTheScaledImagesSize();
    void paintsWhatAKeptImagePaints_data();
    void paintsWhatAKeptImagePaints();
    void messagePaintsWhatKeptImagesPaint_data();
    void messagePaintsWhatKeptImagesPaint();
    void blocksOfOneFileShareOneImage();
    void imageBeyondTheBudgetIsReadAgain();
    void widerLayoutReadsTheFileAgain();
    void changedFileKeepsItsRoomUntilReadAgain();

    void backgroundDecodeRepaintsThePicture();
    void widgetDestroyedDuringDecode();
    void damagedFileInTheBackgroundKeepsItsAnnouncedRoom();
    void highDensityKeepsDevicePixels_data();
    void highDensityKeepsDevicePixels();
    void newWidthShowsAnotherSizeMeanwhile();
    void decodesPassedByAreDropped();
    void onePaintKeepsEveryDecodeItAsksFor();

private:
    QString file(const QString& name, const QByteArray& bytes)
    {
        return lumtest::writeFixtureFile(dir, name, bytes);
    }
    QTemporaryDir dir;
};

void tst_ImageCache::initTestCase()
{
    QVERIFY(dir.isValid());
}

void tst_ImageCache::init()
{
    // Emptied so that entryCount() and byteCount() in a test count only its own images, and the
    // first paint cannot find an image left by an earlier row.
    LumBubbleImageCache::instance().clear();
    LumBubbleImageCache::instance().setBudget(LumBubbleImageCache::DefaultBudget);
}

// Runs after each data row. QTRY_COMPARE keeps the event loop going while it waits, so results of
// the workers can be delivered. If the wait fails it returns at once and the budget is not
// restored here, but init() sets it again for the next row.
void tst_ImageCache::cleanup()
{
    // No test leaves work behind for the next.
    QTRY_COMPARE(LumBubbleImageCache::instance().pendingCount(), 0);
    LumBubbleImageCache::instance().setBudget(LumBubbleImageCache::DefaultBudget);
}

void tst_ImageCache::shownSizeIsTheScaledImagesSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("maxWidth");

    // Besides ordinary photo shapes, these are sizes with a side of one to three pixels, where
    // scaling down could round a side to zero.
    const QSize sizes[] = {QSize(1, 1), QSize(7, 3), QSize(640, 426), QSize(426, 640), QSize(1000, 1),
                           QSize(1, 1000), QSize(333, 2)};
    for (const QSize& size : sizes) {
        // The set drops widths that coincide, so no row name appears twice. For the 1 x 1 image,
        // half its width and its width less one are both 0, and six widths remain: -3, 0, 1, 2, 5
        // and 10000.
        const std::set<int> widths = {-3, 0, 1, 2, 5, size.width() / 2, size.width() - 1, size.width(),
                                      size.width() + 1, 10000};
        for (int maxWidth : widths) {
            QTest::addRow("%dx%d at %d", size.width(), size.height(), maxWidth) << size << maxWidth;
        }
    }
}

void tst_ImageCache::shownSizeIsTheScaledImagesSize()
{
    QFETCH(QSize, size);
    QFETCH(int, maxWidth);
    // One bit a pixel: the scaling is what matters, not the pixels.
    QImage image(size, QImage::Format_Mono);
    image.fill(0);
    // The layout reserves room from the computed size before the pixels are there. If it differed
    // from the scaled image by even one pixel, the image would not fit its room when it came.
    // Widths of zero and below have to agree too.
    QCOMPARE(LumBubbleBlockImage::scaledSizeForLine(size, maxWidth),
             LumBubbleBlockImage::scaledForLine(image, maxWidth).size());
    QCOMPARE(LumBubbleBlockImage::scaledSizeForLine(QSize(0, 0), maxWidth), QSize(0, 0));
}

void tst_ImageCache::paintsWhatAKeptImagePaints_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<bool>("selected");

    const int picture = ILumBubbleBlock::PictureKind;
    const int emoji = ILumBubbleBlock::EmojiKind;
    const QByteArray photo = encodedImage(patternImage(640, 426), "JPG");
    const QByteArray png = encodedImage(patternImage(301, 207), "PNG");

    QTest::newRow("png picture narrower than the line") << png << picture << 400 << false;
    QTest::newRow("png picture reduced to the line") << png << picture << 150 << false;
    QTest::newRow("png picture selected") << png << picture << 150 << true;
    QTest::newRow("png with alpha, reduced")
        << encodedImage(patternImage(90, 60, QImage::Format_ARGB32), "PNG") << picture << 50 << false;
    QTest::newRow("jpeg photo reduced") << photo << picture << 333 << false;
    QTest::newRow("jpeg photo as wide as the line") << photo << picture << 640 << false;
    // Exif orientation 6 means that the stored 640 x 426 photo is to be turned a quarter
    // clockwise, so it is shown 426 wide and 640 high. The size used for layout has to take the
    // turn into account, as the pixels do. Orientation 8 turns the other way and 3 by a half.
    QTest::newRow("jpeg turned a quarter clockwise") << withExifOrientation(photo, 6) << picture << 200 << false;
    QTest::newRow("jpeg turned a quarter anticlockwise") << withExifOrientation(photo, 8) << picture << 500 << false;
    QTest::newRow("jpeg upside down") << withExifOrientation(photo, 3) << picture << 250 << false;
    QTest::newRow("bmp picture reduced") << encodedImage(patternImage(64, 48), "BMP") << picture << 40 << false;
    QTest::newRow("picture on a line of no width") << png << picture << 0 << false;
    // Taller than the built-in theme's picture limit: shown 32 x 480.
    QTest::newRow("png picture taller than the limit")
        << encodedImage(patternImage(60, 900), "PNG") << picture << 400 << false;
    QTest::newRow("emoji beside text") << encodedImage(patternImage(20, 20), "PNG") << emoji << 400 << false;
    // 150 + 19 = 169 is one pixel less than the text run and the 20 wide emoji need together, so
    // the emoji has to go to the next line.
    QTest::newRow("emoji moved below the text")
        << encodedImage(patternImage(20, 20), "PNG") << emoji << TextRun.width() + 19 << false;
    QTest::newRow("emoji selected") << encodedImage(patternImage(20, 20), "PNG") << emoji << 400 << true;
    QTest::newRow("emoji wider than the line") << encodedImage(patternImage(30, 30), "PNG") << emoji << 12 << false;
    // Damaged and empty files have no special expectation: whatever the kept block shows for them,
    // be it part of a picture or nothing, the library block must show too, in the same room.
    QTest::newRow("truncated png") << png.left(png.size() / 2) << picture << 400 << false;
    QTest::newRow("truncated jpeg") << photo.left(photo.size() / 2) << picture << 400 << false;
    QTest::newRow("truncated emoji")
        << encodedImage(patternImage(20, 20), "PNG").left(60) << emoji << 400 << false;
    QTest::newRow("not an image") << QByteArray("no picture in here") << picture << 400 << false;
    QTest::newRow("empty file") << QByteArray() << emoji << 400 << false;
}

void tst_ImageCache::paintsWhatAKeptImagePaints()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(int, maxWidth);
    QFETCH(bool, selected);
    // The file is named after the row, so each row reads a file of its own and cannot meet the
    // description or image of another row's file.
    const QString path = file(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')),
                              bytes);

    // The kept block holds the whole image and so serves as the reference: the library block,
    // which goes through the cache, has to match it in layout and in pixels.
    const auto kept = KeptImageBlock::create(path, kind);
    kept->setSelected(selected);
    TestLayout plain;
    plain.build(withText(kept, kind), maxWidth);
    const QImage expected = render(plain);

    // Painted twice: read from the file, then from the cache.
    const auto block = libraryBlock(path, kind);
    block->setSelected(selected);
    TestLayout shown;
    shown.build(withText(block, kind), maxWidth);
    // Compared before the pixels, so that a wrong size or line break is reported as such and not
    // as two images that differ.
    QCOMPARE(pieceRects(shown), pieceRects(plain));
    QCOMPARE(render(shown), expected);
    QCOMPARE(render(shown), expected);

    // Read again by a worker: the same pixels once they have come.
    LumBubbleImageCache::instance().clear();
    {
        // Background decoding applies only inside these braces. The block is made, laid out and
        // painted within them, so that both its sizing and its drawing run in this mode.
        LumBubbleImageCache::Scope background(nullptr, true);
        const auto late = libraryBlock(path, kind);
        late->setSelected(selected);
        TestLayout laidOut;
        laidOut.build(withText(late, kind), maxWidth);
        QCOMPARE(pieceRects(laidOut), pieceRects(plain));
        // This paint only has to ask for the decode; what it shows is not checked, because the
        // image may not have come yet. After the wait, a second paint of the same layout has to
        // show it without being laid out again.
        render(laidOut);
        QTRY_COMPARE(LumBubbleImageCache::instance().pendingCount(), 0);
        QCOMPARE(render(laidOut), expected);
    }
}

void tst_ImageCache::messagePaintsWhatKeptImagesPaint_data()
{
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<bool>("hasBubble");
    QTest::addColumn<int>("width");

    QTest::newRow("other user with avatar, bubble") << false << true << 500;
    QTest::newRow("other user with avatar, no bubble") << false << false << 500;
    QTest::newRow("own message, narrow") << true << true << 180;
    QTest::newRow("own message, wide") << true << true << 640;
}

// A whole bubble: avatar, text, emoji and pictures, painted with the blocks
// that keep no pixels and with blocks that keep their images.
void tst_ImageCache::messagePaintsWhatKeptImagesPaint()
{
    QFETCH(bool, isSelf);
    QFETCH(bool, hasBubble);
    QFETCH(int, width);
    const QString avatar = file(QStringLiteral("avatar.png"), encodedImage(patternImage(48, 48), "PNG"));
    const QString emoji = file(QStringLiteral("message-emoji.png"), encodedImage(patternImage(22, 22), "PNG"));
    const QString photo = file(QStringLiteral("message-photo.jpg"), encodedImage(patternImage(640, 426), "JPG"));
    const QString small = file(QStringLiteral("message-small.png"),
                               encodedImage(patternImage(120, 90, QImage::Format_ARGB32), "PNG"));

    LumBubbleInfo info;
    info.isSelf = isSelf;
    info.hasBubble = hasBubble;
    info.name = QStringLiteral("Ada");
    info.avatarPath = avatar;
    // Builds a new message each time, so the second paint(false) can share images with the first
    // only through the cache. The canvas takes the height that layout() returns, and images of
    // different sizes never compare equal, so a wrong height fails the test too.
    const auto paint = [&](bool kept, bool pictures = true) {
        LumBubbleMessage message(&info, 100);
        const auto add = [&](const QString& path, int kind) {
            if (kept)
                message.addBlock(KeptImageBlock::create(path, kind));
            else
                message.addBlock(libraryBlock(path, kind));
        };
        message.addBlock(TestFixedBlock::create(TextRun));
        if (pictures) {
            add(emoji, ILumBubbleBlock::EmojiKind);
            add(photo, ILumBubbleBlock::PictureKind);
            add(emoji, ILumBubbleBlock::EmojiKind);
            add(small, ILumBubbleBlock::PictureKind);
        }
        const int height = message.layout(width);
        QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Background);
        QPainter painter(&canvas);
        message.paint(&painter);
        return canvas;
    };
    const QImage expected = paint(true);
    // Shows that the emoji and pictures take up room in the reference. Otherwise the comparison
    // below could succeed with images missing from both sides.
    QVERIFY(expected.size() != paint(true, false).size());
    QCOMPARE(paint(false), expected);
    // And once more from the cache alone.
    QCOMPARE(paint(false), expected);
}

void tst_ImageCache::blocksOfOneFileShareOneImage()
{
    LumBubbleImageCache& cache = LumBubbleImageCache::instance();
    const QString path = file(QStringLiteral("shared.png"), encodedImage(patternImage(300, 200), "PNG"));
    const int narrow = 120;
    const int wide = 250;

    // Two picture blocks here, and a picture and an emoji in the next layout, show the same file
    // at the same width. They all have to use one cached image, since neither the block nor its
    // kind may set them apart.
    TestLayout first;
    first.build({LumBubbleImageBlock::create(path), LumBubbleImageBlock::create(path)}, narrow);
    TestLayout second;
    second.build({LumBubbleImageBlock::create(path), LumBubbleEmojiBlock::create(path)}, narrow);
    TestLayout other;
    other.build({LumBubbleImageBlock::create(path)}, wide);
    // Counted after all blocks are made and laid out, so reads that only served to find a size are
    // left out of the difference.
    const int decodesBefore = cache.decodeCount();
    render(first);
    render(second);
    render(other);
    render(first);

    // One image per size shown. The narrow one came from the read that
    // sized the first block; only the wide one was read for showing.
    QCOMPARE(cache.entryCount(), 2);
    QCOMPARE(cache.decodeCount() - decodesBefore, 1);
    QVERIFY(cache.holds(keyOf(path, narrow)));
    QVERIFY(cache.holds(keyOf(path, wide)));
    const QImage whole = LumBubbleBlockImage::load(path);
    const Qt::TransformationMode scaling = LumBubbleImageCache::scaling();
    // The cache may count only the two scaled images, 120 and 250 wide. If it also kept the 300 x
    // 200 original, or a copy for each block, the sum would be larger.
    QCOMPARE(cache.byteCount(), LumBubbleBlockImage::scaledForLine(whole, narrow, scaling).sizeInBytes()
                                    + LumBubbleBlockImage::scaledForLine(whole, wide, scaling).sizeInBytes());
}

void tst_ImageCache::imageBeyondTheBudgetIsReadAgain()
{
    LumBubbleImageCache& cache = LumBubbleImageCache::instance();
    const QString red = file(QStringLiteral("budget-a.png"), encodedImage(patternImage(200, 150), "PNG"));
    const QString blue = file(QStringLiteral("budget-b.png"), encodedImage(solidImage(200, 150, Qt::blue), "PNG"));
    const int maxWidth = 180;
    // Room for one of the two.
    cache.setBudget(
        LumBubbleBlockImage::scaledForLine(LumBubbleBlockImage::load(red), maxWidth, LumBubbleImageCache::scaling())
            .sizeInBytes());

    TestLayout a;
    a.build({LumBubbleImageBlock::create(red)}, maxWidth);
    TestLayout b;
    b.build({LumBubbleImageBlock::create(blue)}, maxWidth);
    // The layouts are built before either is painted, and both stay usable while the cache drops
    // their images: painting b pushes out the image of a, which has to be fetched again at the
    // next paint.
    const QImage firstA = render(a);
    QVERIFY(cache.holds(keyOf(red, maxWidth)));
    render(b);
    QVERIFY(!cache.holds(keyOf(red, maxWidth)));
    QVERIFY(cache.holds(keyOf(blue, maxWidth)));
    QCOMPARE(cache.entryCount(), 1);
    QVERIFY(cache.byteCount() <= cache.budget());

    const int decodesBefore = cache.decodeCount();
    // The image that was dropped costs exactly one read and comes back with the same pixels. As
    // there is room for one only, it pushes out the blue image in turn.
    QCOMPARE(render(a), firstA);
    QCOMPARE(cache.decodeCount() - decodesBefore, 1);
    QVERIFY(!cache.holds(keyOf(blue, maxWidth)));

    // Painted last is kept longest: b goes before a when a third comes.
    cache.setBudget(2 * cache.byteCount());
    render(b);
    // This paint is served from the cache, yet it has to count as a use. The order is then b, a,
    // so the third image pushes out b although the budget holds two.
    render(a);
    TestLayout c;
    c.build({LumBubbleImageBlock::create(file(QStringLiteral("budget-c.png"),
                                               encodedImage(solidImage(200, 150, Qt::green), "PNG")))},
            maxWidth);
    render(c);
    QVERIFY(cache.holds(keyOf(red, maxWidth)));
    QVERIFY(!cache.holds(keyOf(blue, maxWidth)));
}

void tst_ImageCache::widerLayoutReadsTheFileAgain()
{
    LumBubbleImageCache& cache = LumBubbleImageCache::instance();
    const QString path = file(QStringLiteral("widening.png"), encodedImage(patternImage(400, 300), "PNG"));
    const auto kept = KeptImageBlock::create(path, ILumBubbleBlock::PictureKind);
    const auto block = LumBubbleImageBlock::create(path);

    // The first width is shown from the read that sized the block.
    const int widths[] = {100, 300, 100, 400};
    // Width 300 is a new size and costs a read; going back to 100 costs none because that image is
    // still held; 400, the file's own width, is again a new size. The three different widths leave
    // three entries.
    const int reads[] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        TestLayout plain;
        plain.build({kept}, widths[i]);
        TestLayout shown;
        // The layout is new in each round but the block is the same, so the block itself has to
        // cope with a changed width and cannot rely on the size it was first shown at.
        shown.build({block}, widths[i]);
        const int decodesBefore = cache.decodeCount();
        QCOMPARE(render(shown), render(plain));
        QCOMPARE(cache.decodeCount() - decodesBefore, reads[i]);
    }
    QCOMPARE(cache.entryCount(), 3);
}

void tst_ImageCache::changedFileKeepsItsRoomUntilReadAgain()
{
    LumBubbleImageCache& cache = LumBubbleImageCache::instance();
    // The picture is 40 x 30 and narrower than the line, so it is not reduced, and the pixel at
    // 20, 15 is its middle.
    const QString path = file(QStringLiteral("changing.png"), encodedImage(solidImage(40, 30, Qt::red), "PNG"));
    const auto before = LumBubbleImageBlock::create(path);
    TestLayout old;
    old.build({before}, 400);
    QCOMPARE(render(old).pixelColor(20, 15), QColor(Qt::red));
    const QVector<QRect> oldRects = pieceRects(old);

    // Another size and colour, and certainly another stamp.
    QVERIFY(QFile::remove(path));
    // The same name is used on purpose: the path stays and only the content changes. At 36 x 50
    // the new picture is narrower and taller than the old one, so room taken from the wrong file
    // shows in both directions.
    file(QStringLiteral("changing.png"), encodedImage(solidImage(36, 50, Qt::blue), "PNG"));

    // A block made now shows the new file as a kept image of it would.
    const auto after = LumBubbleImageBlock::create(path);
    TestLayout fresh;
    fresh.build({after}, 400);
    TestLayout plain;
    plain.build({KeptImageBlock::create(path, ILumBubbleBlock::PictureKind)}, 400);
    QCOMPARE(pieceRects(fresh), pieceRects(plain));
    QCOMPARE(render(fresh), render(plain));

    // The earlier block keeps its room and, while its image is kept, its picture.
    old.build({before}, 400);
    QCOMPARE(pieceRects(old), oldRects);
    QCOMPARE(render(old).pixelColor(20, 15), QColor(Qt::red));
    // Read again, it shows what the file holds now, in its own room.
    cache.clear();
    const QImage reread = render(old);
    QCOMPARE(pieceRects(old), oldRects);
    QCOMPARE(reread.pixelColor(20, 15), QColor(Qt::blue));
    // x = 45 is to the right of the 40 wide room. It must stay background, since the new picture
    // is fitted into the old room and may not spill over.
    QCOMPARE(reread.pixelColor(45, 15), Background);

    // Gone: nothing is painted, and the room stays.
    QVERIFY(QFile::remove(path));
    // Without this the old block would paint from the cache and never notice that the file is
    // gone.
    cache.clear();
    QCOMPARE(render(old).pixelColor(20, 15), Background);
    QCOMPARE(pieceRects(old), oldRects);
}

void tst_ImageCache::backgroundDecodeRepaintsThePicture()
{
    LumBubbleImageCache& cache = LumBubbleImageCache::instance();
    const QString photo = file(QStringLiteral("repaint.jpg"), encodedImage(patternImage(640, 426), "JPG"));

    LumBubbleBrowserView late;
    QVERIFY(!late.backgroundImageDecoding());
    late.setBackgroundImageDecoding(true);
    QVERIFY(late.backgroundImageDecoding());
    late.resize(600, 800);
    late.show();
    QVERIFY(QTest::qWaitForWindowExposed(&late));
    fillPictureMessage(late, photo);
    // Filling the view may already start decodes and ask for repaints. These have to be over
    // before the cache is emptied, or they would be mistaken for the decode and the repaint that
    // the test provokes.
    QTRY_COMPARE(cache.pendingCount(), 0);
    // Whatever the building asked to repaint is painted before the test.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QTRY_COMPARE(cache.pendingCount(), 0);
    cache.clear();

    PaintRecorder recorder(late.widget());
    // Grabbing paints the view. The cache is empty, so this paint asks for the picture and shows
    // its room without it; the picture must be missing here for the later comparison to mean
    // anything.
    const QImage withoutPicture = late.grab().toImage();
    QCOMPARE(cache.pendingCount(), 1);
    // Drops the paint events that the grab itself caused. Those recorded from here on come from
    // the arrival of the image.
    recorder.rects.clear();
    QTRY_COMPARE(cache.pendingCount(), 0);
    QTRY_VERIFY(!recorder.rects.isEmpty());
    // Only the picture's room is painted again.
    const QRect repainted = recorder.rects.first();
    QVERIFY(repainted.height() < late.widget()->height());
    // The repainted area has to be exactly the room of the picture: for its width, the 640 x 426
    // photo must give its height. A repaint of the whole message or of a few pixels more would
    // fail.
    QCOMPARE(LumBubbleBlockImage::scaledSizeForLine(QSize(640, 426), repainted.width()), repainted.size());
    const QImage withPicture = late.grab().toImage();
    QVERIFY(withPicture != withoutPicture);

    // What a view reading on the GUI thread shows.
    cache.clear();
    // A new view decodes on the GUI thread unless told otherwise, as checked for the first view
    // above. It therefore shows the finished picture at its first paint and leaves nothing
    // pending.
    LumBubbleBrowserView plain;
    plain.resize(600, 800);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    fillPictureMessage(plain, photo);
    QCOMPARE(plain.grab().toImage(), withPicture);
    QCOMPARE(cache.pendingCount(), 0);
}

void tst_ImageCache::widgetDestroyedDuringDecode()
{
    LumBubbleImageCache& cache = LumBubbleImageCache::instance();
    const QString photo = file(QStringLiteral("orphan.jpg"), encodedImage(patternImage(1600, 1200), "JPG"));
    // A QPointer becomes null when the view is deleted, which the test checks before it waits for
    // the decode.
    QPointer<LumBubbleBrowserView> view = new LumBubbleBrowserView;
    view->setBackgroundImageDecoding(true);
    view->resize(600, 800);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    fillPictureMessage(*view, photo);
    QTRY_COMPARE(cache.pendingCount(), 0);
    cache.clear();
    // Starts one decode on behalf of the view, which is then deleted while that decode is still
    // pending. The finished image must not be delivered to the deleted widget.
    view->grab();
    QCOMPARE(cache.pendingCount(), 1);
    delete view;
    QVERIFY(view.isNull());
    QTRY_COMPARE(cache.pendingCount(), 0);
    // The decode is completed and not thrown away with the view: its image is in the cache, where
    // any other block showing the file can use it.
    QCOMPARE(cache.entryCount(), 1);
}

void tst_ImageCache::damagedFileInTheBackgroundKeepsItsAnnouncedRoom()
{
    LumBubbleImageCache& cache = LumBubbleImageCache::instance();
    const QByteArray png = encodedImage(patternImage(600, 400), "PNG");
    // A PNG states its size at the very beginning, so a third of the file still announces 600 x
    // 400 although the pixels are incomplete. At width 300 the piece has to take up 300 x 200.
    const QString path = file(QStringLiteral("damaged-large.png"), png.left(png.size() / 3));
    const int maxWidth = 300;
    LumBubbleImageCache::Scope background(nullptr, true);

    TestLayout layout;
    layout.build({LumBubbleImageBlock::create(path)}, maxWidth);
    const auto piece = imagePiece(layout);
    QVERIFY(piece);
    QCOMPARE(QSize(piece->width(), piece->height()), LumBubbleBlockImage::scaledSizeForLine(QSize(600, 400), maxWidth));

    TestLayout empty;
    const QImage nothing = render(empty);
    // The first paint shows nothing because the decode is still pending. The paint after the wait
    // shows nothing because the decode has failed, and the room stays the same in both cases.
    QCOMPARE(render(layout), nothing);
    QTRY_COMPARE(cache.pendingCount(), 0);
    QVERIFY(cache.holds(keyOf(path, maxWidth)));
    // Known to show nothing: not read again at every paint.
    const int decodesBefore = cache.decodeCount();
    // The failed result has its own entry, as holds() has just shown, so this paint neither starts
    // a decode nor reads the file itself.
    QCOMPARE(render(layout), nothing);
    QCOMPARE(cache.pendingCount(), 0);
    QCOMPARE(cache.decodeCount(), decodesBefore);
}

void tst_ImageCache::highDensityKeepsDevicePixels_data()
{
    QTest::addColumn<bool>("inBackground");

    QTest::newRow("decoded on the GUI thread") << false;
    QTest::newRow("decoded in the background") << true;
}

void tst_ImageCache::highDensityKeepsDevicePixels()
{
    QFETCH(bool, inBackground);
    LumBubbleImageCache& cache = LumBubbleImageCache::instance();
    const QImage whole = patternImage(200, 100);
    // Gives "dense-0.png" and "dense-1.png", one file for each row.
    const QString path = file(QStringLiteral("dense-%1.png").arg(int(inBackground)), encodedImage(whole, "PNG"));
    const int maxWidth = 100;
    const qreal ratio = 2.0;

    LumBubbleImageCache::Scope scope(nullptr, inBackground);
    TestLayout dense;
    dense.build({LumBubbleImageBlock::create(path)}, maxWidth);
    render(dense, ratio);
    // Returns at once when decoding runs on the GUI thread, where nothing is ever pending. In the
    // background row it waits for the image that the paint above asked for.
    QTRY_COMPARE(cache.pendingCount(), 0);
    const QImage densePixels = render(dense, ratio);
    QVERIFY(cache.holds(keyOf(path, maxWidth, ratio)));

    // The file's own pixels, one to a device pixel.
    const auto piece = imagePiece(dense);
    // The 200 x 100 image is shown 100 x 50, which at ratio 2 is 200 x 100 device pixels. Drawing
    // the original into that room therefore needs no scaling, and any detail lost by first
    // reducing the image to 100 x 50 would show as a difference.
    QImage expected(CanvasSize * ratio, QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(ratio);
    expected.fill(Background);
    {
        QPainter painter(&expected);
        painter.drawImage(QRect(0, dense.lines.at(1)->top(), piece->width(), piece->height()), whole);
    }
    QCOMPARE(densePixels, expected);

    // At ratio 1 the same layout shows the image scaled to the line.
    TestLayout plain;
    plain.build({KeptImageBlock::create(path, ILumBubbleBlock::PictureKind)}, maxWidth);
    // There is no wait before this comparison, so the image for ratio 1 has to be available at
    // once in the background row too.
    QCOMPARE(render(dense), render(plain));
    // The kept block draws its image reduced to 100 x 50 even at ratio 2. Were the two equal, the
    // pattern could not tell a sharp picture from an enlarged one, and the comparison above would
    // prove little.
    QVERIFY(render(dense, ratio) != render(plain, ratio));
}

void tst_ImageCache::newWidthShowsAnotherSizeMeanwhile()
{
    LumBubbleImageCache& cache = LumBubbleImageCache::instance();
    const QString path = file(QStringLiteral("resized.jpg"), encodedImage(patternImage(640, 426), "JPG"));
    const auto kept = KeptImageBlock::create(path, ILumBubbleBlock::PictureKind);
    LumBubbleImageCache::Scope background(nullptr, true);
    const auto block = LumBubbleImageBlock::create(path);

    TestLayout wide;
    wide.build({block}, 300);
    render(wide);
    QTRY_COMPARE(cache.pendingCount(), 0);
    TestLayout plainWide;
    plainWide.build({kept}, 300);
    QCOMPARE(render(wide), render(plainWide));

    TestLayout narrow;
    narrow.build({block}, 200);
    // The 200 wide image is not there yet, so this paint asks for it and meanwhile shows the 300
    // wide one, which the waits above have put in the cache.
    const QImage meanwhile = render(narrow);
    QCOMPARE(cache.pendingCount(), 1);
    // The wide image, drawn into the narrow room.
    const auto piece = imagePiece(narrow);
    QImage expected(CanvasSize, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Background);
    {
        QPainter painter(&expected);
        painter.drawImage(QRect(0, narrow.lines.at(1)->top(), piece->width(), piece->height()),
                          LumBubbleBlockImage::scaledForLine(kept->image(), 300, LumBubbleImageCache::scaling()));
    }
    QCOMPARE(meanwhile, expected);

    QTRY_COMPARE(cache.pendingCount(), 0);
    TestLayout plainNarrow;
    plainNarrow.build({kept}, 200);
    QCOMPARE(render(narrow), render(plainNarrow));
}

void tst_ImageCache::decodesPassedByAreDropped()
{
    LumBubbleImageCache& cache = LumBubbleImageCache::instance();
    const int maxWidth = 200;
    // Three times the limit, so that most requests have to be dropped if the pending count is to
    // stay within it.
    const int files = 3 * LumBubbleImageCache::MaxQueuedDecodes;
    QString last;
    // One paint after another, each showing a picture of its own, as a fast
    // scroll paints them.
    for (int i = 0; i < files; ++i) {
        last = file(QStringLiteral("passed-%1.png").arg(i), encodedImage(patternImage(300 + i, 300), "PNG"));
        // A new scope in each round makes each paint a separate one to the cache, so requests of
        // earlier rounds may be dropped. onePaintKeepsEveryDecodeItAsksFor() uses a single scope
        // for all its pictures instead. The layout and its block end with the round, while their
        // decode may still be running.
        LumBubbleImageCache::Scope background(nullptr, true);
        TestLayout layout;
        layout.build({LumBubbleImageBlock::create(last)}, maxWidth);
        render(layout);
        // Checked in each round and not just at the end, so the queue may not grow past the limit
        // even for a moment between paints.
        QVERIFY(cache.pendingCount() <= LumBubbleImageCache::MaxQueuedDecodes);
    }
    QTRY_COMPARE(cache.pendingCount(), 0);
    // What the scroll stopped at comes.
    QVERIFY(cache.holds(keyOf(last, maxWidth)));
}

void tst_ImageCache::onePaintKeepsEveryDecodeItAsksFor()
{
    LumBubbleImageCache& cache = LumBubbleImageCache::instance();
    const int maxWidth = 200;
    // Four more than the limit, all asked for within one paint. Dropping any of them would leave a
    // visible picture blank with no later paint to ask for it again.
    const int files = LumBubbleImageCache::MaxQueuedDecodes + 4;
    LumBubbleImageCache::Scope background(nullptr, true);
    QStringList paths;
    Blocks blocks;
    for (int i = 0; i < files; ++i) {
        paths.append(file(QStringLiteral("together-%1.png").arg(i), encodedImage(patternImage(300, 300 + i), "PNG")));
        blocks.push_back(LumBubbleImageBlock::create(paths.last()));
    }
    TestLayout layout;
    layout.build(blocks, maxWidth);
    render(layout);
    // The count goes above MaxQueuedDecodes here and has to: the limit applies to requests left
    // over from earlier paints, not to those of the current one.
    QCOMPARE(cache.pendingCount(), files);
    QTRY_COMPARE(cache.pendingCount(), 0);
    for (const QString& path : paths)
        QVERIFY2(cache.holds(keyOf(path, maxWidth)), qPrintable(path));
}

QTEST_MAIN(tst_ImageCache)
#include "tst_imagecache.moc"
