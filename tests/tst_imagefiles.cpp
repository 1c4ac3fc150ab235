// Image files as the host names them, read for pictures, emoji and avatars:
// only regular files are opened, a photo stands as its EXIF orientation says,
// and avatars keep to the pixel limit of pictures and are decoded at the size
// they are shown, looking as they always did.

#include "ImageFixtures.h"
#include "LumBubbleAvatar.h"
#include "LumBubbleBlockImage.h"
#include "LumBubbleEmojiBlock.h"
#include "LumBubbleImageBlock.h"
#include "LumBubbleLine.h"
#include "LumBubbleMessage.h"
#include "LumUiBase.h"
#include "MessageTestStyle.h"
#include "TestFixedBlock.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ms = lumtest::messagestyle;
using lumtest::TestLineSet;

namespace {

// The ways the library reads an image file.
enum Reader { PictureBlock, EmojiBlock, Avatar, Loader, SizedLoader };

const QColor Paper(Qt::white);
// The two halves of the orientation fixture, as stored: left and right.
const QColor StoredLeft(230, 30, 30);
const QColor StoredRight(30, 30, 230);
// JPEG blurs the colours a little, most near the edge between the halves.
constexpr int JpegTolerance = 48;
constexpr int JpegQuality = 100;
// The stored orientation fixture: wider than high.
const QSize StoredSize(40, 20);
// How closely a paint device keeps the pixel ratio it was given.
constexpr qreal RatioPrecision = 1.0 / 1024;
// Room enough for every fixture on one line.
constexpr int WideLimit = 2000;

QImage filled(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Left half one colour, right half the other.
QImage halves(const QSize& size, const QColor& left, const QColor& right)
{
    QImage image = filled(size, right);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), left);
    return image;
}

// Smooth colours in every channel, alpha too when asked: any other scaling
// or rounding shows in some pixel.
QImage gradient(const QSize& size, bool alpha)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int a = alpha ? (x * 255 / qMax(1, size.width() - 1)) : 255;
            image.setPixel(x, y, qRgba((x * 7 + y * 3) % 256, (x * x + y) % 256, (y * 5) % 256, a));
        }
    }
    return image;
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

QImage render(const TestLineSet& set)
{
    int width = 0;
    int height = 0;
    for (const LumBubbleLine* line : set.lines) {
        width = qMax(width, line->width());
        height += line->height();
    }
    QImage canvas(qMax(width, 1), qMax(height, 1), QImage::Format_ARGB32);
    canvas.fill(Paper);
    QPainter painter(&canvas);
    for (LumBubbleLine* line : set.lines)
        line->paint(&painter);
    painter.end();
    if (width == 0 || height == 0)
        return QImage();
    return canvas.copy(0, 0, width, height);
}

// The image as the reader shows it: a block's laid out on a wide line, an
// avatar's picture at the style's side, the loaders' as they return it. A
// null image when nothing is shown.
QImage readThrough(int reader, const QString& path)
{
    switch (reader) {
    case PictureBlock:
    case EmojiBlock: {
        const auto block =
            reader == PictureBlock ? LumBubbleImageBlock::create(path) : LumBubbleEmojiBlock::create(path);
        TestLineSet set;
        set.build({block}, WideLimit);
        return render(set);
    }
    case Avatar: {
        LumBubbleAvatar avatar;
        return avatar.picture(path, ms::avatarWidth).toImage();
    }
    case Loader:
        return LumBubbleBlockImage::load(path);
    case SizedLoader:
        return LumBubbleBlockImage::loadForSize(path, QSize(ms::avatarWidth, ms::avatarWidth));
    }
    return QImage();
}

#ifdef Q_OS_UNIX
// Tells whether anyone but itself opened a named pipe for reading: a thread
// waits to open the pipe for writing, which returns once a reader opens it;
// then it closes again, so that a reader sees the end of the data instead of
// waiting for more. The watch opens the pipe itself to end the wait.
class PipeWatch {
public:
    explicit PipeWatch(const QString& path)
        : name(QFile::encodeName(path))
        , waiter([this] { waitForReader(); })
    {
    }
    ~PipeWatch() { stop(); }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

    bool openedByOthers()
    {
        stop();
        return others;
    }

private:
    void waitForReader()
    {
        const int fd = ::open(name.constData(), O_WRONLY);
        if (!stopping)
            others = true;
        if (fd >= 0)
            ::close(fd);
    }

    void stop()
    {
        if (!waiter.joinable())
            return;
        stopping = true;
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        waiter.join();
        if (fd >= 0)
            ::close(fd);
    }

    const QByteArray name;
    std::atomic<bool> stopping{false};
    std::atomic<bool> others{false};
    std::thread waiter;
};
#endif

} // namespace

class tst_ImageFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void namedPipesAreNeverOpened_data();
    void namedPipesAreNeverOpened();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();

    void photosStandUpright_data();
    void photosStandUpright();

    void avatarKeepsToThePixelLimit();
    void largeImagesAreDecodedAtTheirShownSize_data();
    void largeImagesAreDecodedAtTheirShownSize();
    void avatarsLookAsScaledFromTheWholeFile_data();
    void avatarsLookAsScaledFromTheWholeFile();
    void avatarHasThePixelsOfItsDevice_data();
    void avatarHasThePixelsOfItsDevice();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    QString makePipe(const QString& name);
    QString makeLink(const QString& name, const QString& target);

    QTemporaryDir dir;
    QString picturePath;
};

QString tst_ImageFiles::writeFile(const QString& name, const QByteArray& bytes)
{
    return lumtest::writeFixtureFile(dir, name, bytes);
}

QString tst_ImageFiles::makePipe(const QString& name)
{
    const QString path = dir.filePath(name);
#ifdef Q_OS_UNIX
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
#endif
        qFatal("cannot make the named pipe %s", qPrintable(path));
    return path;
}

QString tst_ImageFiles::makeLink(const QString& name, const QString& target)
{
    const QString path = dir.filePath(name);
    if (!QFile::link(target, path))
        qFatal("cannot link %s", qPrintable(path));
    return path;
}

void tst_ImageFiles::initTestCase()
{
    QVERIFY(dir.isValid());
    ms::apply(dir.path());
    picturePath = writeFile(QStringLiteral("picture.png"),
                            lumtest::encodedImage(halves(QSize(60, 40), StoredLeft, StoredRight), "PNG"));
}

void tst_ImageFiles::namedPipesAreNeverOpened_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<bool>("throughLink");

    const struct {
        int reader;
        const char* name;
    } readers[] = {{PictureBlock, "picture"}, {EmojiBlock, "emoji"}, {Avatar, "avatar"},
                   {Loader, "loader"}, {SizedLoader, "loader for a size"}};
    for (const auto& r : readers) {
        QTest::addRow("%s, named pipe", r.name) << r.reader << false;
        QTest::addRow("%s, link to a named pipe", r.name) << r.reader << true;
    }
}

// Opening a pipe for reading waits for a writer, on the GUI thread. The watch
// plays that writer and then closes, so a reader that opens the pipe gets no
// image and the test goes on to say so.
void tst_ImageFiles::namedPipesAreNeverOpened()
{
    QFETCH(int, reader);
    QFETCH(bool, throughLink);
#ifndef Q_OS_UNIX
    QSKIP("named pipes of the file system are a POSIX matter");
#else
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString pipe = makePipe(tag + QStringLiteral(".png"));
    const QString path = throughLink ? makeLink(tag + QStringLiteral("-link.png"), pipe) : pipe;

    PipeWatch watch(pipe);
    const QImage shown = readThrough(reader, path);
    QVERIFY2(!watch.openedByOthers(), "the named pipe was opened for reading");
    QVERIFY(shown.isNull() || shown.size().isEmpty());
#endif
}

void tst_ImageFiles::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("readable");

    QTest::newRow("regular file") << picturePath << true;
    QTest::newRow("link to a regular file") << makeLink(QStringLiteral("link.png"), picturePath) << true;
    QTest::newRow("link to a link to a regular file")
        << makeLink(QStringLiteral("link-link.png"), dir.filePath(QStringLiteral("link.png"))) << true;
#ifdef Q_OS_UNIX
    QTest::newRow("character device") << QStringLiteral("/dev/null") << false;
    QTest::newRow("endless character device") << QStringLiteral("/dev/zero") << false;
    QTest::newRow("link to a character device") << makeLink(QStringLiteral("null.png"), QStringLiteral("/dev/null"))
                                                << false;
#endif
    QTest::newRow("directory") << dir.path() << false;
    QTest::newRow("link to a directory") << makeLink(QStringLiteral("folder.png"), dir.path()) << false;
    QTest::newRow("dangling link") << makeLink(QStringLiteral("dangling.png"), dir.filePath(QStringLiteral("gone.png")))
                                   << false;
    QTest::newRow("empty path") << QString() << false;
}

void tst_ImageFiles::onlyRegularFilesAreRead()
{
    QFETCH(QString, path);
    QFETCH(bool, readable);

    for (const int reader : {PictureBlock, EmojiBlock, Avatar, Loader, SizedLoader}) {
        const QImage shown = readThrough(reader, path);
        QVERIFY2(readable == !shown.isNull(), qPrintable(QStringLiteral("reader %1").arg(reader)));
    }
}

void tst_ImageFiles::photosStandUpright_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("orientation");
    // The upright image: its size, and the colours of its halves on the
    // side named.
    QTest::addColumn<QSize>("upright");
    QTest::addColumn<QString>("storedLeftLies");

    const struct {
        int reader;
        const char* name;
    } readers[] = {{PictureBlock, "picture"}, {EmojiBlock, "emoji"}, {Avatar, "avatar"}, {Loader, "loader"}};
    const QSize turned = StoredSize.transposed();
    for (const auto& r : readers) {
        QTest::addRow("%s, as stored", r.name) << r.reader << 1 << StoredSize << "left";
        QTest::addRow("%s, upside down", r.name) << r.reader << 3 << StoredSize << "right";
        QTest::addRow("%s, a quarter clockwise", r.name) << r.reader << 6 << turned << "top";
        QTest::addRow("%s, a quarter anticlockwise", r.name) << r.reader << 8 << turned << "bottom";
    }
}

void tst_ImageFiles::photosStandUpright()
{
    QFETCH(int, reader);
    QFETCH(int, orientation);
    QFETCH(QSize, upright);
    QFETCH(QString, storedLeftLies);

    const QByteArray jpeg =
        lumtest::encodedImage(halves(StoredSize, StoredLeft, StoredRight), "JPG", JpegQuality);
    const QString path = writeFile(QStringLiteral("photo-%1-%2.jpg").arg(reader).arg(orientation),
                                   lumtest::withExifOrientation(jpeg, quint16(orientation)));

    const QImage shown = readThrough(reader, path);
    QVERIFY(!shown.isNull());
    // An avatar is square whichever way the photo stands.
    const QSize expected = reader == Avatar ? QSize(ms::avatarWidth, ms::avatarWidth) : upright;
    QCOMPARE(shown.size(), expected);

    // Centres of the four quarters' edges, well inside the circle of an avatar.
    const int w = shown.width();
    const int h = shown.height();
    const QPoint left(w / 4, h / 2);
    const QPoint right(3 * w / 4, h / 2);
    const QPoint top(w / 2, h / 4);
    const QPoint bottom(w / 2, 3 * h / 4);
    QPoint storedLeftAt;
    QPoint storedRightAt;
    if (storedLeftLies == QLatin1String("left")) {
        storedLeftAt = left;
        storedRightAt = right;
    } else if (storedLeftLies == QLatin1String("right")) {
        storedLeftAt = right;
        storedRightAt = left;
    } else if (storedLeftLies == QLatin1String("top")) {
        storedLeftAt = top;
        storedRightAt = bottom;
    } else {
        storedLeftAt = bottom;
        storedRightAt = top;
    }
    const QColor a = shown.pixelColor(storedLeftAt);
    const QColor b = shown.pixelColor(storedRightAt);
    QVERIFY2(near(a, StoredLeft, JpegTolerance), qPrintable(a.name()));
    QVERIFY2(near(b, StoredRight, JpegTolerance), qPrintable(b.name()));
}

// 9000 × 9000 pixels, some 80 KB on disk: more than pictures may have, so an
// avatar made of it is refused from its header as a picture would be.
void tst_ImageFiles::avatarKeepsToThePixelLimit()
{
    const QString path = writeFile(QStringLiteral("huge-avatar.png"), lumtest::blackPng(9000, 9000));
    QVERIFY(qint64(9000) * 9000 > LumBubbleBlockImage::MaxPixels);

    LumBubbleAvatar avatar;
    QVERIFY(avatar.picture(path, ms::avatarWidth).isNull());

    // The message paints no avatar and goes on with its bubble.
    LumBubbleInfo info;
    info.avatarPath = path;
    info.name = QStringLiteral("Ada");
    LumBubbleMessage message(&info, 100);
    message.addBlock(lumtest::TestFixedBlock::create(QSize(50, 20)));
    message.layout(500);
    QImage canvas(500, message.height(), QImage::Format_ARGB32);
    canvas.fill(Paper);
    QPainter painter(&canvas);
    message.paint(&painter);
    painter.end();
    const QRect square(ms::avatarMargin, ms::wholeMarginTop + ms::avatarMargin, ms::avatarWidth, ms::avatarWidth);
    QCOMPARE(canvas.pixelColor(square.center()), Paper);
    QCOMPARE(canvas.pixelColor(message.bubbleRect().topLeft() + QPoint(1, 1)), ms::otherBubble);
}

void tst_ImageFiles::largeImagesAreDecodedAtTheirShownSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("shown");
    // What the loader returns; empty for nothing.
    QTest::addColumn<QSize>("decoded");

    const QSize side(ms::avatarWidth, ms::avatarWidth);
    const qint64 whole = LumBubbleBlockImage::WholeDecodeLimit;
    QTest::newRow("PNG of 16 megapixels")
        << writeFile(QStringLiteral("large.png"), lumtest::blackPng(4000, 4000)) << side << side;
    QTest::newRow("PNG of exactly 64 megapixels")
        << writeFile(QStringLiteral("limit.png"), lumtest::blackPng(8192, 8192)) << side << side;
    QTest::newRow("PNG one row past the whole-decode limit")
        << writeFile(QStringLiteral("past-whole.png"), lumtest::blackPng(1024, quint32(whole / 1024 + 1))) << side
        << side;
    QTest::newRow("PNG at the whole-decode limit")
        << writeFile(QStringLiteral("at-whole.png"), lumtest::blackPng(1024, quint32(whole / 1024))) << side
        << QSize(1024, int(whole / 1024));
    QTest::newRow("JPEG of 4 megapixels, not square")
        << writeFile(QStringLiteral("large.jpg"), lumtest::encodedImage(filled(QSize(2400, 1600), Qt::gray), "JPG"))
        << side << side;
    QTest::newRow("JPEG of 2 megapixels turned a quarter, shown upright")
        << writeFile(QStringLiteral("large-turned.jpg"),
                     lumtest::withExifOrientation(
                         lumtest::encodedImage(filled(QSize(2000, 1000), Qt::gray), "JPG"), 6))
        << QSize(30, 60) << QSize(30, 60);
    QTest::newRow("small PNG comes whole")
        << writeFile(QStringLiteral("small.png"), lumtest::encodedImage(gradient(QSize(96, 96), true), "PNG")) << side
        << QSize(96, 96);
    // BMP cannot reduce while decoding.
    QTest::newRow("large BMP comes whole")
        << writeFile(QStringLiteral("large.bmp"), lumtest::encodedImage(filled(QSize(1200, 1000), Qt::gray), "BMP"))
        << side << QSize(1200, 1000);
    QTest::newRow("over the pixel limit")
        << writeFile(QStringLiteral("over.png"), lumtest::blackPng(8192, 8193)) << side << QSize();
}

void tst_ImageFiles::largeImagesAreDecodedAtTheirShownSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, shown);
    QFETCH(QSize, decoded);

    const QImage image = LumBubbleBlockImage::loadForSize(path, shown);
    QCOMPARE(image.isNull(), decoded.isEmpty());
    if (!decoded.isEmpty())
        QCOMPARE(image.size(), decoded);
}

void tst_ImageFiles::avatarsLookAsScaledFromTheWholeFile_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("PNG, opaque")
        << writeFile(QStringLiteral("avatar-opaque.png"), lumtest::encodedImage(gradient(QSize(96, 96), false), "PNG"));
    QTest::newRow("PNG with alpha")
        << writeFile(QStringLiteral("avatar-alpha.png"), lumtest::encodedImage(gradient(QSize(128, 128), true), "PNG"));
    QTest::newRow("PNG, not square")
        << writeFile(QStringLiteral("avatar-wide.png"), lumtest::encodedImage(gradient(QSize(300, 200), false), "PNG"));
    QTest::newRow("PNG at the avatar's size")
        << writeFile(QStringLiteral("avatar-exact.png"),
                     lumtest::encodedImage(gradient(QSize(ms::avatarWidth, ms::avatarWidth), true), "PNG"));
    QTest::newRow("PNG smaller than the avatar")
        << writeFile(QStringLiteral("avatar-small.png"), lumtest::encodedImage(gradient(QSize(20, 20), false), "PNG"));
    QTest::newRow("PNG of a megapixel")
        << writeFile(QStringLiteral("avatar-megapixel.png"),
                     lumtest::encodedImage(gradient(QSize(1024, 1024), false), "PNG"));
    QTest::newRow("JPEG")
        << writeFile(QStringLiteral("avatar.jpg"), lumtest::encodedImage(gradient(QSize(256, 256), false), "JPG"));
    QTest::newRow("BMP")
        << writeFile(QStringLiteral("avatar.bmp"), lumtest::encodedImage(gradient(QSize(64, 64), false), "BMP"));
    QTest::newRow("the message style's avatar") << ms::avatarFile(dir.path());
}

// Ordinary avatar files: every pixel as when the whole file is scaled to the
// avatar's square and rounded.
void tst_ImageFiles::avatarsLookAsScaledFromTheWholeFile()
{
    QFETCH(QString, path);

    const int side = ms::avatarWidth;
    const QPixmap whole(path);
    QVERIFY(!whole.isNull());
    const QImage expected =
        convertImgWithRoundCorner(whole.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), side / 2)
            .toImage();

    LumBubbleAvatar avatar;
    const QImage shown = avatar.picture(path, side).toImage();
    QCOMPARE(shown.size(), expected.size());
    QCOMPARE(shown.format(), expected.format());
    QVERIFY(shown == expected);
}

void tst_ImageFiles::avatarHasThePixelsOfItsDevice_data()
{
    QTest::addColumn<qreal>("ratio");
    // Pixels a side.
    QTest::addColumn<int>("pixels");

    QTest::newRow("ratio 1") << qreal(1) << ms::avatarWidth;
    QTest::newRow("ratio 2") << qreal(2) << 2 * ms::avatarWidth;
    QTest::newRow("ratio 1.5") << qreal(1.5) << ms::avatarWidth * 3 / 2;
    // 32 × 1.25 = 40 exactly; 32 × 1.1 = 35.2, rounded up.
    QTest::newRow("ratio 1.25") << qreal(1.25) << 40;
    QTest::newRow("ratio 1.1") << qreal(1.1) << 36;
}

void tst_ImageFiles::avatarHasThePixelsOfItsDevice()
{
    QFETCH(qreal, ratio);
    QFETCH(int, pixels);

    const QString path =
        writeFile(QStringLiteral("avatar-hidpi.png"), lumtest::encodedImage(gradient(QSize(256, 256), false), "PNG"));
    LumBubbleAvatar avatar;
    const QPixmap picture = avatar.picture(path, ms::avatarWidth, ratio);
    QCOMPARE(picture.size(), QSize(pixels, pixels));
    // Paint devices keep their ratio in fixed point.
    QVERIFY2(qAbs(picture.devicePixelRatioF() - ratio) < RatioPrecision,
             qPrintable(QString::number(picture.devicePixelRatioF())));

    // Drawn on a device of that ratio, it fills the avatar's logical square
    // pixel for pixel.
    QImage device(QSize(pixels, pixels), QImage::Format_ARGB32_Premultiplied);
    device.setDevicePixelRatio(ratio);
    device.fill(Qt::transparent);
    QPainter painter(&device);
    painter.drawPixmap(0, 0, picture);
    painter.end();
    device.setDevicePixelRatio(1);
    QImage own = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    own.setDevicePixelRatio(1);
    QVERIFY(device == own);
}

QTEST_MAIN(tst_ImageFiles)
#include "tst_imagefiles.moc"
