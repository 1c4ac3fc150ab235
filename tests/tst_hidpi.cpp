// Dense screens: a conversation painted at device pixel ratio 2 shows its
// avatars, pictures and emoji with the pixels of their files (a checkerboard
// stays a checkerboard, no 2 × 2 blocks) where the ratio-1 paint puts them;
// host images take the @2x file beside them, at the plain file's logical size,
// and the built-in theme ships one for every image. Runs on the built-in
// theme, which scales emoji and pictures smoothly.

#include "HistoryWidgetAccess.h"
#include "ImageFixtures.h"
#include "LumBubbleBlockImage.h"
#include "LumBubbleHistory.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleHostImages.h"
#include "LumBubbleImageCache.h"
#include "LumBubbleImageLink.h"
#include "LumBubbleInfo.h"
#include "LumBubbleMessageStyle.h"
#include "LumBubbleNineGridCache.h"
#include "LumHostDefaultTheme.h"
#include "LumUiBase.h"
#include "TestArtefacts.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

const QColor Background(Qt::white);
// The two colours of every checkerboard, far from the background and from
// anything the theme draws.
const QColor CheckA(200, 30, 40);
const QColor CheckB(20, 160, 60);
// The plain emoji file: one colour, so that its place shows at ratio 1.
const QColor PlainEmoji(250, 200, 0);
constexpr qreal DenseRatio = 2.0;
constexpr int WidgetWidth = 640;
// Lower than a line of text, so that it keeps its size where emoji are
// fitted to the line.
constexpr int EmojiSide = 12;
constexpr int PictureHeight = 40;
// How far inside the avatar's circle the pattern is checked: its rim is
// blended with the mask that rounds it.
constexpr int AvatarRim = 2;
constexpr quint64 SenderId = 7;

QImage checkerboard(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, (x + y) % 2 ? CheckB : CheckA);
    }
    return image;
}

QImage solid(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool isCheck(QRgb pixel)
{
    return pixel == CheckA.rgb() || pixel == CheckB.rgb();
}

// The smallest rectangle of device pixels for which `wanted` holds; null when
// there is none.
template <typename Test>
QRect extentOf(const QImage& image, const QRect& within, Test wanted)
{
    QRect extent;
    const QRect area = within & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (wanted(image.pixel(x, y)))
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

// A rectangle of device pixels in logical pixels; a rectangle that does not
// start and end on whole logical pixels is not where the ratio-1 paint put it.
QRect logical(const QRect& devicePixels, int ratio)
{
    if (devicePixels.x() % ratio || devicePixels.y() % ratio || devicePixels.width() % ratio
        || devicePixels.height() % ratio)
        return QRect();
    return QRect(devicePixels.topLeft() / ratio, devicePixels.size() / ratio);
}

// How many pixels of `area` break the checkerboard: not one of its colours,
// or the same as the pixel to the right or below. Doubled pixels break half.
int patternBreaks(const QImage& image, const QRect& area, const QRegion& within)
{
    int breaks = 0;
    for (int y = area.top(); y < area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            if (!within.contains(QPoint(x, y)))
                continue;
            const QRgb here = image.pixel(x, y);
            if (!isCheck(here) || here == image.pixel(x + 1, y) || here == image.pixel(x, y + 1))
                ++breaks;
        }
    }
    return breaks;
}

} // namespace

class tst_HiDpi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void densePaintKeepsThePatternWhereRatioOnePaints_data();
    void densePaintKeepsThePatternWhereRatioOnePaints();
    void densePaintKeepsHitTests();
    void ratioOnePictureIsScaledSmoothly();

    void densePath_data();
    void densePath();
    void denseFileForRatio_data();
    void denseFileForRatio();
    void nineGridDrawsTheDenseFileWithLogicalBorders();
    void drawnImagesKeepTheirDenseFilesPastManyLoads();
    void builtInImagesHaveDenseFiles_data();
    void builtInImagesHaveDenseFiles();

private:
    // A widget holding one message of another user with what `what` names:
    // "avatar" (a checkerboard), "emoji" (the plain file one colour, the
    // @2x file a checkerboard), "picture" (a checkerboard) or "all" three.
    void fill(LumBubbleHistoryWidget& widget, const QString& what);
    QImage render(LumBubbleHistoryWidget& widget, qreal ratio);
    QString write(const QString& name, const QImage& image);

    QTemporaryDir dir;
    QString avatarPath;
    QString emojiPath;
    QString picturePath;
    QImage pictureFile;
    int contentWidth = 0;
};

void tst_HiDpi::initTestCase()
{
    QVERIFY(dir.isValid());
    const LumBubbleMessageStyle& s = LumBubbleMessageStyle::instance();
    QVERIFY(s.imageSmooth != 0);
    QVERIFY(EmojiSide <= LumBubbleMessageStyle::instance().metrics(LumBubbleMessageStyle::Other, 100).height());
    // The room for the picture at the widget's width, as the message lays it out.
    contentWidth = std::min(WidgetWidth, s.maxWidth) - s.margin.left() - s.margin.right() - s.padding.left()
        - s.padding.right();
    QVERIFY(contentWidth > 0);

    avatarPath = write(QStringLiteral("avatar.png"), checkerboard(QSize(2, 2) * s.avatarWidth));
    emojiPath = write(QStringLiteral("emoji.png"), solid(QSize(EmojiSide, EmojiSide), PlainEmoji));
    write(QStringLiteral("emoji@2x.png"), checkerboard(QSize(EmojiSide, EmojiSide) * 2));
    // Twice as wide as the line: shown at the line's width, with one pixel
    // of the file to each device pixel at ratio 2.
    pictureFile = checkerboard(QSize(contentWidth, PictureHeight) * 2);
    picturePath = write(QStringLiteral("picture.png"), pictureFile);
}

void tst_HiDpi::cleanup()
{
    LumBubbleHostImages::clear();
}

QString tst_HiDpi::write(const QString& name, const QImage& image)
{
    return lumtest::writeFixtureFile(dir, name, lumtest::encodedImage(image, "PNG"));
}

void tst_HiDpi::fill(LumBubbleHistoryWidget& widget, const QString& what)
{
    const bool all = what == QLatin1String("all");
    LumBubbleInfo info;
    info.userId = SenderId;
    info.avatarPath = avatarPath;
    info.hideAvatar = !all && what != QLatin1String("avatar");
    // No name: text is drawn differently at every ratio.
    widget.beginMessage(&info);
    if (all || what == QLatin1String("emoji"))
        widget.insertEmojiBlock(emojiPath);
    if (all || what == QLatin1String("picture"))
        widget.insertImageBlock(picturePath);
    widget.endMessage(QString(), true);
    widget.resizeHistory(QSize(WidgetWidth, 0));
}

QImage tst_HiDpi::render(LumBubbleHistoryWidget& widget, qreal ratio)
{
    LumBubbleHistory& history = lumtest::HistoryWidgetAccess::history(widget);
    const QSize size(WidgetWidth, widget.minimumHeight());
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Background);
    QPainter painter(&image);
    history.paint(&painter, 0, size.height());
    painter.end();
    image.setDevicePixelRatio(1);
    image.save(lumtest::artefactPath(QStringLiteral("hidpi-ratio-%1.png").arg(ratio)));
    return image;
}

void tst_HiDpi::densePaintKeepsThePatternWhereRatioOnePaints_data()
{
    QTest::addColumn<QString>("what");

    QTest::newRow("avatar") << QStringLiteral("avatar");
    QTest::newRow("emoji from its @2x file") << QStringLiteral("emoji");
    QTest::newRow("picture reduced to the line") << QStringLiteral("picture");
}

void tst_HiDpi::densePaintKeepsThePatternWhereRatioOnePaints()
{
    QFETCH(QString, what);
    const LumBubbleMessageStyle& s = LumBubbleMessageStyle::instance();
    LumBubbleHistoryWidget widget;
    fill(widget, what);
    const QImage plain = render(widget, 1.0);
    const QImage dense = render(widget, DenseRatio);
    QCOMPARE(dense.size(), plain.size() * DenseRatio);
    const int ratio = int(DenseRatio);

    // Where the ratio-1 paint shows it, and where the dense paint does.
    QRect atOne;
    QRect atDense;
    QRegion checked;
    if (what == QLatin1String("avatar")) {
        // Alone in its column left of the bubble.
        const int column = s.avatarMargin + s.avatarWidth;
        const auto painted = [](QRgb p) { return p != Background.rgb(); };
        atOne = extentOf(plain, QRect(0, 0, column, plain.height()), painted);
        atDense = extentOf(dense, QRect(0, 0, column * ratio, dense.height()), painted);
        checked = QRegion(atDense.adjusted(AvatarRim * ratio, AvatarRim * ratio, -AvatarRim * ratio,
                                           -AvatarRim * ratio),
                          QRegion::Ellipse);
        QCOMPARE(atOne.size(), QSize(s.avatarWidth, s.avatarWidth));
    } else if (what == QLatin1String("emoji")) {
        atOne = extentOf(plain, plain.rect(), [](QRgb p) { return p == PlainEmoji.rgb(); });
        atDense = extentOf(dense, dense.rect(), isCheck);
        checked = QRegion(atDense);
        QCOMPARE(atOne.size(), QSize(EmojiSide, EmojiSide));
    } else {
        // Smoothly halved, the checkerboard is one colour at ratio 1.
        const QRgb halved = LumBubbleBlockImage::scaledForLine(pictureFile, contentWidth, Qt::SmoothTransformation)
                                .pixel(contentWidth / 2, PictureHeight / 2);
        atOne = extentOf(plain, plain.rect(), [halved](QRgb p) { return p == halved; });
        atDense = extentOf(dense, dense.rect(), isCheck);
        checked = QRegion(atDense);
        QCOMPARE(atOne.size(), QSize(contentWidth, PictureHeight));
    }
    QVERIFY(!atOne.isNull());
    QVERIFY(!atDense.isNull());
    QCOMPARE(logical(atDense, ratio), atOne);
    QCOMPARE(patternBreaks(dense, atDense, checked), 0);
    // The ratio-1 paint could not show the pattern: there are not the pixels.
    QVERIFY(patternBreaks(plain, atOne, QRegion(atOne)) > 0);
}

void tst_HiDpi::densePaintKeepsHitTests()
{
    LumBubbleHistoryWidget widget;
    fill(widget, QStringLiteral("all"));
    LumBubbleHistory& history = lumtest::HistoryWidgetAccess::history(widget);
    const int height = widget.minimumHeight();

    // Every logical pixel answers the same after a dense paint as after a
    // ratio-1 paint: the avatar, the picture's link, nothing.
    const auto answers = [&]() {
        QVector<int> kinds;
        for (int y = 0; y < height; y += 3) {
            for (int x = 0; x < WidgetWidth; x += 3) {
                quint64 user = 0;
                const bool avatar = history.avatarAt(QPoint(x, y), user);
                kinds.append(avatar ? -int(user) : history.linkAt(QPoint(x, y))->type());
            }
        }
        return kinds;
    };
    render(widget, 1.0);
    const QVector<int> atOne = answers();
    render(widget, DenseRatio);
    QCOMPARE(widget.minimumHeight(), height);
    QCOMPARE(answers(), atOne);
    QVERIFY(atOne.contains(-int(SenderId)));
    QVERIFY(atOne.contains(LumBubbleImageLink(QString()).type()));
}

void tst_HiDpi::ratioOnePictureIsScaledSmoothly()
{
    LumBubbleHistoryWidget widget;
    fill(widget, QStringLiteral("picture"));
    const QImage plain = render(widget, 1.0);
    const QImage smooth = LumBubbleBlockImage::scaledForLine(pictureFile, contentWidth, Qt::SmoothTransformation);
    const QImage fast = LumBubbleBlockImage::scaledForLine(pictureFile, contentWidth, Qt::FastTransformation);
    QVERIFY(smooth != fast);
    // The picture's own rows, found by its first row's colour.
    const QRgb first = smooth.pixel(0, 0);
    const QRect at = extentOf(plain, plain.rect(), [first](QRgb p) { return p == first; });
    QCOMPARE(at.size(), smooth.size());
    QCOMPARE(plain.copy(at).convertToFormat(QImage::Format_RGB32), smooth.convertToFormat(QImage::Format_RGB32));
}

void tst_HiDpi::densePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QString>("dense");

    QTest::newRow("file in a folder") << QStringLiteral("/themes/bubble.png") << 2
                                      << QStringLiteral("/themes/bubble@2x.png");
    QTest::newRow("three times") << QStringLiteral("bubble.png") << 3 << QStringLiteral("bubble@3x.png");
    QTest::newRow("resource") << QStringLiteral(":/lumhost/bubble_self.png") << 2
                              << QStringLiteral(":/lumhost/bubble_self@2x.png");
    QTest::newRow("two suffixes") << QStringLiteral("icons/warn.big.png") << 2
                                  << QStringLiteral("icons/warn.big@2x.png");
    QTest::newRow("dot in a folder, none in the name")
        << QStringLiteral("theme.v2/bubble") << 2 << QStringLiteral("theme.v2/bubble@2x");
    QTest::newRow("no suffix") << QStringLiteral("bubble") << 2 << QStringLiteral("bubble@2x");
}

void tst_HiDpi::densePath()
{
    QFETCH(QString, path);
    QFETCH(int, factor);
    QFETCH(QString, dense);
    QCOMPARE(LumBubbleHostImages::densePath(path, factor), dense);
}

void tst_HiDpi::denseFileForRatio_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<qreal>("ratio");
    // The file drawn: "" for the plain one.
    QTest::addColumn<QString>("drawn");

    const QStringList both{QStringLiteral("@2x"), QStringLiteral("@3x")};
    const QStringList twice{QStringLiteral("@2x")};
    QTest::newRow("ratio 1, dense files there") << both << qreal(1) << QString();
    QTest::newRow("ratio 2") << both << qreal(2) << QStringLiteral("@2x");
    QTest::newRow("ratio 1.5 rounds up") << both << qreal(1.5) << QStringLiteral("@2x");
    QTest::newRow("ratio 2.5 rounds up") << both << qreal(2.5) << QStringLiteral("@3x");
    QTest::newRow("ratio 3 without @3x") << twice << qreal(3) << QStringLiteral("@2x");
    QTest::newRow("ratio 3") << both << qreal(3) << QStringLiteral("@3x");
    QTest::newRow("ratio 4 takes the densest there is") << both << qreal(4) << QStringLiteral("@3x");
    QTest::newRow("ratio 2 without dense files") << QStringList() << qreal(2) << QString();
    QTest::newRow("ratio 2, only @3x") << QStringList{QStringLiteral("@3x")} << qreal(2) << QString();
}

void tst_HiDpi::denseFileForRatio()
{
    QFETCH(QStringList, files);
    QFETCH(qreal, ratio);
    QFETCH(QString, drawn);

    // Each file its own colour, so the pixels say which one was taken.
    const QSize side(6, 4);
    const auto colourOf = [](const QString& mark) {
        if (mark.isEmpty())
            return QColor(Qt::red);
        return mark == QLatin1String("@2x") ? QColor(Qt::green) : QColor(Qt::blue);
    };
    QTemporaryDir here;
    QVERIFY(here.isValid());
    const QString plainPath = lumtest::writeFixtureFile(here, QStringLiteral("bg.png"),
                                                        lumtest::encodedImage(solid(side, colourOf(QString())), "PNG"));
    for (const QString& mark : files) {
        const int factor = mark.mid(1, 1).toInt();
        lumtest::writeFixtureFile(here, QStringLiteral("bg%1.png").arg(mark),
                                  lumtest::encodedImage(solid(side * factor, colourOf(mark)), "PNG"));
    }

    const QPixmap plain = LumBubbleHostImages::load(plainPath);
    QCOMPARE(plain.size(), side);
    const QPixmap shown = LumBubbleHostImages::forRatio(plain, ratio);
    QCOMPARE(shown.toImage().pixelColor(0, 0), colourOf(drawn));
    const int factor = drawn.isEmpty() ? 1 : drawn.mid(1, 1).toInt();
    QCOMPARE(shown.size(), side * factor);
    QCOMPARE(shown.devicePixelRatioF(), qreal(factor));
    // At the logical size of the plain file.
    QCOMPARE(QSizeF(shown.size()) / shown.devicePixelRatioF(), QSizeF(side));

    // A pixmap the host images did not load is drawn as it is.
    const QPixmap stranger = QPixmap::fromImage(solid(side, colourOf(QString())));
    QCOMPARE(LumBubbleHostImages::forRatio(stranger, ratio).cacheKey(), stranger.cacheKey());
}

void tst_HiDpi::nineGridDrawsTheDenseFileWithLogicalBorders()
{
    // Plain and dense file alike: a corner pattern in the border, a plain
    // centre; the dense one in other colours, at twice the pixels.
    const int side = 16;
    const QMargins border(5, 5, 5, 5);
    const auto picture = [&](int factor, const QColor& centre) {
        QImage image(QSize(side, side) * factor, QImage::Format_ARGB32);
        image.fill(centre);
        const QImage corner = checkerboard(QSize(border.left(), border.top()) * factor);
        QPainter painter(&image);
        painter.drawImage(0, 0, corner);
        return image;
    };
    const QImage dense = picture(2, Qt::darkCyan);
    write(QStringLiteral("grid.png"), picture(1, Qt::darkYellow));
    write(QStringLiteral("grid@2x.png"), dense);
    const QPixmap plain = LumBubbleHostImages::load(dir.filePath(QStringLiteral("grid.png")));

    const QRectF target(3, 2, 60, 30);
    QImage canvas(QSize(70, 40) * DenseRatio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(DenseRatio);
    canvas.fill(Background);
    {
        QPainter painter(&canvas);
        LumBubbleNineGridCache::draw(&painter, plain, target, border);
    }
    canvas.setDevicePixelRatio(1);
    const int ratio = int(DenseRatio);
    // The corner is the dense file's, one to one, border wide in logical pixels.
    const QRect corner(QPoint(int(target.left()) * ratio, int(target.top()) * ratio),
                       QSize(border.left(), border.top()) * ratio);
    QCOMPARE(canvas.copy(corner).convertToFormat(QImage::Format_RGB32),
             dense.copy(QRect(QPoint(0, 0), corner.size())).convertToFormat(QImage::Format_RGB32));
    // The centre stretches the dense file's, over the whole logical target.
    const QRect painted = extentOf(canvas, canvas.rect(), [](QRgb p) { return p != Background.rgb(); });
    QCOMPARE(logical(painted, ratio), target.toRect());
    QCOMPARE(canvas.pixelColor(painted.center()), QColor(Qt::darkCyan));
}

void tst_HiDpi::drawnImagesKeepTheirDenseFilesPastManyLoads()
{
    const QSize side(4, 4);
    QTemporaryDir here;
    QVERIFY(here.isValid());
    const auto pair = [&](const QString& name) {
        lumtest::writeFixtureFile(here, name + QStringLiteral("@2x.png"),
                                  lumtest::encodedImage(solid(side * 2, Qt::green), "PNG"));
        return LumBubbleHostImages::load(lumtest::writeFixtureFile(here, name + QStringLiteral(".png"),
                                                                   lumtest::encodedImage(solid(side, Qt::red), "PNG")));
    };
    const QPixmap drawn = pair(QStringLiteral("bubble"));
    const QPixmap first = pair(QStringLiteral("once"));
    // Far more images than a theme has, the bubble drawn all along.
    const int others = 3 * LumBubbleHostImages::KnownImageLimit;
    for (int i = 0; i < others; ++i) {
        pair(QStringLiteral("other-%1").arg(i));
        QCOMPARE(LumBubbleHostImages::forRatio(drawn, DenseRatio).size(), side * 2);
    }
    QCOMPARE(LumBubbleHostImages::forRatio(drawn, DenseRatio).size(), side * 2);
    // Loaded once and never drawn: forgotten, drawn as it is.
    QCOMPARE(LumBubbleHostImages::forRatio(first, DenseRatio).size(), side);
}

void tst_HiDpi::builtInImagesHaveDenseFiles_data()
{
    QTest::addColumn<QString>("path");

    std::size_t count = 0;
    const lumhost::StyleEntry* entries = lumhost::defaultStyleTheme(&count);
    for (std::size_t i = 0; i < count; ++i) {
        const lumhost::StyleEntry& e = entries[i];
        if (e.kind == lumhost::StyleKind::String && std::strncmp(e.text, ":/", 2) == 0)
            QTest::newRow(e.key) << QString::fromUtf8(e.text);
    }
}

void tst_HiDpi::builtInImagesHaveDenseFiles()
{
    QFETCH(QString, path);
    const QImage plain(path);
    QVERIFY(!plain.isNull());
    const QImage dense(LumBubbleHostImages::densePath(path, 2));
    QCOMPARE(dense.size(), plain.size() * 2);
    const QPixmap loaded = LumBubbleHostImages::load(path);
    QCOMPARE(LumBubbleHostImages::forRatio(loaded, DenseRatio).size(), plain.size() * 2);
}

QTEST_MAIN(tst_HiDpi)
#include "tst_hidpi.moc"
