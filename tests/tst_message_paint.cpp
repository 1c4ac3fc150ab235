// Painting of a message bubble: where bubble, avatar and content land, and
// that the painter leaves as it came, on either side and with every option.

#include "FixedBlock.h"
#include "LumBubbleLine.h"
#include "LumBubbleMessage.h"
#include "LumBubbleMessageStyle.h"
#include "MessageTestStyle.h"
#include "MessageText.h"
#include "TestArtefacts.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace ms = lumtest::messagestyle;

namespace {

// Lays out one message at a time, paints it and compares the result with values worked out from
// the test style's constants. The placement and highlight tests build an info and a message, add
// content, call layout() and then render(); that order matters because the image height and the
// expected rectangles come from the laid-out message. extentOf() then turns a colour in the
// picture into a rectangle, so bubble, avatar, content and selection need colours that differ from
// one another and from the paper. The transform test paints directly instead, and looks at the
// painter rather than the picture.
const QColor paper(Qt::white);
const QColor ink(Qt::black);
const QSize pieceSize(50, 20);

LumBubbleInfo makeInfo(bool isSelf, bool hideAvatar, bool hasBubble, const QString& avatarPath)
{
    LumBubbleInfo info;
    info.isSelf = isSelf;
    info.hideAvatar = hideAvatar;
    info.hasBubble = hasBubble;
    info.name = QStringLiteral("Ada");
    info.avatarPath = avatarPath;
    return info;
}

// The image is as wide as the device, not the layout, so a bubble placed against the device can be
// told from one placed against the layout width.
QImage render(LumBubbleMessage& message, int deviceWidth)
{
    QImage image(deviceWidth, message.height(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill, stray values could match a colour
    // that extentOf() looks for.
    image.fill(paper);
    QPainter painter(&image);
    message.paint(&painter);
    return image;
}

// The smallest rectangle holding every pixel of exactly this colour; null when
// there is none.
QRect extentOf(const QImage& image, const QColor& colour)
{
    // Starts null, and uniting a null rectangle with another gives the other: a first hit at (3,
    // 4) makes the extent that one pixel, and a second at (6, 4) widens it to x 3 to 6.
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

} // namespace

class TestMessagePaint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void placement_data();
    void placement();
    void unreadableAvatarPaintsNothing();
    void highlightCoversSelectedCharactersOnly_data();
    void highlightCoversSelectedCharactersOnly();
    void transformRestored_data();
    void transformRestored();

private:
    QTemporaryDir images;
};

void TestMessagePaint::initTestCase()
{
    // A failed QVERIFY here keeps the tests from running, so none of them works with a directory
    // that could not be created.
    QVERIFY(images.isValid());
    ms::apply(images.path());
}

void TestMessagePaint::placement_data()
{
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<bool>("hideAvatar");
    QTest::addColumn<bool>("hasBubble");
    QTest::addColumn<int>("layoutWidth");
    QTest::addColumn<int>("deviceWidth");
    QTest::addColumn<QPoint>("contentInBubble");

    const QPoint otherPadded(ms::padding.left(), ms::padding.top());
    // The local user's bubble is mirrored, so the inset on its left is the style's right padding.
    const QPoint selfPadded(ms::padding.right(), ms::padding.top());
    QTest::newRow("other, avatar, bubble") << false << false << true << 500 << 500 << otherPadded;
    QTest::newRow("other, hidden avatar, bubble") << false << true << true << 500 << 500 << otherPadded;
    QTest::newRow("self, bubble") << true << false << true << 500 << 500 << selfPadded;
    // Without a bubble the padding falls away, but another user's content still keeps clear of the
    // arrow's width; the local user's starts at the rectangle's corner.
    QTest::newRow("other, avatar, no bubble") << false << false << false << 500 << 500 << QPoint(ms::arrowWidth, 0);
    QTest::newRow("self, no bubble") << true << false << false << 500 << 500 << QPoint(0, 0);
    // The local user's bubble goes against the device the painter draws on.
    QTest::newRow("self, device wider than the layout") << true << false << true << 400 << 500 << selfPadded;
}

void TestMessagePaint::placement()
{
    QFETCH(bool, isSelf);
    QFETCH(bool, hideAvatar);
    QFETCH(bool, hasBubble);
    QFETCH(int, layoutWidth);
    QFETCH(int, deviceWidth);
    QFETCH(QPoint, contentInBubble);

    // Declared before the message and so destroyed after it, which keeps the pointer passed to the
    // message valid throughout.
    const LumBubbleInfo info = makeInfo(isSelf, hideAvatar, hasBubble, ms::avatarFile(images.path()));
    LumBubbleMessage message(&info, 100);
    auto block = FixedBlock::create({pieceSize});
    block->colour = ink;
    message.addBlock(block);
    message.layout(layoutWidth);

    const QImage image = render(message, deviceWidth);
    // Each run of characters other than a to z becomes one underscore, so "other, avatar, no
    // bubble" gives other_avatar_no_bubble, which is fit for a file name.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("_"));
    image.save(lumtest::artefactPath(QStringLiteral("message_paint_%1.png").arg(tag)));

    // bubbleRect() is in layout coordinates. In the last row, laid out at 400 and painted on 500,
    // the local user's bubble is expected 100 pixels further right; another user's does not move.
    const int shift = isSelf ? deviceWidth - layoutWidth : 0;
    const QRect bubble = message.bubbleRect().translated(shift, 0);
    const QColor bubbleColour = isSelf ? ms::selfBubble : ms::otherBubble;
    const QColor otherColour = isSelf ? ms::otherBubble : ms::selfBubble;
    // Content painted inside the bubble does not shrink this extent, since the outermost pixels
    // decide it. Without a bubble the colour must not occur, which extentOf() reports as a null
    // rectangle.
    QCOMPARE(extentOf(image, bubbleColour), hasBubble ? bubble : QRect());
    QCOMPARE(extentOf(image, otherColour), QRect());
    // Checks the right edge without relying on bubbleRect(). The style's left margin lies on the
    // right here, and the extra 1 is there because QRect::right() is the last column inside: with
    // a margin of 10 on a 500 wide device it is 489.
    if (isSelf && hasBubble)
        QCOMPARE(extentOf(image, bubbleColour).right(), deviceWidth - ms::margin.left() - 1);

    QCOMPARE(extentOf(image, ink), QRect(bubble.topLeft() + contentInBubble, pieceSize));

    const QRect avatarSquare(ms::avatarMargin, ms::wholeMarginTop + ms::avatarMargin, ms::avatarWidth,
                             ms::avatarWidth);
    // Edge pixels of the circle may be blended with the paper and are then not counted, so this
    // extent is tested for lying within the square, not for equality.
    const QRect avatar = extentOf(image, ms::avatar);
    if (!isSelf && !hideAvatar) {
        QCOMPARE(image.pixelColor(avatarSquare.center()).rgb(), ms::avatar.rgb());
        QVERIFY2(avatarSquare.contains(avatar), "avatar outside its square");
        // Rounded to a circle: the square's corners stay clear.
        for (const QPoint& corner : {avatarSquare.topLeft(), avatarSquare.topRight(), avatarSquare.bottomLeft(),
                                     avatarSquare.bottomRight()})
            QCOMPARE(image.pixelColor(corner).rgb(), paper.rgb());
    } else {
        // These rows pass a readable avatar file too, so its colour being absent comes from the
        // side or from hideAvatar.
        QCOMPARE(avatar, QRect());
    }
}

void TestMessagePaint::unreadableAvatarPaintsNothing()
{
    const LumBubbleInfo info = makeInfo(false, false, true, images.filePath(QStringLiteral("missing.png")));
    LumBubbleMessage message(&info, 100);
    message.addBlock(FixedBlock::create({pieceSize}));
    message.layout(500);

    const QImage image = render(message, 500);
    const QRect avatarSquare(ms::avatarMargin, ms::wholeMarginTop + ms::avatarMargin, ms::avatarWidth,
                             ms::avatarWidth);
    QCOMPARE(extentOf(image.copy(avatarSquare), paper), QRect(QPoint(0, 0), avatarSquare.size()));
    // Painting goes on after the avatar: the bubble is still there.
    QCOMPARE(extentOf(image, ms::otherBubble), message.bubbleRect());
}

void TestMessagePaint::highlightCoversSelectedCharactersOnly_data()
{
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("selected");

    QTest::newRow("other, last word") << false << QStringLiteral("hello ") << QStringLiteral("world");
    QTest::newRow("other, first word") << false << QString() << QStringLiteral("hello");
    QTest::newRow("self, middle") << true << QStringLiteral("hel") << QStringLiteral("lo wo");
}

void TestMessagePaint::highlightCoversSelectedCharactersOnly()
{
    QFETCH(bool, isSelf);
    QFETCH(QString, before);
    QFETCH(QString, selected);

    const LumBubbleInfo info = makeInfo(isSelf, true, true, QString());
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, QStringLiteral("hello world"));
    message.layout(500);
    // The expected positions below measure the text from the start of a single line, and front()
    // needs a line to exist; a failed QCOMPARE leaves the function here.
    QCOMPARE(message.lineList().size(), size_t(1));
    const LumBubbleLine* line = message.lineList().front();

    const LumBubbleMessageStyle::FontKind kind = isSelf ? LumBubbleMessageStyle::Self : LumBubbleMessageStyle::Other;
    const QFontMetricsF metrics(LumBubbleMessageStyle::instance().font(kind, 100));
    const int startX = int(metrics.horizontalAdvance(before));
    // Measured as one string rather than as two advances added up, so that kerning where the parts
    // meet counts as it does in the laid-out text.
    const qreal endAdvance = metrics.horizontalAdvance(before + selected);
    const int endX = int(endAdvance);
    const QPoint origin = message.bubbleRect().topLeft()
                        + QPoint(isSelf ? ms::padding.right() : ms::padding.left(), ms::padding.top());
    std::vector<QRect> rects;
    // The second point is one pixel lower, which keeps the two in order from top to bottom
    // although both are on the same line.
    message.select(QPoint(origin.x() + startX, origin.y() + 1), QPoint(origin.x() + endX, origin.y() + 2), rects);

    const QImage image = render(message, 500);
    // From the leading edge of the first selected character to one pixel
    // before that of the character after the selection, over the line's height.
    const QRect expected(QPoint(origin.x() + startX, origin.y() + line->top()),
                         QPoint(origin.x() + int(endAdvance - 1.0), origin.y() + line->top() + line->height() - 1));
    // With advances of 30.7 and 60.4 the highlight runs from x 30 to 59 of the content. Glyphs
    // drawn over it do no harm as long as each edge keeps a pixel of the plain selection colour.
    QCOMPARE(extentOf(image, ms::selection), expected);
}

void TestMessagePaint::transformRestored_data()
{
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<bool>("hideAvatar");
    QTest::addColumn<bool>("hasBubble");
    QTest::addColumn<bool>("readableAvatar");

    // Counts through the eight combinations of three bits: 5 is 4 + 1, which gives the local user,
    // avatar not hidden, with a bubble.
    for (int flags = 0; flags < 8; ++flags) {
        const bool isSelf = flags & 1;
        const bool hideAvatar = flags & 2;
        const bool hasBubble = flags & 4;
        const QByteArray tag = QByteArray(isSelf ? "self" : "other") + (hideAvatar ? ", hidden avatar" : ", avatar")
                             + (hasBubble ? ", bubble" : ", no bubble");
        QTest::newRow(tag.constData()) << isSelf << hideAvatar << hasBubble << true;
    }
    QTest::newRow("other, unreadable avatar") << false << false << true << false;
}

void TestMessagePaint::transformRestored()
{
    QFETCH(bool, isSelf);
    QFETCH(bool, hideAvatar);
    QFETCH(bool, hasBubble);
    QFETCH(bool, readableAvatar);

    const QString avatarPath =
        readableAvatar ? ms::avatarFile(images.path()) : images.filePath(QStringLiteral("missing.png"));
    const LumBubbleInfo info = makeInfo(isSelf, hideAvatar, hasBubble, avatarPath);
    LumBubbleMessage message(&info, 100);
    message.addBlock(FixedBlock::create({pieceSize, QSize(380, 30)}));
    message.layout(500);

    QImage image(500, 400, QImage::Format_ARGB32);
    image.fill(paper);
    QPainter painter(&image);
    // Starts from a transform that is not the identity and scales x and y differently, so a
    // paint() that ended by resetting the painter, rather than restoring it, would be noticed.
    painter.translate(3, 57);
    painter.scale(1.5, 0.75);
    const QTransform entry = painter.transform();
    message.paint(&painter);
    QCOMPARE(painter.transform(), entry);
}

// Supplies main() and the application object that fonts need. The moc output is included after it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMessagePaint)
#include "tst_message_paint.moc"
