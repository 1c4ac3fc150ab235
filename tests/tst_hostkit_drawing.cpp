// The reference drawing services: the theme's images, nine-grid drawing,
// rounded pictures and the shadow menu.

#include "CusShadowMenu.h"
#include "LumHostDefaultTheme.h"
#include "LumHostStyle.h"
#include "LumUiBase.h"
#include "TestArtefacts.h"

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

#include <algorithm>

namespace {

constexpr int kGridSide = 12;   // the test picture for nine-grid checks
constexpr int kGridBorder = 4;  // its border on every side
constexpr int kCanvasMargin = 6; // room around the target to see stray paint
const QRgb kCentre = qRgb(0, 0, 255);

int region(int v)
{
    return v < kGridBorder ? 0 : v < kGridSide - kGridBorder ? 1 : 2;
}

// Each corner pixel has a colour of its own, so an unscaled corner can be
// recognised pixel by pixel; edge strips vary only across their length, so
// stretching them along it keeps every row (or column) one colour.
QRgb gridColour(int x, int y)
{
    const int col = region(x), row = region(y);
    if (col != 1 && row != 1)
        return qRgb(40 + x * 10, 40 + y * 10, 200 + col * 10 + row);
    if (col == 1 && row != 1)
        return qRgb(0, 100 + y * 10, 0);
    if (row == 1 && col != 1)
        return qRgb(100 + x * 10, 0, 0);
    return kCentre;
}

QPixmap gridPixmap()
{
    QImage image(kGridSide, kGridSide, QImage::Format_ARGB32);
    for (int y = 0; y < kGridSide; ++y)
        for (int x = 0; x < kGridSide; ++x)
            image.setPixel(x, y, gridColour(x, y));
    return QPixmap::fromImage(image);
}

// Premultiplied, like the pictures themselves, so translucent pixels are
// copied without a rounding trip.
QImage canvas(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage drawGrid(const QPixmap& pixmap, const QRectF& target, int l, int t, int r, int b, const QSize& canvasSize)
{
    QImage image = canvas(canvasSize);
    QPainter painter(&image);
    drawNineGridPixmap(&painter, pixmap, target, l, t, r, b);
    painter.end();
    return image;
}

// The pixel of the test picture that a target pixel shows when the borders
// keep their size.
QRgb expectedGridPixel(int tx, int ty, const QSize& target)
{
    auto source = [](int t, int length) {
        if (t < kGridBorder)
            return t;
        if (t >= length - kGridBorder)
            return kGridSide - (length - t);
        return kGridSide / 2;
    };
    return gridColour(source(tx, target.width()), source(ty, target.height()));
}

bool paintedOutside(const QImage& image, const QRect& target)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!target.contains(x, y) && qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

int countPainted(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) != 0;
    return n;
}

QPixmap themePixmap(const char* key)
{
    return QPixmap(QString::fromStdString(getStyleString(key)));
}

QPixmap solid(const QSize& size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

} // namespace

class TestHostkitDrawing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void everyImageKeyLoads();
    void backgroundsFitTheirBorders_data();
    void backgroundsFitTheirBorders();
    void severityIconsAreDistinct_data();
    void severityIconsAreDistinct();

    void nineGridKeepsBorders_data();
    void nineGridKeepsBorders();
    void nineGridTightTargets_data();
    void nineGridTightTargets();
    void nineGridNullPixmapDrawsNothing();

    void roundCorners_data();
    void roundCorners();
    void roundCornersOfNullPixmap();

    void shadowMenu();
};

void TestHostkitDrawing::initTestCase()
{
    lumhost::resetStyleTheme();
}

void TestHostkitDrawing::everyImageKeyLoads()
{
    std::size_t count = 0;
    const lumhost::StyleEntry* entries = lumhost::defaultStyleTheme(&count);
    int images = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const lumhost::StyleEntry& e = entries[i];
        if (e.kind != lumhost::StyleKind::String || QByteArray(e.text).right(4) != ".png")
            continue;
        ++images;
        QVERIFY2(QByteArray(e.text).startsWith(":/lumhost/"), e.key);
        QVERIFY2(!themePixmap(e.key).isNull(), e.key);
        QVERIFY2(!QImage(QString::fromUtf8(e.text)).isNull(), e.key);
    }
    // Two bubbles and their right-to-left variants, event, hint and system
    // information backgrounds, three icons.
    QCOMPARE(images, 10);
}

void TestHostkitDrawing::backgroundsFitTheirBorders_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QByteArray>("border");
    QTest::addColumn<bool>("translucent"); // drawn over text, so the text must show through

    QTest::newRow("own bubble") << QByteArray("msg_bubble_bg_self") << QByteArray("msg_bubble_bg_border") << false;
    QTest::newRow("others' bubble") << QByteArray("msg_bubble_bg_other") << QByteArray("msg_bubble_bg_border")
                                    << false;
    QTest::newRow("system information") << QByteArray("msg_bubble_system_info_bg")
                                        << QByteArray("msg_bubble_system_info_bg_border") << false;
    QTest::newRow("event") << QByteArray("msg_bubble_event_bg") << QByteArray("msg_bubble_event_bg_border") << true;
    QTest::newRow("hint") << QByteArray("msg_bubble_hint_bg") << QByteArray("msg_bubble_hint_bg_border") << true;
}

void TestHostkitDrawing::backgroundsFitTheirBorders()
{
    QFETCH(QByteArray, image);
    QFETCH(QByteArray, border);
    QFETCH(bool, translucent);

    const QPixmap pixmap = themePixmap(image.constData());
    QVERIFY(!pixmap.isNull());
    const tagRECT b = getStyleRect(border.constData());
    // A centre strip is left to stretch.
    QVERIFY(pixmap.width() > b.left + b.right);
    QVERIFY(pixmap.height() > b.top + b.bottom);

    // Stretched to a wide bubble, the rounded corners come out unchanged and
    // the outermost corner stays see-through.
    const QSize target(240, 80);
    const QImage drawn = drawGrid(pixmap, QRectF(QPointF(0, 0), target), b.left, b.top, b.right, b.bottom, target);
    drawn.save(lumtest::artefactPath(QStringLiteral("hostkit_%1.png").arg(QString::fromLatin1(image))));
    const QImage source = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < b.top; ++y) {
        for (int x = 0; x < b.left; ++x)
            QCOMPARE(drawn.pixel(x, y), source.pixel(x, y));
        for (int x = 0; x < b.right; ++x)
            QCOMPARE(drawn.pixel(target.width() - b.right + x, y), source.pixel(source.width() - b.right + x, y));
    }
    for (const QPoint& corner : {QPoint(0, 0), QPoint(target.width() - 1, target.height() - 1)})
        QVERIFY(qAlpha(drawn.pixel(corner)) < 128);

    const int centreAlpha = qAlpha(drawn.pixel(target.width() / 2, target.height() / 2));
    if (translucent)
        QVERIFY2(centreAlpha > 0 && centreAlpha < 128, qPrintable(QString::number(centreAlpha)));
    else
        QCOMPARE(centreAlpha, 255);
}

void TestHostkitDrawing::severityIconsAreDistinct_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("hue"); // the dominant colour of the icon
    QTest::newRow("info") << QByteArray("msg_bubble_system_icon_info") << QStringLiteral("blue");
    QTest::newRow("warning") << QByteArray("msg_bubble_system_icon_warning") << QStringLiteral("amber");
    QTest::newRow("error") << QByteArray("msg_bubble_system_icon_error") << QStringLiteral("red");
}

void TestHostkitDrawing::severityIconsAreDistinct()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, hue);
    const QPixmap icon = themePixmap(key.constData());
    QVERIFY(!icon.isNull());

    // The item draws the icon as a nine-grid with the box's borders into a
    // square of the icon size; at its natural size that is a plain copy.
    const int side = getStyleInt("msg_bubble_system_info_icon_size");
    QCOMPARE(icon.size(), QSize(side, side));
    const tagRECT b = getStyleRect("msg_bubble_system_info_bg_border");
    const QImage drawn = drawGrid(icon, QRectF(0, 0, side, side), b.left, b.top, b.right, b.bottom, icon.size());
    QCOMPARE(drawn, icon.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));

    qint64 sum[3] = {0, 0, 0};
    const QImage image = icon.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            sum[0] += qRed(p) * qAlpha(p);
            sum[1] += qGreen(p) * qAlpha(p);
            sum[2] += qBlue(p) * qAlpha(p);
        }
    }
    const qint64 r = sum[0], g = sum[1], bl = sum[2];
    if (hue == QLatin1String("blue"))
        QVERIFY(bl > r && bl > g);
    else if (hue == QLatin1String("amber"))
        QVERIFY(r > bl && g > bl && r > g);
    else
        QVERIFY(r > g * 2 && r > bl * 2);
}

void TestHostkitDrawing::nineGridKeepsBorders_data()
{
    QTest::addColumn<QRect>("target");
    QTest::newRow("natural size") << QRect(0, 0, kGridSide, kGridSide);
    QTest::newRow("wider") << QRect(0, 0, 60, kGridSide);
    QTest::newRow("taller") << QRect(0, 0, kGridSide, 50);
    QTest::newRow("larger both ways") << QRect(0, 0, 64, 40);
    QTest::newRow("larger, away from the origin") << QRect(7, 5, 33, 27);
    QTest::newRow("narrower than the picture, wider than its borders") << QRect(3, 2, 9, 30);
}

void TestHostkitDrawing::nineGridKeepsBorders()
{
    QFETCH(QRect, target);
    const QSize canvasSize(target.right() + 1 + kCanvasMargin, target.bottom() + 1 + kCanvasMargin);
    const QImage image = drawGrid(gridPixmap(), QRectF(target), kGridBorder, kGridBorder, kGridBorder, kGridBorder,
                                  canvasSize);

    QVERIFY(!paintedOutside(image, target));
    for (int ty = 0; ty < target.height(); ++ty) {
        for (int tx = 0; tx < target.width(); ++tx) {
            const QRgb got = image.pixel(target.x() + tx, target.y() + ty);
            const QRgb want = expectedGridPixel(tx, ty, target.size());
            if (got != want)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): got %3, want %4")
                                     .arg(tx)
                                     .arg(ty)
                                     .arg(got, 8, 16)
                                     .arg(want, 8, 16)));
        }
    }
}

void TestHostkitDrawing::nineGridTightTargets_data()
{
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<int>("border");
    QTest::addColumn<bool>("painted");

    QTest::newRow("target smaller than both borders") << QRectF(2, 2, 6, 5) << kGridBorder << true;
    QTest::newRow("one pixel target") << QRectF(3, 3, 1, 1) << kGridBorder << true;
    QTest::newRow("borders larger than the picture") << QRectF(1, 1, 30, 20) << 20 << true;
    QTest::newRow("negative borders") << QRectF(1, 2, 24, 18) << -3 << true;
    QTest::newRow("zero width") << QRectF(4, 4, 0, 10) << kGridBorder << false;
    QTest::newRow("negative height") << QRectF(4, 4, 10, -6) << kGridBorder << false;
    QTest::newRow("fractional target") << QRectF(1.5, 2.25, 20.5, 14.5) << kGridBorder << true;
}

void TestHostkitDrawing::nineGridTightTargets()
{
    QFETCH(QRectF, target);
    QFETCH(int, border);
    QFETCH(bool, painted);

    const QImage image = drawGrid(gridPixmap(), target, border, border, border, border, QSize(40, 30));
    const QRect covered = target.normalized().toAlignedRect();
    QVERIFY(!paintedOutside(image, covered));
    QCOMPARE(countPainted(image) > 0, painted);
    if (painted && border >= 0 && target.width() >= 1 && target.height() >= 1) {
        // The target's first pixel shows the picture's top-left corner.
        const QRgb first = image.pixel(qRound(target.left()), qRound(target.top()));
        QCOMPARE(qBlue(first), 200);
    }
}

void TestHostkitDrawing::nineGridNullPixmapDrawsNothing()
{
    const QImage image = drawGrid(QPixmap(), QRectF(0, 0, 20, 20), 4, 4, 4, 4, QSize(20, 20));
    QCOMPARE(countPainted(image), 0);
    // No painter: nothing to paint on, and no crash.
    drawNineGridPixmap(nullptr, gridPixmap(), QRectF(0, 0, 20, 20), 4, 4, 4, 4);
}

void TestHostkitDrawing::roundCorners_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("rounded");

    QTest::newRow("avatar circle") << QSize(36, 36) << 18 << true;
    QTest::newRow("wide picture, small radius") << QSize(60, 30) << 6 << true;
    QTest::newRow("radius beyond half the height") << QSize(40, 20) << 100 << true;
    QTest::newRow("no radius") << QSize(20, 20) << 0 << false;
    QTest::newRow("negative radius") << QSize(20, 20) << -5 << false;
}

void TestHostkitDrawing::roundCorners()
{
    QFETCH(QSize, size);
    QFETCH(int, radius);
    QFETCH(bool, rounded);

    const QRgb colour = qRgb(30, 160, 90);
    const QPixmap result = convertImgWithRoundCorner(solid(size, colour), radius);
    QCOMPARE(result.size(), size);
    QVERIFY(result.hasAlphaChannel());
    const QImage image = result.toImage().convertToFormat(QImage::Format_ARGB32);

    QCOMPARE(image.pixel(size.width() / 2, size.height() / 2), colour);
    const QPoint corners[] = {{0, 0}, {size.width() - 1, 0}, {0, size.height() - 1},
                              {size.width() - 1, size.height() - 1}};
    for (const QPoint& c : corners)
        QCOMPARE(qAlpha(image.pixel(c)), rounded ? 0 : 255);

    if (rounded) {
        // The edge is antialiased: some pixels are partly covered.
        bool partial = false;
        for (int x = 0; x < size.width() && !partial; ++x)
            partial = qAlpha(image.pixel(x, 0)) > 0 && qAlpha(image.pixel(x, 0)) < 255;
        QVERIFY(partial);
        // Corners are circular even when the radius asked for is too large:
        // the straight part of the long side stays fully covered.
        const int r = std::min({radius, size.width() / 2, size.height() / 2});
        if (size.width() > 2 * r + 2)
            QCOMPARE(qAlpha(image.pixel(r + 2, 0)), 255);
    }
}

void TestHostkitDrawing::roundCornersOfNullPixmap()
{
    QVERIFY(convertImgWithRoundCorner(QPixmap(), 10).isNull());
}

void TestHostkitDrawing::shadowMenu()
{
    CusShadowMenu menu;
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    QVERIFY(menu.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(qobject_cast<QGraphicsDropShadowEffect*>(menu.graphicsEffect()));

    QSignalSpy triggered(&menu, &QMenu::triggered);
    copy->trigger();
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).value<QAction*>(), copy);

    menu.popup(QPoint(40, 40));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    const QImage shot = menu.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    shot.save(lumtest::artefactPath(QStringLiteral("hostkit_shadow_menu.png")));
    menu.hide();

    // The panel is opaque; the band around it only holds the soft shadow.
    QCOMPARE(qAlpha(shot.pixel(shot.width() / 2, shot.height() / 2)), 255);
    QVERIFY(qAlpha(shot.pixel(0, 0)) < 255);
    QVERIFY(qAlpha(shot.pixel(shot.width() / 2, shot.height() - 1)) < 255);
}

QTEST_MAIN(TestHostkitDrawing)
#include "tst_hostkit_drawing.moc"
