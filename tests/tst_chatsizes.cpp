// Sizes that fit a chat, switched on: emoji no taller than a line of their
// message's text, pictures no taller than the style's limit (both keeping
// their aspect ratio), and the time a message is ended with under the
// bubble's trailing edge. Sizes follow the fonts' metrics and the style's
// values; what is shown is the file scaled straight to that size; selection,
// hit testing, copying and the history's heights agree with the new sizes.

#include "ILumBubbleBlock.h"
#include "ImageFixtures.h"
#include "LumBubbleEmojiBlock.h"
#include "LumBubbleHistory.h"
#include "LumBubbleImageBlock.h"
#include "LumBubbleImageCache.h"
#include "LumBubbleLine.h"
#include "LumBubbleLink.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleMessageStyle.h"
#include "LumBubbleTimeStyle.h"
#include "LumHostStyle.h"
#include "MessageTestStyle.h"
#include "MessageText.h"
#include "RowFileTag.h"
#include "SenderInfo.h"
#include "SizedContent.h"
#include "TestArtefacts.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <algorithm>

namespace ms = lumtest::messagestyle;
using lumtest::fileTag;
using lumtest::senderInfo;

namespace {

// Lower than most of the pictures below, so that they meet it.
constexpr int PictureLimit = 240;
constexpr int TimeFontPx = 11;
const QColor Paper(Qt::white);
const QColor TimeColour(0, 150, 0);
constexpr int LayoutWidth = 500;
// Far outside any item of these tests.
constexpr int FarAway = 100000;

// Picks the style's font for the side the message is on, so that lineHeight() measures with the
// font of that side.
int fontKind(bool isSelf)
{
    return isSelf ? LumBubbleMessageStyle::Self : LumBubbleMessageStyle::Other;
}

// A line of the message's text.
int lineHeight(bool isSelf, int textScale)
{
    // Built from the font at the given scale, since a message at scale 150 has taller lines and so
    // a larger limit for its emoji.
    return QFontMetrics(LumBubbleMessageStyle::instance().font(fontKind(isSelf), textScale)).height();
}

// Two QImages of different formats compare as unequal even when they look the same, so both sides
// of a pixel comparison are brought to RGB32 first.
QImage asRgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// The file's image scaled straight to the size shown, as the plain way of
// showing it would scale it.
QImage shownFile(const QImage& file, const QSize& shown)
{
    // The size passed in already carries the rounded aspect ratio. Keeping the ratio here as well
    // could give a size one pixel off, and the comparison would fail on that alone. The scaling
    // mode is the cache's own, so the pixels can match exactly.
    return asRgb(file.scaled(shown, Qt::IgnoreAspectRatio, LumBubbleImageCache::scaling()));
}

QString copied(LumBubbleMessage& message)
{
    // A new document for each call, so the text returned is that of this one copy. It is empty
    // when the message put nothing into it, which is why callers that compare two copies should
    // also check that there is text.
    QTextDocument document;
    QTextCursor cursor(&document);
    message.copySelection(cursor);
    return document.toPlainText();
}

// Selects from the top left corner to a point far below the last message and returns the plain
// text of the result. The history is left with that selection.
QString copied(LumBubbleHistory& history)
{
    std::vector<QRect> rects;
    history.selectRange(QPoint(0, 0), QPoint(LayoutWidth, FarAway), rects);
    // The mime data belongs to this function from here on and is deleted when it returns, after
    // the text has been taken out.
    std::unique_ptr<QMimeData> mime(history.selectedMimeData());
    return mime->text();
}

} // namespace

// The tests share the style set up once in initTestCase() and the temporary directory; messages
// and histories are built anew in each function. Expected sizes are worked out here with integer
// arithmetic and then compared with the laid out pieces, and after that with the rendered pixels.
class tst_ChatSizes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void emojiFitsTheLine_data();
    void emojiFitsTheLine();
    void pictureMeetsTheLimit_data();
    void pictureMeetsTheLimit();

    void timeStandsUnderTheTrailingEdge_data();
    void timeStandsUnderTheTrailingEdge();
    void timeRowTakesNoPartInHitsSelectionOrCopy();
    void historyHeightsFollowTheTime();

private:
    QString writeImage(const QString& name, const QImage& image);
    // Removes the directory with its images when the test object goes, so the files stay readable
    // through all the tests.
    QTemporaryDir dir;
};

void tst_ChatSizes::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, which could not write their images.
    QVERIFY(dir.isValid());
    // Comes before the single keys, so that the values set below are the ones that stand.
    ms::apply(dir.path());
    lumhost::setStyleInt("msg_bubble_emoji_fit_line", 1);
    lumhost::setStyleInt("msg_bubble_picture_max_height", PictureLimit);
    lumhost::setStyleInt("msg_bubble_show_time", 1);
    lumhost::setStyleInt("msg_bubble_time_font_size_px", TimeFontPx);
    // QColor::name() gives the colour as #rrggbb, which is enough for an opaque colour like this
    // one.
    lumhost::setStyleString("msg_bubble_time_font_color", TimeColour.name().toStdString());
}

QString tst_ChatSizes::writeImage(const QString& name, const QImage& image)
{
    // PNG loses nothing, so the file's pixels can be compared with the image it was written from.
    return lumtest::writeFixtureFile(dir, name, lumtest::encodedImage(image, "PNG"));
}

void tst_ChatSizes::emojiFitsTheLine_data()
{
    QTest::addColumn<QSize>("file");
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<int>("textScale");
    QTest::addColumn<QString>("textBefore");

    // The height of another user's text line at scale 100. The row for an emoji exactly a line
    // high is built from it, so it stays on the boundary whichever font the machine has.
    const int h = lineHeight(false, 100);
    QTest::newRow("64 px emoji beside text") << QSize(64, 64) << false << 100 << QStringLiteral("Hi ");
    QTest::newRow("1500 px emoji alone") << QSize(1500, 1500) << false << 100 << QString();
    // If a line were 18 px high, this file would be shown at 90 * 18 / 30 = 54 by 18, and the tall
    // one below at 20 * 18 / 70 = 5 by 18.
    QTest::newRow("wide emoji keeps its aspect ratio") << QSize(90, 30) << false << 100 << QStringLiteral("so ");
    QTest::newRow("tall emoji keeps its aspect ratio") << QSize(20, 70) << false << 100 << QStringLiteral("so ");
    QTest::newRow("emoji exactly a line high") << QSize(2 * h, h) << false << 100 << QStringLiteral("Hi ");
    // An emoji is reduced but not enlarged: one lower than the line must come out at 8 x 8.
    QTest::newRow("emoji lower than the line keeps its size") << QSize(8, 8) << false << 100 << QStringLiteral("Hi ");
    QTest::newRow("own message, own font") << QSize(64, 64) << true << 100 << QStringLiteral("Hi ");
    QTest::newRow("text scale 150") << QSize(64, 64) << false << 150 << QStringLiteral("Hi ");
    QTest::newRow("text scale 60") << QSize(64, 64) << false << 60 << QStringLiteral("Hi ");
}

void tst_ChatSizes::emojiFitsTheLine()
{
    QFETCH(QSize, file);
    QFETCH(bool, isSelf);
    QFETCH(int, textScale);
    QFETCH(QString, textBefore);
    const QImage image = lumtest::patternedImage(file.width(), file.height());
    const QString path = writeImage(fileTag() + QStringLiteral(".png"), image);

    // The message is given the address of this object, which is declared first and therefore
    // outlives it.
    const LumBubbleInfo info = senderInfo(isSelf);
    LumBubbleMessage message(&info, textScale);
    if (!textBefore.isEmpty())
        lumtest::appendText(message, textBefore);
    message.addBlock(LumBubbleEmojiBlock::create(path));
    lumtest::appendText(message, QStringLiteral("and more"));
    message.layout(LayoutWidth);

    // Reduced to the line's width first, as always, then to a line of text.
    const int h = lineHeight(isSelf, textScale);
    // The first of two reductions. The width is cut to what the line can hold and the height
    // follows, rounded down; a file that fits keeps its size.
    const int w1 = std::min(file.width(), message.maxLineWidth());
    const int h1 = file.height() * w1 / file.width();
    // The second width is taken from the file's own size and not from w1 and h1, so the rounding
    // of the first step is not carried on. At least one pixel of width is left. A height equal to
    // the limit is not reduced.
    const QSize expected = h1 > h ? QSize(std::max(1, file.width() * h / file.height()), h) : QSize(w1, h1);
    const QRect piece = lumtest::pieceRectOf(message, ILumBubbleBlock::EmojiKind);
    QCOMPARE(piece.size(), expected);

    // The emoji makes its line no taller than the text beside it does.
    LumBubbleMessage textOnly(&info, textScale);
    if (!textBefore.isEmpty())
        lumtest::appendText(textOnly, textBefore);
    lumtest::appendText(textOnly, QStringLiteral("and more"));
    textOnly.layout(LayoutWidth);
    // The heights below are read from the first line, so the comparison holds only while text and
    // emoji share a single line.
    QCOMPARE(message.lineList().size(), size_t(1));
    const int textLine = textOnly.lineList().front()->height();
    QCOMPARE(message.lineList().front()->height(), std::max(textLine, expected.height()));
    // The message grows by what the emoji stands above the text line and by nothing when it is
    // lower, as with the 8 x 8 file.
    QCOMPARE(message.height(), textOnly.height() + std::max(0, expected.height() - textLine));

    const QImage shown = lumtest::renderMessage(message, LayoutWidth, Paper);
    shown.save(lumtest::artefactPath(QStringLiteral("chatsizes_emoji_%1.png").arg(fileTag())));
    QCOMPARE(asRgb(shown.copy(piece)), shownFile(image, expected));
}

void tst_ChatSizes::pictureMeetsTheLimit_data()
{
    QTest::addColumn<QSize>("file");

    // 1 * 240 / 40000 is 0 in integers, so this row needs the lower bound of one pixel: it is
    // shown at 1 x 240.
    QTest::newRow("strip of 1 x 40000") << QSize(1, 40000);
    // Shown at 200 * 240 / 1000 = 48 by 240.
    QTest::newRow("tall photo") << QSize(200, 1000);
    // The line's width alone would still leave it twice as high as wide; the limit then gives 1200
    // * 240 / 2400 = 120 by 240.
    QTest::newRow("reduced to the line, then to the limit") << QSize(1200, 2400);
    // Even at the full 500 px of the layout it would be 600 * 500 / 2000 = 150 high, so the width
    // is what decides.
    QTest::newRow("wide photo under the limit") << QSize(2000, 600);
    QTest::newRow("exactly the limit") << QSize(100, PictureLimit);
    // 100 * 240 / 241 is 99 after rounding down, so one row too many costs a column as well.
    QTest::newRow("one pixel over the limit") << QSize(100, PictureLimit + 1);
}

void tst_ChatSizes::pictureMeetsTheLimit()
{
    QFETCH(QSize, file);
    const QImage image = lumtest::patternedImage(file.width(), file.height());
    const QString path = writeImage(fileTag() + QStringLiteral(".png"), image);

    const LumBubbleInfo info = senderInfo(false);
    LumBubbleMessage message(&info, 100);
    lumtest::appendText(message, QStringLiteral("Look:"));
    message.addBlock(LumBubbleImageBlock::create(path));
    message.layout(LayoutWidth);

    const int w1 = std::min(file.width(), message.maxLineWidth());
    const int h1 = file.height() * w1 / file.width();
    const QSize expected = h1 > PictureLimit
        ? QSize(std::max(1, file.width() * PictureLimit / file.height()), PictureLimit)
        : QSize(w1, h1);
    // The rectangle is in the message's coordinates, the same ones linkAt() takes and the rendered
    // image has, so it serves for hits and for cutting out pixels.
    const QRect piece = lumtest::pieceRectOf(message, ILumBubbleBlock::PictureKind);
    QCOMPARE(piece.size(), expected);

    // The bubble and the item hold the picture as shown.
    LumBubbleMessageStyle& s = LumBubbleMessageStyle::instance();
    // The text stands on the first line and the picture on a line of its own, so their heights add
    // up, even for the strip that is one pixel wide.
    const int textLine = message.lineList().front()->height();
    const int bubbleHeight
        = std::max(s.minSize.height(), textLine + expected.height() + s.padding.top() + s.padding.bottom());
    QCOMPARE(message.bubbleRect().height(), bubbleHeight);
    const int nameLine = s.metrics(LumBubbleMessageStyle::Name, 100).height();
    // The item from top to bottom: outer margin, name line, margin, bubble, margin, outer margin.
    // A picture counted at its unreduced height would show up here.
    QCOMPARE(message.height(), s.wholeMarginTop + nameLine + s.margin.top() + bubbleHeight + s.margin.bottom()
                                   + s.wholeMarginBottom);

    // The picture's link covers what is shown, and no more.
    QCOMPARE(message.linkAt(piece.center())->type(), int(LumBubbleLink::ImageKind));
    // QRect::bottomLeft() is still inside the rectangle, so one pixel further down is the first
    // point outside it.
    QCOMPARE(message.linkAt(piece.bottomLeft() + QPoint(0, 1))->type(), int(LumBubbleLink::NoneKind));

    const QImage shown = lumtest::renderMessage(message, LayoutWidth, Paper);
    QCOMPARE(asRgb(shown.copy(piece)), shownFile(image, expected));
}

void tst_ChatSizes::timeStandsUnderTheTrailingEdge_data()
{
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<bool>("hasBubble");
    QTest::addColumn<int>("textScale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("time");

    const QString text = QStringLiteral("Shall we meet at the station?");
    // Much wider than a bubble around a single letter. The last two rows use it to make the time
    // stick out of the bubble.
    const QString wide = QStringLiteral("Yesterday, 23:59:59");
    QTest::newRow("other user") << false << true << 100 << text << QStringLiteral("12:34");
    QTest::newRow("own message") << true << true << 100 << text << QStringLiteral("12:34");
    QTest::newRow("other user without bubble") << false << false << 100 << text << QStringLiteral("12:34");
    QTest::newRow("own message without bubble") << true << false << 100 << text << QStringLiteral("12:34");
    QTest::newRow("text scale 150") << false << true << 150 << text << QStringLiteral("12:34");
    QTest::newRow("wider than another user's bubble") << false << true << 100 << QStringLiteral("k") << wide;
    QTest::newRow("wider than an own bubble") << true << true << 100 << QStringLiteral("k") << wide;
}

void tst_ChatSizes::timeStandsUnderTheTrailingEdge()
{
    QFETCH(bool, isSelf);
    QFETCH(bool, hasBubble);
    QFETCH(int, textScale);
    QFETCH(QString, text);
    QFETCH(QString, time);

    const LumBubbleInfo info = senderInfo(isSelf, hasBubble);
    LumBubbleMessage plain(&info, textScale);
    lumtest::appendText(plain, text);
    plain.layout(LayoutWidth);
    LumBubbleMessage timed(&info, textScale);
    lumtest::appendText(timed, text);
    // Set before layout(), which is what gives the message its height including the time row.
    timed.setTimeText(time);
    timed.layout(LayoutWidth);

    LumBubbleTimeStyle& t = LumBubbleTimeStyle::instance();
    const QFontMetrics& m = t.metrics(textScale);
    // The row is one line of the time font at the message's scale, with no margin added, and the
    // bubble checked below does not move for it.
    QCOMPARE(timed.height(), plain.height() + m.height());
    const QRect bubble = timed.bubbleRect();
    QCOMPARE(bubble, plain.bubbleRect());

    const QImage without = lumtest::renderMessage(plain, LayoutWidth, Paper);
    const QImage with = lumtest::renderMessage(timed, LayoutWidth, Paper);
    with.save(lumtest::artefactPath(QStringLiteral("chatsizes_time_%1.png").arg(fileTag())));
    // Down to the bubble's bottom nothing changed.
    const int timeTop = bubble.bottom() + 1;
    // QRect::bottom() is the last row inside the bubble, so timeTop, one more, is the first row of
    // the time.
    QCOMPARE(with.copy(0, 0, LayoutWidth, timeTop), without.copy(0, 0, LayoutWidth, timeTop));
    // Below the time row too.
    QCOMPARE(with.copy(0, timeTop + m.height(), LayoutWidth, without.height() - timeTop),
             without.copy(0, timeTop, LayoutWidth, without.height() - timeTop));

    // The time row holds the time text alone, in the time font and colour,
    // its right end at the bubble's right edge; another user's time that is
    // wider than the bubble starts at its left edge, off the avatar's column.
    const int advance = m.horizontalAdvance(time);
    // With a bubble from x 60 to 89 and a time 100 px wide this gives 89 + 1 - 100 = -10, and
    // another user's time is then moved to 60. An own time may reach out to the left.
    int x = bubble.right() + 1 - advance;
    if (!isSelf)
        x = std::max(x, bubble.left());
    QImage expected(LayoutWidth, m.height(), QImage::Format_ARGB32);
    expected.fill(Paper);
    {
        // The painter lives in a block of its own, so it has finished with the image before the
        // image is compared.
        QPainter painter(&expected);
        painter.setPen(TimeColour);
        painter.setFont(t.font(textScale));
        // drawText() with a point takes the baseline, hence the ascent as y for text that starts
        // at the top of the row.
        painter.drawText(QPoint(x, m.ascent()), time);
    }
    QVERIFY(expected != QImage(expected.size(), expected.format()));
    QCOMPARE(with.copy(0, timeTop, LayoutWidth, m.height()), expected);
}

void tst_ChatSizes::timeRowTakesNoPartInHitsSelectionOrCopy()
{
    const LumBubbleInfo info = senderInfo(false);
    const auto fill = [](LumBubbleMessage& message) {
        lumtest::appendText(message, QStringLiteral("First line of text\nsecond, with a "));
        message.addBlock(LumBubbleLinkBlock::create(QStringLiteral("https://example.com"), QString()));
    };
    LumBubbleMessage plain(&info, 100);
    fill(plain);
    plain.layout(LayoutWidth);
    LumBubbleMessage timed(&info, 100);
    fill(timed);
    timed.setTimeText(QStringLiteral("08:15"));
    timed.layout(LayoutWidth);
    // Without a row added by the time the loops below would compare nothing new.
    QVERIFY(timed.height() > plain.height());

    // Every point of the plain message hits the same in the timed one; the
    // rows the time adds hit nothing.
    for (int y = -2; y < timed.height() + 2; ++y) {
        for (int x = 0; x < LayoutWidth; x += 3) {
            const QPoint p(x, y);
            const int kind = timed.linkAt(p)->type();
            // Rows above the message, at y -2 and -1, are compared with the plain message too.
            // From its height on the points lie in the time row or below the item.
            if (y < plain.height())
                QCOMPARE(kind, plain.linkAt(p)->type());
            else
                QCOMPARE(kind, int(LumBubbleLink::NoneKind));
        }
    }

    // Drags select the same, whether they end in the message or below it.
    const QRect bubble = plain.bubbleRect();
    const QList<QPair<QPoint, QPoint>> drags = {
        {bubble.topLeft() + QPoint(20, 12), bubble.center()},
        {QPoint(30, -5), bubble.center()},
        {bubble.center(), QPoint(10, FarAway)},
        {QPoint(10, -5), QPoint(10, FarAway)},
    };
    for (const auto& drag : drags) {
        std::vector<QRect> plainRects;
        std::vector<QRect> timedRects;
        // Both selections are dropped first, so that no drag is judged by what the one before it
        // left selected.
        plain.clearSelection();
        timed.clearSelection();
        plain.select(drag.first, drag.second, plainRects);
        timed.select(drag.first, drag.second, timedRects);
        QCOMPARE(timedRects, plainRects);
        // Two empty copies would be equal as well, so there has to be some text.
        QVERIFY(!copied(plain).isEmpty());
        QCOMPARE(copied(timed), copied(plain));
    }
    // A drag from above to below the whole message takes every line whole.
    std::vector<QRect> plainRects;
    std::vector<QRect> timedRects;
    plain.clearSelection();
    timed.clearSelection();
    // Each message gets an end point at its own height, just below its last row. For the timed one
    // that lies under the time.
    QCOMPARE(timed.selectWhole(QPoint(0, -1), QPoint(0, timed.height()), timedRects),
             plain.selectWhole(QPoint(0, -1), QPoint(0, plain.height()), plainRects));
    QCOMPARE(copied(timed), copied(plain));
}

void tst_ChatSizes::historyHeightsFollowTheTime()
{
    const QFontMetrics& m = LumBubbleTimeStyle::instance().metrics(100);
    // The histories are handed pointers into this array, which is declared before them and so
    // outlives them.
    LumBubbleInfo people[] = {senderInfo(false), senderInfo(true)};
    constexpr int Count = 6;
    LumBubbleHistory timed(100);
    LumBubbleHistory plain(100);
    // The width is given while the histories are still empty. The heights checked after the loop
    // come from adding messages, without another relayout.
    timed.relayout(LayoutWidth);
    plain.relayout(LayoutWidth);
    for (int i = 0; i < Count; ++i) {
        for (LumBubbleHistory* h : {&timed, &plain}) {
            h->beginMessage(&people[i % 2]);
            h->insertTextBlock(QStringLiteral("Message number %1").arg(i), false);
            // The time is the one difference between the two histories: 10:00 to 10:05 in one, an
            // empty text in the other.
            h->endMessage(h == &timed ? QStringLiteral("10:0%1").arg(i) : QString(), true);
        }
    }
    QCOMPARE(timed.contentHeight(), plain.contentHeight() + Count * m.height());
    // Above message i stand i time rows, so message 3 starts three rows lower than its twin and
    // message 0 at the same place.
    for (int i = 0; i < Count; ++i)
        QCOMPARE(timed.entryTop(i), plain.entryTop(i) + i * m.height());
    QCOMPARE(copied(timed), copied(plain));
    const QImage shown = lumtest::renderHistory(timed, LayoutWidth, Paper);
    shown.save(lumtest::artefactPath(QStringLiteral("chatsizes_history.png")));

    // The last message, ended again: without a time and with one once more.
    timed.endMessage(QString(), true);
    // Ending the last message again changes that entry and adds none.
    QCOMPARE(timed.entries().size(), Count);
    // Five of the six rows are left. The relayout at the same width below must arrive at the
    // height that was corrected in place.
    QCOMPARE(timed.contentHeight(), plain.contentHeight() + (Count - 1) * m.height());
    QCOMPARE(timed.relayout(LayoutWidth), timed.contentHeight());
    timed.endMessage(QStringLiteral("10:09"), true);
    QCOMPARE(timed.contentHeight(), plain.contentHeight() + Count * m.height());
    // A new width may break the text differently, but it does so in both histories, so the
    // difference stays at six rows.
    QCOMPARE(timed.relayout(LayoutWidth + 40), plain.relayout(LayoutWidth + 40) + Count * m.height());
}

QTEST_MAIN(tst_ChatSizes)
#include "tst_chatsizes.moc"
