/*
 * Builds chat entries through the begin, insert and end calls of LumBubbleHistory and checks which
 * entries get listed, which blocks they hold, how high they are and what text they copy. A message
 * or system information item is created by its begin call and listed by its end call, and it
 * remains the target of later inserts after that, until another begin or clearMessages. Each test
 * first lays out the empty history, so that the width is known when content arrives. Checks on
 * message text select everything before they read the blocks, because a block is described by its
 * selected text.
 */
#include "LumBubbleHistory.h"

#include "ILumBubbleBlock.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinePiece.h"
#include "LumBubbleLink.h"
#include "LumBubbleMessage.h"
#include "LumBubbleSystemInfo.h"
#include "LumHostStyle.h"
#include "MessageTestStyle.h"

#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {
// Also the y at which findLink starts to look, so it has to match the style value that
// initTestCase sets.
constexpr int TopHeight = 6;
constexpr int LayoutWidth = 360;
// Far enough to take in every item of these tests.
constexpr int FarBelow = 100000;

// The blocks an item laid out, in order, as the pieces on its lines show
// them, each once: "text:<selected text>", "link:<selected text>", "break",
// "emoji", "picture", "control". With `selectEach`, every block is first
// selected whole, for items that take no selection.
QStringList describeBlocks(const std::vector<LumBubbleLine*>& lines, bool selectEach = false)
{
    // Far longer than any text in these tests, so the range from 0 covers a block to its end.
    constexpr int WholeText = 1 << 20;
    QStringList out;
    // The block of the piece before. Holding it as a shared pointer keeps it alive, so a later
    // block cannot turn up at the same address and be taken for it.
    std::shared_ptr<ILumBubbleBlock> last;
    for (LumBubbleLine* line : lines) {
        for (const auto& piece : line->pieceList()) {
            // Pieces of another type have no block to report and are skipped.
            auto* linePiece = dynamic_cast<LumBubbleLinePiece*>(piece.get());
            if (!linePiece)
                continue;
            // The piece refers to its block weakly. The lock keeps the block alive while it is
            // read, and a block that is already gone is left out.
            std::shared_ptr<ILumBubbleBlock> block = linePiece->block().lock();
            // A block that wraps has pieces on several lines, and this reports it once. Only
            // neighbouring pieces are compared, which is enough as long as a block's pieces follow
            // each other.
            if (!block || block == last)
                continue;
            last = block;
            // The selection is left on the block afterwards, so a later read of the same item sees
            // it as selected.
            if (selectEach)
                block->addSelection(0, WholeText);
            switch (block->type()) {
            case ILumBubbleBlock::TextKind:
                // Only selected text shows up here. "text:" can therefore mean an empty block or
                // one that was not selected, and callers have to select first to tell them apart.
                out.append(QStringLiteral("text:") + block->selectedText());
                break;
            case ILumBubbleBlock::LinkKind:
                out.append(QStringLiteral("link:") + block->selectedText());
                break;
            case ILumBubbleBlock::NewLineKind:
                out.append(QStringLiteral("break"));
                break;
            case ILumBubbleBlock::EmojiKind:
                out.append(QStringLiteral("emoji"));
                break;
            case ILumBubbleBlock::PictureKind:
                out.append(QStringLiteral("picture"));
                break;
            case ILumBubbleBlock::ControlKind:
                out.append(QStringLiteral("control"));
                break;
            // An unexpected kind is listed with its number, so it fails the comparison visibly
            // instead of vanishing from the list.
            default:
                out.append(QStringLiteral("kind %1").arg(block->type()));
            }
        }
    }
    return out;
}

// Starts at y = 0, above the first item, which is why copied messages begin with their header. The
// entries need their current heights for the range to reach them, and the rectangles are dropped.
void selectAll(LumBubbleHistory& history)
{
    std::vector<QRect> rects;
    history.selectRange(QPoint(0, 0), QPoint(LayoutWidth, FarBelow), rects);
}

// Takes ownership of the data and returns only its plain text, which is empty when nothing is
// selected.
QString copiedText(LumBubbleHistory& history)
{
    std::unique_ptr<QMimeData> mime(history.selectedMimeData());
    return mime->text();
}

// Returns null both for an index past the end and for an entry of another kind, so QVERIFY on the
// result checks the two at once. The pointer is borrowed from the history and must not be used
// once the entry is released.
LumBubbleMessage* messageAt(LumBubbleHistory& history, int index)
{
    if (index >= history.entries().size())
        return nullptr;
    return dynamic_cast<LumBubbleMessage*>(history.entries()[index].get());
}

// Follows the same rules as messageAt, for system information.
LumBubbleSystemInfo* systemInfoAt(LumBubbleHistory& history, int index)
{
    if (index >= history.entries().size())
        return nullptr;
    return dynamic_cast<LumBubbleSystemInfo*>(history.entries()[index].get());
}

// The first point of the item at `index` whose link has `kind`; a null point
// when there is none.
QPoint findLink(LumBubbleHistory& history, int index, int kind)
{
    // Adds up the heights of the entries above, so the history has to be laid out before this is
    // called. The index must be valid; unlike in messageAt it is not checked.
    int top = TopHeight;
    for (int i = 0; i < index; ++i)
        top += history.entries()[i]->height();
    const int h = history.entries()[index]->height();
    for (int y = top; y < top + h; ++y) {
        // Tries every second pixel to keep the scan short; a link only one pixel wide could be
        // missed.
        for (int x = 0; x < LayoutWidth; x += 2) {
            if (history.linkAt(QPoint(x, y))->type() == kind)
                return QPoint(x, y);
        }
    }
    // Cannot be confused with a hit: the scan starts at y = 6 or lower down, while a null point is
    // (0,0).
    return QPoint();
}

// One entry of each kind that the protocol adds, by name.
void addEntry(LumBubbleHistory& history, const QString& kind, bool append)
{
    // A name that matches none of the branches adds nothing, so a new row in appendAndPrepend_data
    // needs a branch here.
    if (kind == QLatin1String("message")) {
        LumBubbleInfo info;
        history.beginMessage(&info);
        history.insertTextBlock(QStringLiteral("m"), false);
        // The position is chosen by the end call, since the message is not listed before it.
        // Events and hints have no begin and end and take the flag directly.
        history.endMessage(QString(), append);
    } else if (kind == QLatin1String("system information")) {
        history.beginSystemInfo(SeverityLevel::Info);
        history.insertTextBlock(QStringLiteral("s"), true);
        history.endSystemInfo(append);
    } else if (kind == QLatin1String("event")) {
        history.insertEventMsg(QStringLiteral("e"), append);
    } else if (kind == QLatin1String("hint")) {
        history.insertHintMsg(QStringLiteral("h"), append);
    }
}
} // namespace

// Every test makes its own history; only the style values and the picture file, set up once, are
// shared between them.
class tst_HistoryBuilding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void textSplitting_data();
    void textSplitting();
    void systemInfoTextSplitting();
    void oneLayoutPerInsertion();
    void linkKeyDroppedInMessages();
    void appendAndPrepend_data();
    void appendAndPrepend();
    void insertAfterEndExtendsShownMessage();
    void nullRecordBeginsNothing();
    void callsWithoutTargetDoNothing();
    void beginWithoutEndDropsMessage();
    void repeatedEndDoesNotDuplicate();
    void hintHasNoHeightUntilRelayout();
    void eventIsLaidOutAtOnce();
    void systemInfoMsgChangesNothing();
    void emojiBeforeBeginChangesNothing();
    void emojiAndPictureAfterEndExtendMessage();
    void textScaleReachesLaterItemsOnly();
    void clearMessagesReleasesOpenItems();
    void clearFirstKeepsOpenMessage();
    void relistedSelectionStaysTracked_data();
    void relistedSelectionStaysTracked();
    void copyPlainText_data();
    void copyPlainText();

private:
    // Removed from disk together with the test object, so the image files exist for as long as any
    // test can use them.
    QTemporaryDir imageDir;
    // Path of one small picture that serves both the emoji and the image calls.
    QString pictureFile;
};

void tst_HistoryBuilding::initTestCase()
{
    // Comes first because everything below writes or reads in this directory.
    QVERIFY(imageDir.isValid());
    lumhost::setStyleInt("msg_bubble_top_height", TopHeight);
    lumtest::messagestyle::apply(imageDir.path());
    QImage picture(24, 24, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before it is saved.
    picture.fill(Qt::darkCyan);
    pictureFile = imageDir.filePath(QStringLiteral("picture.png"));
    // Without this check a failed write would only surface later, in the tests that insert the
    // picture.
    QVERIFY(picture.save(pictureFile));
}

void tst_HistoryBuilding::textSplitting_data()
{
    QTest::addColumn<QString>("text");
    // Each separator gives one break and always has a text block on either side, even an empty
    // one, so n separators give n + 1 text blocks.
    QTest::addColumn<QStringList>("blocks");

    QTest::newRow("one part") << "abc" << QStringList{"text:abc"};
    // Carriage return and line feed are two separators, not one pair: three parts, the middle one
    // empty.
    QTest::newRow("CR LF gives two breaks around an empty part")
        << "a\r\nb" << QStringList{"text:a", "break", "text:", "break", "text:b"};
    // No separator still means one part, so an empty text adds one empty block rather than
    // nothing.
    QTest::newRow("empty text") << "" << QStringList{"text:"};
    QTest::newRow("line feed") << "a\nb" << QStringList{"text:a", "break", "text:b"};
    QTest::newRow("lone carriage return") << "a\rb" << QStringList{"text:a", "break", "text:b"};
    QTest::newRow("vertical tab") << "a\vb" << QStringList{"text:a", "break", "text:b"};
    QTest::newRow("only a line feed") << "\n" << QStringList{"text:", "break", "text:"};
    QTest::newRow("trailing line feed") << "a\n" << QStringList{"text:a", "break", "text:"};
    QTest::newRow("leading line feed") << "\na" << QStringList{"text:", "break", "text:a"};
    // The character stays inside the text, and the result is a single block.
    QTest::newRow("form feed is no separator") << "a\fb" << QStringList{"text:a\fb"};
}

void tst_HistoryBuilding::textSplitting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, blocks);

    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    LumBubbleInfo info;
    history.beginMessage(&info);
    // The last argument picks the target: false for the open message, true for the open system
    // information.
    history.insertTextBlock(text, false);
    history.endMessage(QString(), true);
    LumBubbleMessage* message = messageAt(history, 0);
    QVERIFY(message);

    // Without this the blocks would have no selected text to report, and "abc" would not show up
    // in the list.
    selectAll(history);
    QCOMPARE(describeBlocks(message->lineList()), blocks);
}

void tst_HistoryBuilding::systemInfoTextSplitting()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    history.beginSystemInfo(SeverityLevel::Warning);
    history.insertTextBlock(QStringLiteral("a\r\nb"), true);
    history.insertLinkBlock(QStringLiteral("more"), QStringLiteral("key"), true);
    history.endSystemInfo(true);
    LumBubbleSystemInfo* item = systemInfoAt(history, 0);
    QVERIFY(item);

    // The selection of the history is not used here; describeBlocks selects each block itself. The
    // link shows its text "more", while the key does not appear among the blocks.
    QCOMPARE(describeBlocks(item->lineList(), true),
             (QStringList{"text:a", "break", "text:", "break", "text:b", "link:more"}));
}

void tst_HistoryBuilding::oneLayoutPerInsertion()
{
    // Every insertion leaves the open message laid out at the layout width,
    // so its height is current before anything relays out.
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("one"), false);
    history.endMessage(QString(), true);
    const int oneLine = history.entries()[0]->height();
    QVERIFY(oneLine > 0);

    // The message has already ended and is listed, and it still takes the text. No relayout is
    // called before its height is read.
    history.insertTextBlock(QStringLiteral("two\nthree"), false);
    const int threeLines = history.entries()[0]->height();
    QVERIFY(threeLines > oneLine);
    // The total picks up the grown entry at once, so a caller can resize its view right after an
    // insertion.
    QCOMPARE(history.contentHeight(), TopHeight + threeLines);
    // A relayout at the same width finds nothing new.
    QCOMPARE(history.relayout(LayoutWidth), TopHeight + threeLines);
}

void tst_HistoryBuilding::linkKeyDroppedInMessages()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    LumBubbleInfo info;
    history.beginMessage(&info);
    // A message accepts the key argument but its link returns the displayed text, as the
    // comparison with "example.org" below shows.
    history.insertLinkBlock(QStringLiteral("example.org"), QStringLiteral("the key"), false);
    history.endMessage(QString(), true);
    history.beginSystemInfo(SeverityLevel::Info);
    history.insertLinkBlock(QStringLiteral("details"), QStringLiteral("the key"), true);
    history.endSystemInfo(true);
    // Brings both entries' heights up to date, because findLink works out from them where the
    // second entry starts.
    history.relayout(LayoutWidth);

    const QPoint onMessageLink = findLink(history, 0, LumBubbleLink::LinkKind);
    QVERIFY(!onMessageLink.isNull());
    QCOMPARE(history.linkAt(onMessageLink)->value(), QStringLiteral("example.org"));
    // Rules out that the message offers the key through a second link of the other kind.
    QVERIFY(findLink(history, 0, LumBubbleLink::SystemInfoKind).isNull());

    const QPoint onSystemLink = findLink(history, 1, LumBubbleLink::SystemInfoKind);
    QVERIFY(!onSystemLink.isNull());
    // For system information it is the other way round: the value is the key, not the displayed
    // text "details".
    QCOMPARE(history.linkAt(onSystemLink)->value(), QStringLiteral("the key"));
}

void tst_HistoryBuilding::appendAndPrepend_data()
{
    QTest::addColumn<QString>("kind");
    // The strings double as row names and as the values that addEntry compares, so they must match
    // its branches exactly.
    for (const char* kind : {"message", "system information", "event", "hint"})
        QTest::newRow(kind) << kind;
}

void tst_HistoryBuilding::appendAndPrepend()
{
    QFETCH(QString, kind);

    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    QList<const ILumBubbleItem*> expected;
    // Alternating ends shows a wrong insertion point in either direction: entries 1 to 4 must end
    // up in the order 4, 2, 1, 3.
    const bool appends[] = {true, false, true, false};
    for (bool append : appends) {
        // This copy also holds references to the old entries, so none of them can be freed and its
        // address reused by the new one.
        const auto before = history.entries();
        addEntry(history, kind, append);
        QCOMPARE(history.entries().size(), before.size() + 1);
        const ILumBubbleItem* added = append ? history.entries().last().get() : history.entries().first().get();
        // The entry at the chosen end must be a new object. An old one there would mean that the
        // new entry went to the other end.
        for (const auto& old : before)
            QVERIFY(old.get() != added);
        if (append)
            expected.append(added);
        else
            expected.prepend(added);
    }
    QList<const ILumBubbleItem*> actual;
    for (const auto& entry : history.entries())
        actual.append(entry.get());
    // Compares identities, so the earlier entries must also have kept their order and not just
    // their number.
    QCOMPARE(actual, expected);
}

void tst_HistoryBuilding::insertAfterEndExtendsShownMessage()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("first"), false);
    history.endMessage(QString(), true);
    // Puts another entry after the message, so the inserts below have to find their target as the
    // open message and not as the last entry.
    history.insertEventMsg(QStringLiteral("between"), true);

    history.insertTextBlock(QStringLiteral("second"), false);
    history.insertLinkBlock(QStringLiteral("link"), QString(), false);
    QCOMPARE(history.entries().size(), 2);
    selectAll(history);
    // There is no "break" between the texts: separate inserts follow one another directly, and
    // only separators within a text produce breaks.
    QCOMPARE(describeBlocks(messageAt(history, 0)->lineList()),
             (QStringList{"text:first", "text:second", "link:link"}));
}

void tst_HistoryBuilding::nullRecordBeginsNothing()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    history.beginMessage(nullptr);
    // With no message begun the text is dropped; it is not kept for a message that starts later.
    history.insertTextBlock(QStringLiteral("lost"), false);
    history.endMessage(QString(), true);
    QVERIFY(history.entries().isEmpty());

    // With a message open, a null record leaves it open.
    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("a"), false);
    history.endMessage(QString(), true);
    // Does not replace the open message, so "b" joins "a" in the same entry and the end call after
    // it adds no second one.
    history.beginMessage(nullptr);
    history.insertTextBlock(QStringLiteral("b"), false);
    history.endMessage(QString(), true);
    QCOMPARE(history.entries().size(), 1);
    selectAll(history);
    QCOMPARE(describeBlocks(messageAt(history, 0)->lineList()), (QStringList{"text:a", "text:b"}));
}

void tst_HistoryBuilding::callsWithoutTargetDoNothing()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    history.insertTextBlock(QStringLiteral("t"), false);
    // Both targets are tried, since neither a message nor system information has been begun yet.
    history.insertTextBlock(QStringLiteral("t"), true);
    history.insertLinkBlock(QStringLiteral("l"), QStringLiteral("k"), false);
    history.insertLinkBlock(QStringLiteral("l"), QStringLiteral("k"), true);
    history.insertEmojiBlock(pictureFile);
    history.insertImageBlock(pictureFile);
    // A null control without an open message is accepted and ignored as well.
    history.insertControlBlock(nullptr);
    history.endMessage(QString(), true);
    history.endSystemInfo(true);
    QVERIFY(history.entries().isEmpty());
    QCOMPARE(history.contentHeight(), TopHeight);

    // Text for system information does not go to an open message.
    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("mine"), false);
    // Meant for system information, and none is open. It must be dropped rather than fall back to
    // the message, which would otherwise contain more than "mine".
    history.insertTextBlock(QStringLiteral("not mine"), true);
    history.insertLinkBlock(QStringLiteral("not mine either"), QStringLiteral("k"), true);
    history.endMessage(QString(), true);
    // Has nothing to list, so the message remains the only entry.
    history.endSystemInfo(true);
    QCOMPARE(history.entries().size(), 1);
    selectAll(history);
    QCOMPARE(describeBlocks(messageAt(history, 0)->lineList()), QStringList{"text:mine"});
}

void tst_HistoryBuilding::beginWithoutEndDropsMessage()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("dropped"), false);
    // Replaces the open message. The first one was not ended, so it was not listed and its text is
    // gone with it.
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("kept"), false);
    history.endMessage(QString(), true);

    QCOMPARE(history.entries().size(), 1);
    selectAll(history);
    QCOMPARE(describeBlocks(messageAt(history, 0)->lineList()), QStringList{"text:kept"});
}

void tst_HistoryBuilding::repeatedEndDoesNotDuplicate()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("once"), false);
    history.endMessage(QString(), true);
    history.insertEventMsg(QStringLiteral("event"), true);
    history.endMessage(QString(), true);
    // Asks for the other end this time. A message that is already listed stays where it is,
    // whatever the flag says.
    history.endMessage(QString(), false);

    history.beginSystemInfo(SeverityLevel::Error);
    history.insertTextBlock(QStringLiteral("info"), true);
    // Prepends, so the expected order becomes system information, message, event. The second end
    // call below asks for the end of the list and must not move the entry there.
    history.endSystemInfo(false);
    history.endSystemInfo(true);

    QCOMPARE(history.entries().size(), 3);
    QVERIFY(systemInfoAt(history, 0));
    QVERIFY(messageAt(history, 1));
    QCOMPARE(history.entries()[2]->type(), int(ILumBubbleItem::EventKind));

    // Once removed, ending it again lists it again.
    QVERIFY(history.clearSecondMessage());
    // The list now holds the system information and the event. The message is still the open one,
    // so its end call appends it again at index 2.
    history.endMessage(QString(), true);
    QCOMPARE(history.entries().size(), 3);
    QVERIFY(messageAt(history, 2));
}

void tst_HistoryBuilding::hintHasNoHeightUntilRelayout()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    history.insertHintMsg(QStringLiteral("a hint"), true);
    QCOMPARE(history.entries().size(), 1);
    QCOMPARE(history.entries()[0]->type(), int(ILumBubbleItem::HintKind));
    // A hint is listed without being laid out, unlike an event, so whoever inserts it has to
    // relayout before it takes up space.
    QCOMPARE(history.entries()[0]->height(), 0);
    QCOMPARE(history.contentHeight(), TopHeight);

    // The first relayout after the insertion gives the hint its height, and the returned total
    // already includes it.
    const int total = history.relayout(LayoutWidth);
    QVERIFY(history.entries()[0]->height() > 0);
    QCOMPARE(total, TopHeight + history.entries()[0]->height());
}

void tst_HistoryBuilding::eventIsLaidOutAtOnce()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    history.insertEventMsg(QStringLiteral("an event"), false);
    QCOMPARE(history.entries()[0]->type(), int(ILumBubbleItem::EventKind));
    // Read straight after the insertion, with no relayout in between.
    const int height = history.entries()[0]->height();
    QVERIFY(height > 0);
    // Laying out again at the same width must give the same height, so the one from the insertion
    // was already final.
    QCOMPARE(history.relayout(LayoutWidth), TopHeight + height);
}

void tst_HistoryBuilding::systemInfoMsgChangesNothing()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    addEntry(history, QStringLiteral("event"), true);
    // A copy of the list with its shared pointers, so the comparison at the end covers identity
    // and order as well as the number of entries.
    const auto before = history.entries();
    history.insertSystemInfoMsg(QStringLiteral("ignored"), true);
    history.insertSystemInfoMsg(QStringLiteral("ignored"), false);
    QCOMPARE(history.entries(), before);
}

void tst_HistoryBuilding::emojiBeforeBeginChangesNothing()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    history.insertEmojiBlock(pictureFile);
    QVERIFY(history.entries().isEmpty());

    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("x"), false);
    history.endMessage(QString(), true);
    selectAll(history);
    // The emoji from before the begin call must not turn up in the message; only the text inserted
    // after it does.
    QCOMPARE(describeBlocks(messageAt(history, 0)->lineList()), QStringList{"text:x"});
}

void tst_HistoryBuilding::emojiAndPictureAfterEndExtendMessage()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("x"), false);
    history.endMessage(QString(), true);

    // The message has already ended; both blocks still go to it, in the order of the calls, and no
    // new entry appears.
    history.insertEmojiBlock(pictureFile);
    history.insertImageBlock(pictureFile);
    QCOMPARE(history.entries().size(), 1);
    selectAll(history);
    QCOMPARE(describeBlocks(messageAt(history, 0)->lineList()), (QStringList{"text:x", "emoji", "picture"}));
}

void tst_HistoryBuilding::textScaleReachesLaterItemsOnly()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("x"), false);
    history.endMessage(QString(), true);
    // Called between two messages with the same text, so a difference in height can only come from
    // the scale.
    history.updateTextScale(300);
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("x"), false);
    history.endMessage(QString(), true);

    // Lays out both messages again. The first must stay small even now, so its scale is fixed
    // before this point and not looked up at layout time.
    history.relayout(LayoutWidth);
    const int small = history.entries()[0]->height();
    const int large = history.entries()[1]->height();
    QVERIFY2(large > small, qPrintable(QStringLiteral("%1 vs %2").arg(large).arg(small)));
}

void tst_HistoryBuilding::clearMessagesReleasesOpenItems()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("x"), false);
    history.endMessage(QString(), true);
    history.beginSystemInfo(SeverityLevel::Info);
    history.endSystemInfo(true);
    // Weak pointers watch the two items without keeping them alive.
    std::weak_ptr<ILumBubbleItem> message = history.entries()[0];
    std::weak_ptr<ILumBubbleItem> systemInfo = history.entries()[1];

    history.clearMessages();
    // Both items have ended but are still open for inserts. They expire only if the history drops
    // those references as well as the list.
    QVERIFY(message.expired());
    QVERIFY(systemInfo.expired());
    // Nothing is open any more.
    history.insertTextBlock(QStringLiteral("y"), false);
    history.endMessage(QString(), true);
    history.endSystemInfo(true);
    QVERIFY(history.entries().isEmpty());
}

void tst_HistoryBuilding::clearFirstKeepsOpenMessage()
{
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(QStringLiteral("x"), false);
    history.endMessage(QString(), true);
    std::weak_ptr<ILumBubbleItem> message = history.entries()[0];

    QVERIFY(history.clearFirstMessage());
    QVERIFY(history.entries().isEmpty());
    // Removing the entry from the list does not close it: unlike clearMessages, this leaves the
    // history holding the message as the insert target.
    QVERIFY(!message.expired());
    // The temporary shared pointer is gone after this line. The raw pointer stays usable because
    // the history still owns the message, as just verified.
    auto* open = dynamic_cast<LumBubbleMessage*>(message.lock().get());
    const int before = open->height();
    history.insertTextBlock(QStringLiteral("more\nlines"), false);
    // An insertion lays out the open message even while it is not listed; otherwise the height
    // would not change here.
    QVERIFY(open->height() > before);
}

void tst_HistoryBuilding::relistedSelectionStaysTracked_data()
{
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("clearedMeanwhile");

    QTest::newRow("first entry") << false << false;
    QTest::newRow("second entry") << true << false;
    QTest::newRow("selection cleared while off the list") << false << true;
}

// The open message is selected, taken off the list, and listed again by its
// end call: its selection can be copied and cleared like any other, also when
// the history's selection was cleared while the message was off the list.
void tst_HistoryBuilding::relistedSelectionStaysTracked()
{
    QFETCH(bool, second);
    QFETCH(bool, clearedMeanwhile);

    const QString text = QStringLiteral("still selected");
    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    // Moves the message to index 1, so that clearSecondMessage is the call that takes it off the
    // list.
    if (second)
        history.insertEventMsg(QStringLiteral("event"), true);
    LumBubbleInfo info;
    history.beginMessage(&info);
    history.insertTextBlock(text, false);
    history.endMessage(QString(), true);
    const int index = second ? 1 : 0;
    // Keeps the entry at hand while it is off the list, to check later that the same object
    // returns and what it still has selected.
    const std::shared_ptr<ILumBubbleItem> entry = history.entries()[index];
    selectAll(history);
    // The reference value for the copy after relisting. It may hold more than the message text,
    // hence contains and not equality.
    const QString selected = copiedText(history);
    QVERIFY2(selected.contains(text), qPrintable(selected));

    QVERIFY(second ? history.clearSecondMessage() : history.clearFirstMessage());
    // Reaches listed entries only. The message is off the list at this moment and keeps its own
    // selection.
    if (clearedMeanwhile)
        history.clearSelection();
    // Lists the message again with its selection. The history then has to report a selection, even
    // if its flag was cleared in the meantime.
    history.endMessage(QString(), true);
    history.relayout(LayoutWidth);
    QCOMPARE(history.entries().last(), entry);

    QVERIFY(history.hasSelection());
    // Identical to the copy before the removal, so nothing of the selection was lost while the
    // entry was off the list.
    QCOMPARE(copiedText(history), selected);
    history.clearSelection();
    QCOMPARE(copiedText(history), QString());
    // The entry itself holds nothing any more.
    QTextDocument document;
    QTextCursor cursor(&document);
    // A false result means that the entry had nothing to insert at the cursor, so the clearing
    // reached the relisted entry itself.
    QVERIFY(!entry->copySelection(cursor));
}

void tst_HistoryBuilding::copyPlainText_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("plainText");

    // The selection starts above the first message, which puts the header
    // "H:" and a line break first.
    QTest::newRow("empty line inside") << QStringList{"a\n\nb"} << "H:\na\n\nb";
    // Two breaks in a row copy like an empty line, so the expected text is the same as in the row
    // above.
    QTest::newRow("CR LF gives two breaks") << QStringList{"a\r\nb"} << "H:\na\n\nb";
    QTest::newRow("trailing break") << QStringList{"a\n"} << "H:\na\n";
    // The first break ends the header line and the second one is the message's own.
    QTest::newRow("leading break") << QStringList{"\na"} << "H:\n\na";
    // The two breaks of the first message are kept, and one more separates it from the next:
    // "H:\na\n\n" + "\n" + "H:\nb".
    QTest::newRow("two messages, the first ending in an empty line")
        << QStringList{"a\n\n", "b"} << "H:\na\n\n\nH:\nb";
    QTest::newRow("two messages") << QStringList{"a", "b"} << "H:\na\nH:\nb";
}

void tst_HistoryBuilding::copyPlainText()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, plainText);

    LumBubbleHistory history(100);
    history.relayout(LayoutWidth);
    LumBubbleInfo info;
    // One record serves all messages of a row, so each of them copies with the same header.
    info.copyHeader = QStringLiteral("H:");
    for (const QString& text : messages) {
        history.beginMessage(&info);
        history.insertTextBlock(text, false);
        history.endMessage(QString(), true);
    }
    // Settles the heights of all messages before the selection is matched against their positions.
    history.relayout(LayoutWidth);
    selectAll(history);
    QCOMPARE(copiedText(history), plainText);
}

// Defines main, so this file and the other history test each need an executable of their own.
QTEST_MAIN(tst_HistoryBuilding)
#include "tst_historybuilding.moc"
