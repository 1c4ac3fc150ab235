// With "msg_bubble_image_smooth" at 0, what a host's own style service
// answers for a key it does not know, emoji and pictures are scaled the fast
// way: at ratio 1 pixel for pixel as the copy scaled to the line has always
// been drawn, and at ratio 2 from the file's own pixels the same way. A dense
// file beside an emoji changes nothing at ratio 1.

#include "ImageFixtures.h"
#include "LumBubbleEmojiBlock.h"
#include "LumBubbleImageBlock.h"
#include "LumBubbleImageCache.h"
#include "LumBubbleImagePiece.h"
#include "LumBubbleLine.h"
#include "LumHostStyle.h"
#include "TestLayout.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

using lumtest::TestLayout;

namespace {

const QColor Background(Qt::white);
const QSize CanvasSize(500, 400);

// Fine lines one pixel apart: the fast and the smooth way differ on them.
QImage linesImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, x % 3 == 0 ? QColor(20, 20, 20) : QColor(240, 220, 200 - (y % 50)));
    }
    return image;
}

QImage render(const TestLayout& layout, qreal ratio)
{
    QImage canvas(CanvasSize * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Background);
    QPainter painter(&canvas);
    for (LumBubbleLine* line : layout.lines)
        line->paint(&painter);
    return canvas;
}

// Where the layout put its image, in logical pixels.
QRect imageRect(const TestLayout& layout)
{
    for (const LumBubbleLine* line : layout.lines) {
        int x = 0;
        for (const auto& piece : line->pieceList()) {
            if (std::dynamic_pointer_cast<LumBubbleImagePiece>(piece))
                return QRect(x, line->top() + line->height() - piece->height(), piece->width(), piece->height());
            x += piece->width();
        }
    }
    return QRect();
}

} // namespace

class tst_ImageScaling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void keyAtZeroScalesTheFastWay_data();
    void keyAtZeroScalesTheFastWay();

private:
    QTemporaryDir dir;
};

void tst_ImageScaling::initTestCase()
{
    QVERIFY(dir.isValid());
    // Before the message style is first used: it reads its keys once.
    lumhost::setStyleInt("msg_bubble_image_smooth", 0);
    QCOMPARE(LumBubbleImageCache::scaling(), Qt::FastTransformation);
}

void tst_ImageScaling::init()
{
    LumBubbleImageCache::instance().clear();
}

void tst_ImageScaling::keyAtZeroScalesTheFastWay_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("fileSize");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("denseFileBeside");

    const int picture = ILumBubbleBlock::PictureKind;
    const int emoji = ILumBubbleBlock::EmojiKind;
    QTest::newRow("picture reduced, ratio 1") << picture << QSize(301, 120) << 200 << qreal(1) << false;
    QTest::newRow("picture narrower than the line, ratio 1") << picture << QSize(150, 90) << 200 << qreal(1) << false;
    QTest::newRow("picture reduced, ratio 2") << picture << QSize(500, 120) << 200 << qreal(2) << false;
    QTest::newRow("picture reduced a little, ratio 2") << picture << QSize(301, 120) << 200 << qreal(2) << false;
    QTest::newRow("picture reduced, ratio 1.5") << picture << QSize(500, 120) << 200 << qreal(1.5) << false;
    QTest::newRow("emoji wider than the line, ratio 1") << emoji << QSize(70, 70) << 40 << qreal(1) << false;
    QTest::newRow("emoji wider than the line, ratio 2") << emoji << QSize(130, 130) << 40 << qreal(2) << false;
    QTest::newRow("emoji with a dense file beside, ratio 1") << emoji << QSize(24, 24) << 200 << qreal(1) << true;
}

void tst_ImageScaling::keyAtZeroScalesTheFastWay()
{
    QFETCH(int, kind);
    QFETCH(QSize, fileSize);
    QFETCH(int, maxWidth);
    QFETCH(qreal, ratio);
    QFETCH(bool, denseFileBeside);

    const QImage whole = linesImage(fileSize.width(), fileSize.height());
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
                             .remove(QLatin1Char(','));
    const QString path = lumtest::writeFixtureFile(dir, name + QStringLiteral(".png"),
                                                   lumtest::encodedImage(whole, "PNG"));
    if (denseFileBeside) {
        lumtest::writeFixtureFile(dir, name + QStringLiteral("@2x.png"),
                                  lumtest::encodedImage(linesImage(fileSize.width() * 2, fileSize.height() * 2)
                                                            .mirrored(true, false),
                                                        "PNG"));
    }

    TestLayout layout;
    layout.build({kind == ILumBubbleBlock::EmojiKind ? LumBubbleEmojiBlock::create(path)
                                                     : LumBubbleImageBlock::create(path)},
                 maxWidth);
    const QRect at = imageRect(layout);
    // The room as the line gives it: never wider than the line, the aspect
    // ratio kept, never enlarged.
    const QImage toLine = whole.scaled(std::min(whole.width(), maxWidth), whole.height(), Qt::KeepAspectRatio,
                                       Qt::FastTransformation);
    QCOMPARE(at.size(), toLine.size());

    // The copy drawn: at ratio 1 the one scaled to the line; denser, the
    // file's pixels scaled the same way to the device's pixels, as far as
    // the file has them.
    QImage drawn = toLine;
    if (ratio > 1) {
        const QSize pixels(qCeil(at.width() * ratio), qCeil(at.height() * ratio));
        drawn = pixels.width() >= whole.width() ? whole
                                                : whole.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    QImage expected = render(TestLayout(), ratio);
    {
        QPainter painter(&expected);
        painter.drawImage(at, drawn);
    }
    QCOMPARE(render(layout, ratio), expected);
}

QTEST_MAIN(tst_ImageScaling)
#include "tst_imagescaling.moc"
