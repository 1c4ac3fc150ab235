// Geometry of a message bubble: room for the lines, bubble size and place on
// either side, the content origin, the item's height, the avatar hit test.

#include "FixedBlock.h"
#include "FixedLink.h"
#include "LumBubbleLine.h"
#include "LumBubbleLink.h"
#include "LumBubbleMessage.h"
#include "LumBubbleMessageStyle.h"
#include "MessageTestStyle.h"
#include "MessageText.h"

#include <QTemporaryDir>
#include <QtTest>

namespace ms = lumtest::messagestyle;

namespace {

// Only the three flags vary between tests. The user id and name are fixed, so avatarAt() can
// expect 4711 back on a hit, and the name is the same wherever a name line is laid out.
LumBubbleInfo makeInfo(bool isSelf, bool hideAvatar, bool hasBubble)
{
    LumBubbleInfo info;
    info.isSelf = isSelf;
    info.hideAvatar = hideAvatar;
    info.hasBubble = hasBubble;
    info.userId = 4711;
    info.name = QStringLiteral("Ada");
    return info;
}

// The height comes from the live style at the row's scale, not from a constant, because it depends
// on the font that the test machine resolves.
int nameHeight(int textScale)
{
    return LumBubbleMessageStyle::instance().metrics(LumBubbleMessageStyle::Name, textScale).height();
}

// Vertical space around the bubble at both levels, the item's outer margin and the bubble's own.
// The name line is left out because it is present only in some rows, so layout() adds it
// separately.
const int verticalMargins = ms::wholeMarginTop + ms::margin.top() + ms::margin.bottom() + ms::wholeMarginBottom;

} // namespace

// Qt Test runs each slot once, or once per row where a matching _data slot exists. Most tests
// build a message from makeInfo(), add FixedBlock pieces of known size so that the expected pixels
// can be worked out by hand, call layout(), and then query the message. textBubble() uses real
// text instead, and works out its expectations from font metrics.
class TestMessageGeometry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void textBubble_data();
    void textBubble();
    void relayoutRebuildsLines();
    void blockFontFollowsSide_data();
    void blockFontFollowsSide();
    void textColourFollowsSide();
    void avatarAt_data();
    void avatarAt();
    void linkAt_data();
    void linkAt();
    void selectWordAtReachesTheLineUnderThePoint();
    void hideControlsReachesEveryPiece();
    void notLaidOutHasNoHeight();

private:
    // A member, not a local of initTestCase(), because QTemporaryDir deletes its directory when
    // destroyed and the path handed to the style has to last through all the tests.
    QTemporaryDir images;
};

void TestMessageGeometry::initTestCase()
{
    // A failure here stops the whole run, since Qt Test executes no test function once
    // initTestCase() has failed.
    QVERIFY(images.isValid());
    // Applied once, before the first test function; the literal pixel numbers in the tables hold
    // only for this style.
    ms::apply(images.path());
}

void TestMessageGeometry::layout_data()
{
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<bool>("hideAvatar");
    QTest::addColumn<bool>("hasBubble");
    QTest::addColumn<int>("textScale");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QSize>>("pieces");
    QTest::addColumn<int>("contentWidth");
    QTest::addColumn<QSize>("bubble");
    // Both left columns are x positions in the item's coordinates, not offsets from each other.
    // Their difference is the space before the content: 49 - 45 = 4 for another user with a
    // bubble, 385 - 377 = 8 for the local user.
    QTest::addColumn<int>("bubbleLeft");
    QTest::addColumn<int>("contentLeft");

    // Content room at a width above the maximum: 400 - 11 - 13 - (4 + 8).
    const int room = 364;
    const QList<QSize> word{QSize(100, 20)};
    // For the rows without a bubble: with no vertical padding, a 20 high piece would be raised to
    // the minimum height of 30, while 40 stays above it and shows the unpadded height.
    const QList<QSize> tall{QSize(100, 40)};
    // Bubble 112 wide with padding: the local user's bubble area is
    // 112 + 24 wide and flush with the right edge, 500 - 136 + 13 = 377.
    QTest::newRow("other, avatar, bubble") << false << false << true << 100 << 500 << word << room
                                           << QSize(112, 36) << 45 << 49;
    // Same numbers as at scale 100, because the pieces have fixed sizes and margins and padding do
    // not scale. Only the name line's height may differ, and layout() reads that at the row's
    // scale.
    QTest::newRow("other, avatar, bubble, scale 150") << false << false << true << 150 << 500 << word << room
                                                      << QSize(112, 36) << 45 << 49;
    // Without the avatar the bubble moves left by the avatar's margin and width, 2 + 32 = 34, from
    // 45 to 11. The room for content stays at 364 either way.
    QTest::newRow("other, hidden avatar, bubble") << false << true << true << 100 << 500 << word << room
                                                  << QSize(112, 36) << 11 << 15;
    QTest::newRow("self, bubble") << true << false << true << 100 << 500 << word << room << QSize(112, 36)
                                  << 377 << 385;
    // The avatar flag has to be ignored for the local user, so every expected value equals the row
    // above.
    QTest::newRow("self, hidden avatar changes nothing") << true << true << true << 100 << 500 << word << room
                                                         << QSize(112, 36) << 377 << 385;
    // Without a bubble: no padding, the arrow's room instead; only another
    // user's content moves right by it.
    QTest::newRow("other, avatar, no bubble") << false << false << false << 100 << 500 << tall << 370
                                              << QSize(106, 40) << 45 << 51;
    // The arrow's room is 6: the content gets 400 - 11 - 13 - 6 = 370, the bubble is 100 + 6 = 106
    // wide and the content starts at 11 + 6 = 17.
    QTest::newRow("other, hidden avatar, no bubble") << false << true << false << 100 << 500 << tall << 370
                                                     << QSize(106, 40) << 11 << 17;
    // The bubble area is 106 + 24 = 130 wide, so the left edge is 500 - 130 + 13 = 383. The
    // arrow's room lies on the right here, which is why content and bubble start at the same x.
    QTest::newRow("self, no bubble") << true << false << false << 100 << 500 << tall << 370 << QSize(106, 40)
                                     << 383 << 383;
    // Below the maximum the width itself bounds the room; below the minimum
    // size the minimum width does.
    QTest::newRow("width between minimum and maximum") << false << true << true << 100 << 300 << word << 264
                                                       << QSize(112, 36) << 11 << 15;
    // The minimum width of 60 replaces 50, leaving 60 - 24 - 12 = 24 for content. The padded piece
    // would be 22 by 26, so both dimensions are raised to the minimum size.
    QTest::newRow("width below minimum") << false << true << true << 100 << 50 << QList<QSize>{QSize(10, 10)}
                                         << 24 << QSize(60, 30) << 11 << 15;
    // Right alignment still uses the real width of 50, not the minimum, so the bubble runs out on
    // the left: 50 - (60 + 24) + 13 = -21, and the content starts 8 further at -13.
    QTest::newRow("self, width below minimum") << true << false << true << 100 << 50
                                               << QList<QSize>{QSize(10, 10)} << 24 << QSize(60, 30) << -21
                                               << -13;
    // A message without blocks still gets a bubble of the minimum size and a valid content origin.
    QTest::newRow("no blocks, bubble") << false << true << true << 100 << 500 << QList<QSize>() << room
                                       << QSize(60, 30) << 11 << 15;
    QTest::newRow("no blocks, no bubble") << false << true << false << 100 << 500 << QList<QSize>() << 370
                                          << QSize(60, 30) << 11 << 17;
    // Lines 200 and 200 + 100 wide, 20 and 25 high.
    QTest::newRow("wrapped lines, widest and summed")
        << false << true << true << 100 << 500 << QList<QSize>{QSize(200, 20), QSize(200, 25), QSize(100, 10)}
        << room << QSize(312, 61) << 11 << 15;
    // A piece wider than the room leaves an empty line behind and makes the
    // bubble as wide as itself.
    QTest::newRow("piece wider than the room") << false << true << true << 100 << 500
                                               << QList<QSize>{QSize(380, 20)} << room << QSize(392, 36) << 11
                                               << 15;
}

void TestMessageGeometry::layout()
{
    QFETCH(bool, isSelf);
    QFETCH(bool, hideAvatar);
    QFETCH(bool, hasBubble);
    QFETCH(int, textScale);
    QFETCH(int, width);
    QFETCH(QList<QSize>, pieces);
    QFETCH(int, contentWidth);
    QFETCH(QSize, bubble);
    QFETCH(int, bubbleLeft);
    QFETCH(int, contentLeft);

    const LumBubbleInfo info = makeInfo(isSelf, hideAvatar, hasBubble);
    LumBubbleMessage message(&info, textScale);
    auto block = FixedBlock::create(pieces);
    // The empty rows leave the message with no block at all, which differs from adding a block
    // without pieces. The block then never sees a layout, so its recorded values are checked only
    // under the same condition below.
    if (!pieces.isEmpty())
        message.addBlock(block);

    const int returned = message.layout(width);

    // The name line exists only for another user whose avatar is shown; it pushes the bubble down
    // and adds to the item's height.
    const bool nameLine = !isSelf && !hideAvatar;
    const int nameH = nameLine ? nameHeight(textScale) : 0;
    QCOMPARE(message.maxLineWidth(), contentWidth);
    if (!pieces.isEmpty()) {
        QCOMPARE(block->maxWidthSeen, contentWidth);
        QCOMPARE(block->isSelfSeen, isSelf);
    }
    const QRect rect = message.bubbleRect();
    QCOMPARE(rect.size(), bubble);
    QCOMPARE(rect.left(), bubbleLeft);
    QCOMPARE(rect.top(), ms::wholeMarginTop + nameH + ms::margin.top());
    if (isSelf)
        QCOMPARE(rect.left() + rect.width(), width - ms::margin.left());

    // The top padding belongs to the bubble, so without one the content starts right at the
    // rectangle's top edge.
    const int contentTop = rect.top() + (hasBubble ? ms::padding.top() : 0);
    QCOMPARE(message.contentPoint(contentLeft, contentTop), QPoint(0, 0));
    // A second point shows that the mapping is a plain shift on both sides: the local user's
    // content is moved, not mirrored.
    QCOMPARE(message.contentPoint(contentLeft + 7, contentTop + 3), QPoint(7, 3));

    const int expectedHeight = bubble.height() + nameH + verticalMargins;
    // layout() returns the same height that height() reports afterwards, so both are held to one
    // expected value.
    QCOMPARE(returned, expectedHeight);
    QCOMPARE(message.height(), expectedHeight);
}

void TestMessageGeometry::textBubble_data()
{
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wraps");
    // Whether a row wraps or is raised depends on the installed font, so textBubble() checks these
    // two flags against the measured text before relying on them.
    QTest::addColumn<bool>("raised"); // narrower than the minimum with padding

    const QString longText = QStringLiteral("A message long enough to need several lines in a bubble of this width, "
                                            "so that the blocks break it at word boundaries.");
    QTest::newRow("short word raised to the minimum") << false << 500 << QStringLiteral("Hi") << false << true;
    QTest::newRow("one word, padding wider") << false << 500 << QStringLiteral("Extraordinarily") << false << false;
    QTest::newRow("self, one word") << true << 500 << QStringLiteral("Extraordinarily") << false << false;
    QTest::newRow("long text at the maximum width") << false << 500 << longText << true << false;
    QTest::newRow("long text, narrow") << true << 200 << longText << true << false;
}

void TestMessageGeometry::textBubble()
{
    QFETCH(bool, isSelf);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(bool, wraps);
    QFETCH(bool, raised);

    // The avatar is hidden, so no name line is involved and only the text decides the bubble's
    // size.
    const LumBubbleInfo info = makeInfo(isSelf, true, true);
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, text);
    message.layout(width);

    const LumBubbleMessageStyle::FontKind kind = isSelf ? LumBubbleMessageStyle::Self : LumBubbleMessageStyle::Other;
    const QFontMetricsF metrics(LumBubbleMessageStyle::instance().font(kind, 100));
    const int room = message.maxLineWidth();
    // Confirms that the row covers its intended case with the current font. At width 500 the room
    // is 364, at width 200 it is 200 - 24 - 12 = 164.
    QCOMPARE(metrics.horizontalAdvance(text) > room, wraps);

    int widest = 0;
    int total = 0;
    for (const LumBubbleLine* line : message.lineList()) {
        QVERIFY2(line->width() <= room, qPrintable(QString::number(line->width())));
        widest = std::max(widest, line->width());
        total += line->height();
    }
    if (wraps) {
        QVERIFY(message.lineList().size() > 1);
    } else {
        QCOMPARE(message.lineList().size(), size_t(1));
        // The advance is fractional while line widths are whole pixels; the cast truncates, so a
        // line of 57.8 would be expected as 57.
        QCOMPARE(widest, int(metrics.horizontalAdvance(text)));
    }
    const int horizontal = ms::padding.left() + ms::padding.right();
    const int vertical = ms::padding.top() + ms::padding.bottom();
    // Compares before the minimum is applied, as the final bubble width alone cannot tell a raised
    // bubble from one that happens to be 60 wide.
    QCOMPARE(widest + horizontal < ms::minSize.width(), raised);
    QCOMPARE(message.bubbleRect().size(),
             QSize(std::max(widest + horizontal, ms::minSize.width()), std::max(total + vertical, ms::minSize.height())));
}

void TestMessageGeometry::relayoutRebuildsLines()
{
    const LumBubbleInfo info = makeInfo(false, true, true);
    LumBubbleMessage message(&info, 100);
    auto block = FixedBlock::create({QSize(200, 20), QSize(200, 20)});
    message.addBlock(block);

    // The room is 364 and two pieces of 200 need 400, so the second one wraps.
    message.layout(500);
    QCOMPARE(message.lineList().size(), size_t(2));
    // Room 164 at width 200: each piece starts a line of its own, the first
    // leaving an empty line behind.
    message.layout(200);
    QCOMPARE(message.lineList().size(), size_t(3));
    QCOMPARE(message.lineList().front()->height(), 0);
    // Going back to the first width shows that lines are rebuilt and not appended: leftovers from
    // the earlier layouts would give more than two lines and a taller bubble than 20 + 20 + 16 =
    // 56.
    message.layout(500);
    QCOMPARE(message.lineList().size(), size_t(2));
    // The block is laid out again on every call, including the return to a width it has seen
    // before.
    QCOMPARE(block->layouts, 3);
    QCOMPARE(message.bubbleRect().size(), QSize(212, 56));
}

void TestMessageGeometry::blockFontFollowsSide_data()
{
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<int>("textScale");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("other at 100") << false << 100 << int(LumBubbleMessageStyle::Other) << ms::otherFontPx;
    QTest::newRow("self at 100") << true << 100 << int(LumBubbleMessageStyle::Self) << ms::selfFontPx;
    // Multiplying before dividing keeps the scaling in whole numbers and truncates only at the
    // end; 150 / 100 on its own would already be 1.
    QTest::newRow("other at 150") << false << 150 << int(LumBubbleMessageStyle::Other) << ms::otherFontPx * 150 / 100;
    QTest::newRow("self at 85") << true << 85 << int(LumBubbleMessageStyle::Self) << ms::selfFontPx * 85 / 100;
}

void TestMessageGeometry::blockFontFollowsSide()
{
    QFETCH(bool, isSelf);
    QFETCH(int, textScale);
    QFETCH(int, kind);
    QFETCH(int, pixelSize);

    const LumBubbleInfo info = makeInfo(isSelf, false, true);
    LumBubbleMessage message(&info, textScale);
    auto block = FixedBlock::create({QSize(10, 10)});
    message.addBlock(block);

    // layout() is not called in this test, so the font must reach the block as soon as it is
    // added. Blocks need it before they can measure their text.
    QVERIFY(block->fontSet);
    QCOMPARE(block->font, LumBubbleMessageStyle::instance().font(kind, textScale));
    QCOMPARE(block->font.pixelSize(), pixelSize);
}

void TestMessageGeometry::textColourFollowsSide()
{
    const LumBubbleInfo self = makeInfo(true, false, true);
    const LumBubbleInfo other = makeInfo(false, false, true);
    QCOMPARE(LumBubbleMessage(&self, 100).textColor(), ms::selfText);
    QCOMPARE(LumBubbleMessage(&other, 100).textColor(), ms::otherText);
}

void TestMessageGeometry::avatarAt_data()
{
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<bool>("hideAvatar");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("hit");

    // The avatar's square spans x 2..33 and y 5..36; its centre is (18, 21).
    const QPoint centre(ms::avatarMargin + ms::avatarWidth / 2,
                        ms::wholeMarginTop + ms::avatarMargin + ms::avatarWidth / 2);
    const int left = ms::avatarMargin;
    const int top = ms::wholeMarginTop + ms::avatarMargin;
    const int last = ms::avatarWidth - 1;
    QTest::newRow("centre") << false << false << centre << true;
    QTest::newRow("top-left corner") << false << false << QPoint(left, top) << false;
    QTest::newRow("top-right corner") << false << false << QPoint(left + last, top) << false;
    QTest::newRow("bottom-left corner") << false << false << QPoint(left, top + last) << false;
    QTest::newRow("bottom-right corner") << false << false << QPoint(left + last, top + last) << false;
    // This point lies exactly 16 from the centre, the radius, so the circle's edge counts as a
    // hit. The corners are inside the square but more than 21 away.
    QTest::newRow("top of the circle") << false << false << QPoint(centre.x(), top) << true;
    QTest::newRow("left of the circle") << false << false << QPoint(left, centre.y()) << true;
    // x is 18 + 17 = 35, one pixel more than the radius from the centre.
    QTest::newRow("just right of the square") << false << false << centre + QPoint(ms::avatarWidth / 2 + 1, 0)
                                              << false;
    QTest::newRow("just left of the circle") << false << false << QPoint(left - 1, centre.y()) << false;
    // The vertical distance is 100021, whose square is about 10 thousand million and does not fit
    // a 32-bit integer; the answer must still be no hit.
    QTest::newRow("far above") << false << false << QPoint(centre.x(), -100000) << false;
    QTest::newRow("local user") << true << false << centre << false;
    QTest::newRow("hidden avatar") << false << true << centre << false;
}

void TestMessageGeometry::avatarAt()
{
    QFETCH(bool, isSelf);
    QFETCH(bool, hideAvatar);
    QFETCH(QPoint, point);
    QFETCH(bool, hit);

    const LumBubbleInfo info = makeInfo(isSelf, hideAvatar, true);
    LumBubbleMessage message(&info, 100);
    message.addBlock(FixedBlock::create({QSize(10, 10)}));
    message.layout(500);

    // Any value other than the 4711 from makeInfo() will do. It shows that avatarAt() writes the
    // id only on a hit and leaves the caller's variable alone otherwise.
    const quint64 untouched = 99;
    quint64 userId = untouched;
    QCOMPARE(message.avatarAt(point, userId), hit);
    QCOMPARE(userId, hit ? info.userId : untouched);
}

void TestMessageGeometry::linkAt_data()
{
    QTest::addColumn<QPoint>("contentPoint");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");

    // Lines: a 50x20 piece "first", then on the next line a 300x30 piece "second".
    QTest::newRow("on the first piece") << QPoint(10, 10) << int(LumBubbleLink::LinkKind) << QStringLiteral("first");
    // The second line covers y 20 to 49, so 25 is inside it, and 50 in the last row is the first y
    // below the content.
    QTest::newRow("on the second line") << QPoint(10, 25) << int(LumBubbleLink::LinkKind)
                                        << QStringLiteral("second");
    QTest::newRow("right of the first piece") << QPoint(60, 10) << int(LumBubbleLink::NoneKind) << QString();
    QTest::newRow("in the top padding") << QPoint(10, -1) << int(LumBubbleLink::NoneKind) << QString();
    QTest::newRow("below the last line") << QPoint(10, 50) << int(LumBubbleLink::NoneKind) << QString();
}

void TestMessageGeometry::linkAt()
{
    QFETCH(QPoint, contentPoint);
    QFETCH(int, kind);
    QFETCH(QString, value);

    const LumBubbleInfo info = makeInfo(false, false, true);
    LumBubbleMessage message(&info, 100);
    message.addBlock(FixedBlock::create({QSize(50, 20)}, QStringLiteral("first")));
    // 50 + 340 = 390 exceeds the room of 364, which puts this piece on a line of its own below the
    // first.
    message.addBlock(FixedBlock::create({QSize(340, 30)}, QStringLiteral("second")));
    message.layout(500);
    // linkAt() takes item coordinates, so the table's content points are shifted by the content
    // origin. For another user the padding before the content is the left one.
    const QPoint origin = message.bubbleRect().topLeft() + QPoint(ms::padding.left(), ms::padding.top());

    const std::unique_ptr<LumBubbleLink> link = message.linkAt(origin + contentPoint);
    // A miss is reported as a link object of NoneKind, not as a null pointer, so callers can ask
    // for the type directly.
    QVERIFY(link);
    QCOMPARE(link->type(), kind);
    QCOMPARE(link->value(), value);
}

void TestMessageGeometry::selectWordAtReachesTheLineUnderThePoint()
{
    const LumBubbleInfo info = makeInfo(true, false, true);
    LumBubbleMessage message(&info, 100);
    auto block = FixedBlock::create({QSize(50, 20)});
    message.addBlock(block);
    message.layout(500);
    // The padding is mirrored for the local user, so the right padding of 8 comes before the
    // content here, where linkAt() uses the left one.
    const QPoint origin = message.bubbleRect().topLeft() + QPoint(ms::padding.right(), ms::padding.top());

    message.selectWordAt(origin.x() + 12, origin.y() + 5);
    message.selectWordAt(origin.x() + 12, origin.y() + 25); // below the only line
    // The piece receives the point relative to itself, and it starts at the content origin, so
    // (12, 5) arrives unchanged. The second call has y 25 against a line only 20 high and must not
    // reach the block.
    QCOMPARE(block->wordPoints, QList<QPoint>{QPoint(12, 5)});
}

void TestMessageGeometry::hideControlsReachesEveryPiece()
{
    const LumBubbleInfo info = makeInfo(false, false, true);
    LumBubbleMessage message(&info, 100);
    auto block = FixedBlock::create({QSize(200, 20), QSize(200, 20), QSize(100, 20)});
    message.addBlock(block);
    message.layout(500);
    // The pieces split into 200 and 200 + 100 within the room of 364. This makes sure that the
    // call below has to go through more than one line and more than one piece in a line.
    QCOMPARE(message.lineList().size(), size_t(2));

    message.hideControls();
    QCOMPARE(block->hideCount, 3);
}

void TestMessageGeometry::notLaidOutHasNoHeight()
{
    const LumBubbleInfo info = makeInfo(false, false, true);
    LumBubbleMessage message(&info, 100);
    QCOMPARE(message.height(), 0);
    QCOMPARE(message.type(), 0);
    // Hit testing has to work before the first layout too, when there are no lines to search, and
    // gives the same NoneKind result as a miss.
    const std::unique_ptr<LumBubbleLink> link = message.linkAt(QPoint(50, 20));
    QCOMPARE(link->type(), int(LumBubbleLink::NoneKind));
}

// The macro supplies main() with an application object, which Qt needs before fonts can be used.
// The moc output is included after it because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestMessageGeometry)
#include "tst_message_geometry.moc"
