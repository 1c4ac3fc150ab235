// The keys of sizes that fit a chat at 0, as a host's own style service
// answers keys it does not know: emoji and pictures keep the sizes the line
// width alone gives them, and the time a message is ended with changes
// nothing, neither heights nor pixels.

#include "ILumBubbleBlock.h"
#include "ImageFixtures.h"
#include "KeptImageBlock.h"
#include "LumBubbleEmojiBlock.h"
#include "LumBubbleHistory.h"
#include "LumBubbleImageBlock.h"
#include "LumBubbleLine.h"
#include "LumBubbleMessage.h"
#include "LumBubbleMessageStyle.h"
#include "LumHostStyle.h"
#include "MessageTestStyle.h"
#include "MessageText.h"
#include "RowFileTag.h"
#include "SenderInfo.h"
#include "SizedContent.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace ms = lumtest::messagestyle;
using lumtest::fileTag;
using lumtest::senderInfo;

namespace {

const QColor Paper(Qt::white);
constexpr int LayoutWidth = 500;

} // namespace

// Images are checked against a block that scales in the plain way, and times against a history
// without them. Both sides are built by the same steps, so a difference can come only from the
// part under test.
class tst_ChatSizesOff : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void imagesKeepTheirLineSize_data();
    void imagesKeepTheirLineSize();
    void timeChangesNothing_data();
    void timeChangesNothing();

private:
    QTemporaryDir dir;
};

void tst_ChatSizesOff::initTestCase()
{
    QVERIFY(dir.isValid());
    // Has to come before the zeros below, which would otherwise be overwritten by the theme's
    // values.
    ms::apply(dir.path());
    // The built-in theme switches them on.
    lumhost::setStyleInt("msg_bubble_emoji_fit_line", 0);
    lumhost::setStyleInt("msg_bubble_picture_max_height", 0);
    lumhost::setStyleInt("msg_bubble_show_time", 0);
    // Size and colour of the time stay usable, so a missing font or colour cannot be the reason
    // that no time appears.
    lumhost::setStyleInt("msg_bubble_time_font_size_px", 11);
    lumhost::setStyleString("msg_bubble_time_font_color", "#009600");
}

void tst_ChatSizesOff::imagesKeepTheirLineSize_data()
{
    QTest::addColumn<QSize>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("textBefore");

    const int emoji = ILumBubbleBlock::EmojiKind;
    const int picture = ILumBubbleBlock::PictureKind;
    QTest::newRow("64 px emoji beside text") << QSize(64, 64) << emoji << QStringLiteral("Hi ");
    QTest::newRow("1500 px emoji alone") << QSize(1500, 1500) << emoji << QString();
    QTest::newRow("wide emoji") << QSize(90, 30) << emoji << QStringLiteral("so ");
    // One pixel wide fits every line here, so this file must be shown at its full 40000 px of
    // height.
    QTest::newRow("strip of 1 x 40000") << QSize(1, 40000) << picture << QStringLiteral("Look:");
    QTest::newRow("tall photo") << QSize(200, 1000) << picture << QStringLiteral("Look:");
    // Reduced by the width alone: a line of 450 px would give 450 by 2400 * 450 / 1200 = 900.
    QTest::newRow("reduced to the line") << QSize(1200, 2400) << picture << QString();
}

void tst_ChatSizesOff::imagesKeepTheirLineSize()
{
    QFETCH(QSize, file);
    QFETCH(int, kind);
    QFETCH(QString, textBefore);
    const QString path = lumtest::writeFixtureFile(
        dir, fileTag() + QStringLiteral(".png"),
        lumtest::encodedImage(lumtest::patternedImage(file.width(), file.height()), "PNG"));

    const LumBubbleInfo info = senderInfo(false);
    // Builds both messages in the same way, so that they differ in the block alone. The block is
    // moved in, and the message is laid out at the end, which the sizes read afterwards rely on.
    const auto build = [&](LumBubbleMessage& message, std::shared_ptr<ILumBubbleBlock> block) {
        if (!textBefore.isEmpty())
            lumtest::appendText(message, textBefore);
        message.addBlock(std::move(block));
        message.layout(LayoutWidth);
    };
    LumBubbleMessage shown(&info, 100);
    // The column's kind decides which class shows the file. The same kind is passed to the plain
    // block below, so pieceRectOf() can find both pieces by it.
    build(shown, kind == ILumBubbleBlock::EmojiKind ? LumBubbleEmojiBlock::create(path)
                                                    : LumBubbleImageBlock::create(path));
    // The plain way, which keeps the image and knows no height limit here.
    LumBubbleMessage kept(&info, 100);
    build(kept, lumtest::KeptImageBlock::create(path, kind));

    // The line's width alone reduces it, however tall it is.
    const int w1 = std::min(file.width(), shown.maxLineWidth());
    const QSize expected(w1, file.height() * w1 / file.width());
    const QRect piece = lumtest::pieceRectOf(shown, kind);
    QCOMPARE(piece.size(), expected);
    // Compares the place as well as the size, so an image of the right size on another line fails
    // here.
    QCOMPARE(lumtest::pieceRectOf(kept, kind), piece);
    // Taller than the text: its line is as tall as the image.
    int tallest = 0;
    // The image may share the first line or stand on a later one, so the tallest of the lines is
    // taken. This needs files that are higher than a line of text; the lowest row has 30 px.
    for (const LumBubbleLine* line : shown.lineList())
        tallest = std::max(tallest, line->height());
    QCOMPARE(tallest, expected.height());
    QCOMPARE(shown.height(), kept.height());
    QCOMPARE(shown.bubbleRect(), kept.bubbleRect());
    QCOMPARE(lumtest::renderMessage(shown, LayoutWidth, Paper), lumtest::renderMessage(kept, LayoutWidth, Paper));
}

void tst_ChatSizesOff::timeChangesNothing_data()
{
    QTest::addColumn<bool>("isSelf");
    QTest::addColumn<bool>("hasBubble");

    QTest::newRow("other user") << false << true;
    QTest::newRow("own message") << true << true;
    QTest::newRow("other user without bubble") << false << false;
}

void tst_ChatSizesOff::timeChangesNothing()
{
    QFETCH(bool, isSelf);
    QFETCH(bool, hasBubble);
    // One sender for all the messages, declared before the histories that get its address.
    LumBubbleInfo info = senderInfo(isSelf, hasBubble);

    constexpr int Count = 4;
    LumBubbleHistory timed(100);
    LumBubbleHistory plain(100);
    timed.relayout(LayoutWidth);
    plain.relayout(LayoutWidth);
    for (int i = 0; i < Count; ++i) {
        // Both histories take the same calls side by side. The comparison with &timed gives one of
        // them a time and the other an empty text.
        for (LumBubbleHistory* h : {&timed, &plain}) {
            h->beginMessage(&info);
            h->insertTextBlock(QStringLiteral("k"), false);
            h->insertTextBlock(QStringLiteral("Message number %1").arg(i), false);
            h->endMessage(h == &timed ? QStringLiteral("Yesterday, 10:0%1").arg(i) : QString(), true);
        }
    }
    QCOMPARE(timed.contentHeight(), plain.contentHeight());
    // Heights are compared message by message too, since a gain in one and a loss in another would
    // cancel out in the total.
    for (int i = 0; i < Count; ++i)
        QCOMPARE(timed.entries()[i]->height(), plain.entries()[i]->height());
    QCOMPARE(lumtest::renderHistory(timed, LayoutWidth, Paper), lumtest::renderHistory(plain, LayoutWidth, Paper));
}

QTEST_MAIN(tst_ChatSizesOff)
#include "tst_chatsizes_off.moc"
