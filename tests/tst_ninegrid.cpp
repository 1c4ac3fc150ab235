// Nine-grid backgrounds drawn through the cache give the pixels of the host's
// direct drawing: for the theme's pictures (plain centres) and a translucent
// picture of the host's, at many sizes, device pixel ratios 1 and 2, on
// opaque and translucent canvases, and with painters that the cache must
// leave to the host (opacity, scale, rotation, other modes, half pixels).

#include "LumBubbleBrowserView.h"
#include "LumBubbleInfo.h"
#include "LumBubbleNineGridCache.h"
#include "LumHostStyle.h"
#include "LumUiBase.h"
#include "SystemInfoMessageInfo.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QtTest>

#include <functional>

namespace {

using Setup = std::function<void(QPainter&)>;

// A background with colour and alpha varying per pixel, so that any
// difference in blending shows.
QImage canvas(const QSize& logical, qreal ratio, QImage::Format format)
{
    // Both ratios in use, 1 and 2, are whole, so the pixel size is exact: a logical 49 by 37
    // canvas at ratio 2 has 98 by 74 pixels.
    const QSize pixels = logical * ratio;
    QImage image(pixels, format);
    // The loops go over device pixels, so the pattern is as fine at ratio 2 as at 1. Alpha runs
    // from 96 to 255; an RGB32 canvas drops it and is opaque.
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256, 96 + (x * y) % 160));
    // From here a painter on the image works in logical units, so the same target rectangle fits
    // at either ratio.
    image.setDevicePixelRatio(ratio);
    return image;
}

// A host picture translucent everywhere, centre included, with no two
// neighbouring pixels alike.
QPixmap translucentPicture()
{
    QImage image(24, 24, QImage::Format_ARGB32);
    // With x and y from 0 to 23 each channel stays in range: red 0 to 230, green 85 to 200, blue
    // 59 to 197, alpha 40 to 247. No pixel is fully opaque or fully clear.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(10 * x, 200 - 5 * y, 128 + 3 * (x - y), 40 + 8 * x + y));
    return QPixmap::fromImage(image);
}

QPixmap themePicture(const char* key)
{
    // The style string is used as the file name of the picture. A name that can't be loaded gives
    // a null pixmap, not an error, which is why samePixels_data() tests its table of pictures for
    // null.
    return QPixmap(QString::fromUtf8(getStyleString(key).c_str()));
}

QMargins themeBorder(const char* key)
{
    const tagRECT& r = getStyleRect(key);
    // The four fields of the rectangle are taken as the widths of the borders, not as the corners
    // of an area.
    return QMargins(r.left, r.top, r.right, r.bottom);
}

struct Drawn {
    QImage image;
    // Tells something only for a cached draw; for the host's own drawing it stays at the Direct it
    // starts with.
    LumBubbleNineGridCache::Way way;
};

Drawn draw(bool cached, const QPixmap& picture, const QRect& target, const QMargins& border, qreal ratio,
           QImage::Format format, const Setup& setup)
{
    // The canvas leaves room around the target, so painting outside it would show up in the
    // comparison too. A target of 101 by 64 at 3,5 gets 101 + 6 + 9 = 116 by 64 + 10 + 7 = 81.
    Drawn drawn{canvas(target.size() + QSize(2 * target.x() + 9, 2 * target.y() + 7), ratio, format),
                LumBubbleNineGridCache::Direct};
    QPainter painter(&drawn.image);
    // Runs before either kind of drawing, so both start from the same painter state and a
    // difference in pixels can only come from the drawing itself.
    setup(painter);
    if (cached) {
        LumBubbleNineGridCache::draw(&painter, picture, QRectF(target), border);
        // Read straight after the draw, since it reports on the latest one only.
        drawn.way = LumBubbleNineGridCache::lastWay();
    } else {
        drawNineGridPixmap(&painter, picture, QRectF(target), border.left(), border.top(), border.right(),
                           border.bottom());
    }
    // The painter has to let go of the image before it is handed back to the caller.
    painter.end();
    return drawn;
}

void plain(QPainter&) {}

// A conversation with every kind of background: both sides' bubbles of many
// sizes, system information with its icon, events and hints.
void fill(LumBubbleBrowserView& view)
{
    for (int i = 0; i < 40; ++i) {
        LumBubbleInfo info;
        info.isSelf = i % 3 == 0;
        info.hasBubble = i % 7 != 6;
        info.name = QStringLiteral("Sender %1").arg(i % 4);
        view.beginMessage(&info);
        // 13 and 40 share no factor, so the 40 messages get each count from 1 to 40 words once: 1,
        // 14, 27, 40, 13 and so on. That gives bubbles of many widths and heights.
        view.insertTextBlock(QString(QStringLiteral("word ")).repeated(1 + (i * 13) % 40), false);
        view.endMessage(QString(), true);
        if (i % 9 == 4) {
            view.beginSystemInfo(SeverityLevel(i % 3));
            view.insertTextBlock(QStringLiteral("The connection was lost and found again."), true);
            view.endSystemInfo(true);
        }
        if (i % 11 == 5)
            view.insertEventMsg(QStringLiteral("Ada joined"), true);
        if (i % 13 == 6)
            view.insertHintMsg(QStringLiteral("Messages are kept for a year"), true);
    }
}

// Every page of the view, top to bottom.
QVector<QImage> pages(LumBubbleBrowserView& view)
{
    QVector<QImage> frames;
    QScrollBar* bar = view.verticalScrollBar();
    // Half-page steps make neighbouring frames overlap, and the clamp makes the last one end
    // exactly at the bottom. With a maximum of 1000 and a page of 360 the values are 0, 180 and so
    // on to 900, then 1000. A view that can't scroll gives one frame.
    for (int value = 0;; value = std::min(bar->maximum(), value + bar->pageStep() / 2)) {
        bar->setValue(value);
        // Work queued by the scroll is done before the frame is taken.
        QCoreApplication::processEvents();
        frames.push_back(view.viewport()->grab().toImage());
        if (value == bar->maximum())
            break;
    }
    return frames;
}

} // namespace

// Test columns travel as QVariant, which needs these types declared. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QMargins)
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(LumBubbleNineGridCache::Way)

class TestNineGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void samePixels_data();
    void samePixels();
    void boundedInBytes();
    void offDrawsDirectly();
    void viewSamePixels();
};

void TestNineGrid::initTestCase()
{
    // Qt Test runs this before any data function, so the theme is in place when samePixels_data()
    // loads its pictures.
    lumhost::resetStyleTheme();
}

void TestNineGrid::init()
{
    // Qt Test calls init() before every data row as well as every test. The empty cache is what
    // lets a row expect Recorded for its first draw, and the limit and switch changed by other
    // tests are put back here.
    LumBubbleNineGridCache::clear();
    LumBubbleNineGridCache::setByteLimit(LumBubbleNineGridCache::DefaultByteLimit);
    LumBubbleNineGridCache::setEnabled(true);
}

void TestNineGrid::cleanupTestCase()
{
    LumBubbleNineGridCache::clear();
}

void TestNineGrid::samePixels_data()
{
    // Each row below has to stream its values in this order of columns.
    QTest::addColumn<QPixmap>("picture");
    QTest::addColumn<QMargins>("border");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("format");
    QTest::addColumn<Setup>("setup");
    // The way each of three draws of the same target goes.
    QTest::addColumn<QVector<int>>("ways");

    using W = LumBubbleNineGridCache;
    const QVector<int> solid{W::SolidCentre, W::SolidCentre, W::SolidCentre};
    // The first draw of a size fills the cache and the later two are served from it; with a solid
    // centre, all three go the same way.
    const QVector<int> kept{W::Recorded, W::Kept, W::Kept};
    const QVector<int> direct{W::Direct, W::Direct, W::Direct};

    struct Picture {
        const char* name;
        QPixmap picture;
        QMargins border;
        bool plainCentre;
    };
    // Rows further down pick the first and the last entry by index, so the order matters.
    const Picture pictures[] = {
        {"bubble_other", themePicture("msg_bubble_bg_other"), themeBorder("msg_bubble_bg_border"), true},
        {"bubble_self", themePicture("msg_bubble_bg_self"), themeBorder("msg_bubble_bg_border"), true},
        {"system_info", themePicture("msg_bubble_system_info_bg"), themeBorder("msg_bubble_system_info_bg_border"),
         true},
        // Translucent centres, drawn once per size and kept.
        {"event", themePicture("msg_bubble_event_bg"), themeBorder("msg_bubble_event_bg_border"), false},
        {"host_translucent", translucentPicture(), QMargins(5, 7, 6, 4), false},
    };
    const QRect targets[] = {QRect(0, 0, 40, 30), QRect(3, 5, 101, 64), QRect(1, 2, 333, 77),
                             QRect(0, 4, 600, 241)};
    const qreal ratios[] = {1.0, 2.0};
    const QImage::Format formats[] = {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32};
    const struct {
        const char* name;
        Setup setup;
    } fastSetups[] = {
        {"plain", plain},
        {"translated", [](QPainter& p) { p.translate(7, 11); }},
        {"smooth", [](QPainter& p) { p.setRenderHint(QPainter::SmoothPixmapTransform); }},
        {"clipped", [](QPainter& p) { p.setClipRect(QRect(10, 8, 37, 29)); }},
    };
    // 5 pictures, 4 targets, 2 ratios, 2 formats and 4 setups make 320 rows. The tag names all
    // five, so a failure points to one combination.
    for (const Picture& picture : pictures) {
        QVERIFY2(!picture.picture.isNull(), picture.name);
        for (const QRect& target : targets)
            for (qreal ratio : ratios)
                for (QImage::Format format : formats)
                    for (const auto& setup : fastSetups) {
                        const QByteArray tag = QByteArray(picture.name) + ' ' + QByteArray::number(target.width())
                                               + 'x' + QByteArray::number(target.height()) + " at "
                                               + QByteArray::number(target.x()) + ','
                                               + QByteArray::number(target.y()) + " dpr "
                                               + QByteArray::number(ratio) + ' '
                                               + (format == QImage::Format_RGB32 ? "opaque" : "translucent")
                                               + " canvas, " + setup.name;
                        // Whether the centre is plain decides the expected way; translation,
                        // smoothing and clipping must not change it.
                        QTest::newRow(tag.constData()) << picture.picture << picture.border << target << ratio
                                                       << int(format) << setup.setup
                                                       << (picture.plainCentre ? solid : kept);
                    }
    }

    const Picture& bubble = pictures[0];
    const Picture& translucent = pictures[4];
    // A target no larger than the borders leaves the host to shrink them.
    QTest::newRow("bubble_other smaller than its borders")
        << bubble.picture << bubble.border << QRect(2, 2, 20, 16) << 1.0 << int(QImage::Format_ARGB32_Premultiplied)
        << Setup(plain) << kept;
    // At ratio 2 the 16 by 16 icon covers 32 by 32 device pixels. It is expected to be kept, like
    // a picture with a translucent centre.
    QTest::newRow("system info icon, as the item draws it")
        << themePicture("msg_bubble_system_icon_info") << themeBorder("msg_bubble_system_info_bg_border")
        << QRect(12, 8, 16, 16) << 2.0 << int(QImage::Format_ARGB32_Premultiplied) << Setup(plain) << kept;

    // Each of these must go to the host on every draw, at both ratios. That holds even where the
    // result falls on whole pixels: at ratio 2 the half-pixel shift is one device pixel, and
    // Direct is still expected.
    const struct {
        const char* name;
        Setup setup;
    } directSetups[] = {
        {"opacity", [](QPainter& p) { p.setOpacity(0.5); }},
        {"scaled", [](QPainter& p) { p.scale(1.5, 1.5); }},
        {"scaled by two", [](QPainter& p) { p.scale(2, 2); }},
        {"rotated", [](QPainter& p) { p.rotate(10); }},
        {"half pixel", [](QPainter& p) { p.translate(0.5, 0); }},
        {"mode source", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Source); }},
        {"mode multiply", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
    };
    for (const Picture* picture : {&bubble, &translucent})
        for (const auto& setup : directSetups)
            for (qreal ratio : ratios) {
                const QByteArray tag = QByteArray(picture->name) + ", " + setup.name + " painter, dpr "
                                       + QByteArray::number(ratio);
                QTest::newRow(tag.constData()) << picture->picture << picture->border << QRect(4, 6, 120, 50)
                                               << ratio << int(QImage::Format_ARGB32_Premultiplied) << setup.setup
                                               << direct;
            }
    // The target column holds whole numbers only, so the half pixel comes from the painter, this
    // time vertically.
    QTest::newRow("bubble_other, half-pixel target")
        << bubble.picture << bubble.border << QRect(4, 6, 120, 50) << 1.0 << int(QImage::Format_ARGB32_Premultiplied)
        << Setup([](QPainter& p) { p.translate(0, 0.5); }) << direct;
}

void TestNineGrid::samePixels()
{
    QFETCH(QPixmap, picture);
    QFETCH(QMargins, border);
    QFETCH(QRect, target);
    QFETCH(qreal, ratio);
    QFETCH(int, format);
    QFETCH(Setup, setup);
    QFETCH(QVector<int>, ways);

    // The reference comes from the host's function alone and is drawn once; every round below
    // paints on a fresh canvas with the same pattern.
    const QImage expected = draw(false, picture, target, border, ratio, QImage::Format(format), setup).image;
    for (int round = 0; round < ways.size(); ++round) {
        const Drawn drawn = draw(true, picture, target, border, ratio, QImage::Format(format), setup);
        // The way is checked as well as the pixels, because a cache that left everything to the
        // host would also give equal images.
        QCOMPARE(int(drawn.way), ways.at(round));
        QCOMPARE(drawn.image, expected);
    }
}

void TestNineGrid::boundedInBytes()
{
    const QPixmap picture = translucentPicture();
    const QMargins border(5, 7, 6, 4);
    const QSize size(200, 100);
    // At four bytes a pixel this is 80,000 bytes, so the limit below is 240,000. The ten widths
    // from 200 to 209 would need 818,000 together, so older entries have to go.
    const qint64 bytesEach = qint64(size.width()) * size.height() * 4;
    LumBubbleNineGridCache::setByteLimit(3 * bytesEach);
    for (int i = 0; i < 10; ++i) {
        // A new width each time makes a new entry.
        const QRect target(QPoint(0, 0), size + QSize(i, 0));
        for (int round = 0; round < 2; ++round)
            draw(true, picture, target, border, 1.0, QImage::Format_ARGB32_Premultiplied, plain);
        // The second draw must find what the first one stored: making room may not cost the newest
        // entry.
        QCOMPARE(LumBubbleNineGridCache::lastWay(), LumBubbleNineGridCache::Kept);
        QVERIFY(LumBubbleNineGridCache::keptBytes() <= LumBubbleNineGridCache::byteLimit());
    }
    // Guards against meeting the limit by keeping nothing.
    QVERIFY(LumBubbleNineGridCache::keptBytes() > 0);

    // Larger than the whole bound: never kept, still drawn right.
    LumBubbleNineGridCache::setByteLimit(bytesEach / 2);
    // The lower limit takes effect at once, before any further draw: each entry is at least 80,000
    // bytes and only 40,000 are allowed now.
    QCOMPARE(LumBubbleNineGridCache::keptBytes(), qint64(0));
    const QRect large(QPoint(0, 0), size);
    const QImage expected = draw(false, picture, large, border, 1.0, QImage::Format_ARGB32_Premultiplied, plain).image;
    for (int round = 0; round < 3; ++round) {
        const Drawn drawn = draw(true, picture, large, border, 1.0, QImage::Format_ARGB32_Premultiplied, plain);
        QCOMPARE(drawn.image, expected);
    }
    QCOMPARE(LumBubbleNineGridCache::lastWay(), LumBubbleNineGridCache::Direct);
    QCOMPARE(LumBubbleNineGridCache::keptBytes(), qint64(0));
}

void TestNineGrid::offDrawsDirectly()
{
    // The picture used here has a plain centre and would go the SolidCentre way if the cache were
    // on. Repeated draws show that nothing is stored in the meantime either.
    LumBubbleNineGridCache::setEnabled(false);
    const QPixmap picture = themePicture("msg_bubble_bg_other");
    const QMargins border = themeBorder("msg_bubble_bg_border");
    for (int round = 0; round < 3; ++round) {
        draw(true, picture, QRect(0, 0, 90, 60), border, 1.0, QImage::Format_ARGB32_Premultiplied, plain);
        QCOMPARE(LumBubbleNineGridCache::lastWay(), LumBubbleNineGridCache::Direct);
    }
    QCOMPARE(LumBubbleNineGridCache::keptBytes(), qint64(0));
}

void TestNineGrid::viewSamePixels()
{
    LumBubbleBrowserView view;
    view.resize(480, 360);
    fill(view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Without room to scroll, pages() would compare a single frame.
    QVERIFY(view.verticalScrollBar()->maximum() > 0);

    LumBubbleNineGridCache::setEnabled(false);
    // The same view supplies the reference and the later frames, so layout and fonts are equal and
    // only the way of drawing backgrounds differs.
    const QVector<QImage> expected = pages(view);
    LumBubbleNineGridCache::setEnabled(true);
    // First the plain centres and recorded sizes, then the kept ones.
    for (int round = 0; round < 3; ++round) {
        const QVector<QImage> frames = pages(view);
        // Checked first, since the loop indexes both lists with the same number.
        QCOMPARE(frames.size(), expected.size());
        for (int i = 0; i < frames.size(); ++i)
            QVERIFY2(frames.at(i) == expected.at(i), qPrintable(QStringLiteral("page %1, round %2").arg(i).arg(round)));
    }
}

// Creates the application object before any test runs; pixmaps and the view need it.
QTEST_MAIN(TestNineGrid)
#include "tst_ninegrid.moc"
