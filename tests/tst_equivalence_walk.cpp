// The history keeps its items' tops between relayouts, searches bands by
// bisection and tells only the items that can be concerned to lay out, hide,
// clear or copy. Whatever it did, the result must be that of walking every
// item from the top, summing heights, as the plain algorithm does: checked
// here against such a walk over the same items, after every kind of change
// to the list, with and without an item of negative height (whose tops are
// out of order), with embedded controls and with items the history does not
// know.

#include "LumBubbleHistory.h"

#include "ILumBubbleItem.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLink.h"
#include "LumBubbleMessage.h"
#include "LumHostStyle.h"
#include "TestControl.h"
#include "TestItem.h"

#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <vector>

using lumtest::TestControl;
using lumtest::TestItem;

namespace {

// Written into the style by initTestCase() and used by the walk as its starting height. Both sides
// must have the same value, or every top would be shifted.
constexpr int TopHeight = 9;
constexpr int WideWidth = 560;
constexpr int NarrowWidth = 230;
constexpr int BandHeight = 180;
constexpr int GridStepX = 11;
constexpr int GridStepY = 4;

// ---- The walk over every item ----------------------------------------------

// Every item laid out, as a relayout that trusts no item would.
int walkedRelayout(LumBubbleHistory& h, int width)
{
    // Adds what each layout call returns. A negative height lowers the total, so the tops that
    // follow lie above the ones before.
    int total = TopHeight;
    for (const auto& item : h.entries())
        total += item->layout(width);
    return total;
}

// Lays nothing out and sums the heights the items hold. Comparing it with the sum of the layout
// results shows whether both ways of asking agree.
int walkedContentHeight(LumBubbleHistory& h)
{
    int total = TopHeight;
    for (const auto& item : h.entries())
        total += item->height();
    return total;
}

void walkedPaint(LumBubbleHistory& h, QPainter* painter, int top, int bottom)
{
    const auto& items = h.entries();
    painter->translate(0, TopHeight);
    int y = TopHeight;
    int i = 0;
    // Passes over items that end above the band and hides their controls. The comparison is
    // strict: with the first item 30 high, its end is at 39, so a band starting at 39 still paints
    // it.
    for (; i < items.size() && y + items[i]->height() < top; ++i) {
        const int height = items[i]->height();
        items[i]->hideControls();
        painter->translate(0, height);
        y += height;
    }
    // An item that starts exactly at the bottom is painted too. Once a phase has ended it is not
    // entered again, even if a negative height moves y back, so the order of the list decides and
    // not the position.
    for (; i < items.size() && y <= bottom; ++i) {
        const int height = items[i]->height();
        items[i]->paint(painter);
        painter->translate(0, height);
        y += height;
    }
    // The painter is not moved for these, so it ends below the last painted item. comparePaint()
    // compares that end position as well.
    for (; i < items.size(); ++i)
        items[i]->hideControls();
}

// An item owns the rows from its top up to, but not including, its end: at top 9 and height 25
// these are 9 to 33, and 34 belongs to the next. An item of zero or negative height owns no row.
// Where tops overlap, the first match in list order wins. On a miss the result is -1 and itemTop
// is left as it was.
int walkedItemAt(LumBubbleHistory& h, int y, int& itemTop)
{
    int top = TopHeight;
    for (int i = 0; i < h.entries().size(); ++i) {
        const int height = h.entries()[i]->height();
        if (top <= y && y < top + height) {
            itemTop = top;
            return i;
        }
        top += height;
    }
    return -1;
}

QString walkedLinkAt(LumBubbleHistory& h, const QPoint& p)
{
    int top = 0;
    const int i = walkedItemAt(h, p.y(), top);
    // The trailing space makes this equal to what the two-part format gives for a default link
    // with an empty value.
    if (i < 0)
        return QStringLiteral("%1 ").arg(LumBubbleLink().type());
    const std::unique_ptr<LumBubbleLink> link = h.entries()[i]->linkAt(QPoint(p.x(), p.y() - top));
    return QStringLiteral("%1 %2").arg(link->type()).arg(link->value());
}

QString walkedAvatarAt(LumBubbleHistory& h, const QPoint& p)
{
    int top = 0;
    const int i = walkedItemAt(h, p.y(), top);
    quint64 id = 0;
    if (i < 0 || h.entries()[i]->type() != ILumBubbleItem::MessageKind)
        return QStringLiteral("no");
    const auto* message = dynamic_cast<const LumBubbleMessage*>(h.entries()[i].get());
    // The id is read only after avatarAt() has succeeded. A gap, an item of another kind and a
    // message without an avatar at the point all give the same "no".
    if (!message || !message->avatarAt(QPoint(p.x(), p.y() - top), id))
        return QStringLiteral("no");
    return QString::number(id);
}

// Needs from above to, and appends to rects without emptying it. Each item is cleared first, also
// outside the span, so nothing of an earlier selection stays. The points go to an item relative to
// its top, and its rectangles are moved back into content coordinates.
void walkedSelectRange(LumBubbleHistory& h, const QPoint& from, const QPoint& to, std::vector<QRect>& rects)
{
    int top = TopHeight;
    for (const auto& item : h.entries()) {
        const int height = item->height();
        item->clearSelection();
        if (from.y() < top + height && to.y() >= top) {
            std::vector<QRect> itemRects;
            item->select(QPoint(from.x(), from.y() - top), QPoint(to.x(), to.y() - top), itemRects);
            for (const QRect& r : itemRects)
                rects.push_back(r.translated(0, top));
        }
        top += height;
    }
}

// The line break goes in before it is known whether the item copies anything, and is undone if it
// does not. With three items of which the middle one copies nothing, the result is the first, one
// break and the third. This relies on an item that returns false having inserted nothing, since
// undo() takes back the latest edit.
QStringList walkedCopy(LumBubbleHistory& h)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    bool copied = false;
    for (const auto& item : h.entries()) {
        const bool separated = copied;
        if (separated)
            cursor.insertText(QStringLiteral("\n"));
        if (item->copySelection(cursor))
            copied = true;
        else if (separated)
            document.undo();
    }
    return {document.toPlainText(), document.toHtml()};
}

QStringList historyCopy(LumBubbleHistory& h)
{
    // The pointer owns the returned object. It is used without a check, so the history has to
    // return an object for an empty selection too.
    std::unique_ptr<QMimeData> mime(h.selectedMimeData());
    return {mime->text(), mime->html()};
}

// ---- The conversation ----------------------------------------------------------

struct Controls {
    // Declared before the controls that take its address, so it is built before them and destroyed
    // after them.
    QWidget host;
    TestControl inMessage{QSizeF(80, 24), &host};
    TestControl asItem{QSizeF(120, 30), &host};
    TestControl late{QSizeF(60, 20), &host};

    QStringList states()
    {
        QStringList out;
        for (TestControl* c : {&inMessage, &asItem, &late}) {
            if (!c->widget()) {
                out << QStringLiteral("deleted");
                continue;
            }
            out << QStringLiteral("%1 %2,%3 %4")
                       .arg(c->widget()->isHidden() ? "hidden" : "shown")
                       .arg(c->widget()->x())
                       .arg(c->widget()->y())
                       .arg(c->selected);
        }
        return out;
    }
};

LumBubbleInfo person(quint64 id, bool self)
{
    LumBubbleInfo info;
    info.userId = id;
    info.isSelf = self;
    info.hasBubble = true;
    info.name = QStringLiteral("User %1").arg(id);
    info.copyHeader = QStringLiteral("User %1 said").arg(id);
    return info;
}

// Each message gets a link block, so the link grid has something to find in it. The append flag
// chooses the end of the list or its top.
void addMessage(LumBubbleHistory& h, quint64 id, bool self, const QString& text, bool append = true)
{
    LumBubbleInfo info = person(id, self);
    h.beginMessage(&info);
    h.insertTextBlock(text, false);
    h.insertLinkBlock(QStringLiteral("link of %1").arg(id), QString(), false);
    h.endMessage(QString(), append);
}

// Reports the event kind but is a class of the tests, so its type alone does not tell the history
// what it is. The caller can keep the pointer and change the item after adding it.
std::shared_ptr<TestItem> unknownItem(int height, const QString& copy)
{
    auto item = std::make_shared<TestItem>(height, ILumBubbleItem::EventKind);
    item->copyText = copy;
    item->linkType = 1;
    item->linkValue = QStringLiteral("unknown item link");
    return item;
}

} // namespace

class tst_EquivalenceWalk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void historyAnswersAsTheWalk_data();
    void historyAnswersAsTheWalk();

private:
    // Compares everything the history answers with the walk, at `width`.
    void compare(LumBubbleHistory& h, Controls& controls, int width, const char* stage);
    void comparePaint(LumBubbleHistory& h, Controls& controls, int width, int top, const char* stage);
    void compareSelection(LumBubbleHistory& h, const QPoint& a, const QPoint& b, const QPoint& word,
                          const char* stage);
};

void tst_EquivalenceWalk::initTestCase()
{
    lumhost::setStyleInt("msg_bubble_top_height", TopHeight);
}

void tst_EquivalenceWalk::comparePaint(LumBubbleHistory& h, Controls& controls, int width, int top,
                                       const char* stage)
{
    // Puts content row top on image row 0. The sideways shift of 3 would reveal a paint that
    // replaced the painter's transform instead of adding to it.
    const QPointF entry(3, -top);
    QImage mine(width, BandHeight, QImage::Format_ARGB32_Premultiplied);
    mine.fill(Qt::gray);
    QImage walked = mine;
    QTransform mineEnd;
    QTransform walkedEnd;
    QStringList mineStates;
    {
        QPainter p(&mine);
        p.translate(entry);
        h.paint(&p, top, top + BandHeight);
        mineEnd = p.transform();
        // Has to be read before the walk, which moves and hides the same widgets. A control that
        // the history left shown outside the band is hidden by the walk, and the two states then
        // differ.
        mineStates = controls.states();
    }
    {
        QPainter p(&walked);
        p.translate(entry);
        walkedPaint(h, &p, top, top + BandHeight);
        walkedEnd = p.transform();
    }
    QVERIFY2(mine == walked, qPrintable(QStringLiteral("%1: band at %2 paints differently").arg(stage).arg(top)));
    QCOMPARE(mineEnd, walkedEnd);
    QCOMPARE(mineStates, controls.states());
}

void tst_EquivalenceWalk::compareSelection(LumBubbleHistory& h, const QPoint& a, const QPoint& b,
                                           const QPoint& word, const char* stage)
{
    std::vector<QRect> mine;
    h.selectRange(a, b, mine);
    const QStringList mineCopy = historyCopy(h);
    QCOMPARE(mineCopy, walkedCopy(h));

    // The walk, from the other end, selects the same again.
    std::vector<QRect> walked;
    // The history takes the ends in any order, the walk only the upper one first. On the same row
    // the left one counts as first.
    const bool aFirst = a.y() < b.y() || (a.y() == b.y() && a.x() <= b.x());
    walkedSelectRange(h, aFirst ? a : b, aFirst ? b : a, walked);
    QVERIFY2(mine == walked, stage);
    QCOMPARE(historyCopy(h), mineCopy);

    // A word on top, which clears nothing.
    h.selectWordAt(word);
    // The walk asks every item, so a history that did not note the word's item as selected would
    // copy less here.
    QCOMPARE(historyCopy(h), walkedCopy(h));
}

void tst_EquivalenceWalk::compare(LumBubbleHistory& h, Controls& controls, int width, const char* stage)
{
    const int height = h.relayout(width);
    // Had it skipped an item that needed laying out, this would tell.
    QCOMPARE(walkedRelayout(h, width), height);
    QCOMPARE(height, walkedContentHeight(h));
    QCOMPARE(h.contentHeight(), height);
    // Nothing has changed since the last layout, so asking again must give the same height.
    QCOMPARE(h.relayout(width), height);

    // The first band ends at row 0, above the first item at 9, and the last starts below the
    // content, so both must paint nothing and hide every control. The one before it reaches half a
    // band past the end.
    for (int top : {-BandHeight, 0, height / 4, height / 2, height - BandHeight / 2, height + 10}) {
        comparePaint(h, controls, width, top, stage);
        // A failed check returns only from the helper it stands in, so each caller has to ask
        // before it goes on.
        if (QTest::currentTestFailed())
            return;
    }

    // A grid, and every item boundary with the rows next to it.
    std::vector<int> rows;
    for (int y = -GridStepY; y < height + 2 * GridStepY; y += GridStepY)
        rows.push_back(y);
    // With a first item 30 high this adds rows 8, 9 and 10, then 38, 39 and 40, where being off by
    // one would pick the neighbour. The rows need no order, so a negative height does no harm
    // here.
    int edge = TopHeight;
    for (const auto& item : h.entries()) {
        for (int y : {edge - 1, edge, edge + 1})
            rows.push_back(y);
        edge += item->height();
    }
    // Filled side by side in the same order, so that an index in one list means the same point in
    // the other.
    QStringList mineLinks;
    QStringList walkedLinks;
    QStringList mineAvatars;
    QStringList walkedAvatars;
    for (int y : rows) {
        for (int x = 0; x < width; x += GridStepX) {
            const QPoint p(x, y);
            const std::unique_ptr<LumBubbleLink> link = h.linkAt(p);
            mineLinks << QStringLiteral("%1 %2").arg(link->type()).arg(link->value());
            walkedLinks << walkedLinkAt(h, p);
            quint64 id = 0;
            mineAvatars << (h.avatarAt(p, id) ? QString::number(id) : QStringLiteral("no"));
            walkedAvatars << walkedAvatarAt(h, p);
        }
    }
    QCOMPARE(mineLinks, walkedLinks);
    QCOMPARE(mineAvatars, walkedAvatars);

    // Spans apart from each other, so that each must clear what the one
    // before selected; the word lies outside the next span.
    compareSelection(h, QPoint(width - 20, TopHeight + 2), QPoint(15, height / 3), QPoint(width / 2, height - 30),
                     stage);
    // Starts at the lower end, so the history has to put the points in order itself.
    compareSelection(h, QPoint(40, height - 5), QPoint(width / 2, height / 2), QPoint(60, height / 4), stage);
    // Both ends lie outside the content, which selects across every item.
    compareSelection(h, QPoint(10, -50), QPoint(width, height + 50), QPoint(width / 3, height / 2), stage);
    h.clearSelection();
    QCOMPARE(historyCopy(h), walkedCopy(h));
    QVERIFY(!h.hasSelection());
}

void tst_EquivalenceWalk::historyAnswersAsTheWalk_data()
{
    QTest::addColumn<int>("oddHeight");

    QTest::newRow("heights in order") << 25;
    QTest::newRow("an item of no height") << 0;
    // The next item's top is 40 above this one's: if this one starts at 100, the next starts at
    // 60. A search that relies on rising tops cannot be used as it stands.
    QTest::newRow("an item of negative height") << -40;
}

void tst_EquivalenceWalk::historyAnswersAsTheWalk()
{
    QFETCH(int, oddHeight);
    // Declared before the history, so on leaving the function the history and its items go first,
    // while the controls still exist.
    Controls controls;
    LumBubbleHistory h(100);
    h.relayout(WideWidth);

    addMessage(h, 11, false, QStringLiteral("first message, with a few words to wrap when narrow"));
    addMessage(h, 1, true, QStringLiteral("my reply\nover two lines"));
    h.insertEventMsg(QStringLiteral("an event"), true);
    h.addItem(unknownItem(oddHeight, QStringLiteral("odd item")), true);
    h.beginSystemInfo(SeverityLevel::Error);
    h.insertTextBlock(QStringLiteral("system information "), true);
    h.insertLinkBlock(QStringLiteral("with a link"), QStringLiteral("the-key"), true);
    h.endSystemInfo(true);
    {
        LumBubbleInfo info = person(22, false);
        h.beginMessage(&info);
        h.insertTextBlock(QStringLiteral("a control:"), false);
        h.insertControlBlock(&controls.inMessage);
        h.endMessage(QString(), true);
    }
    h.insertHintMsg(QStringLiteral("a hint, not laid out until the next relayout"), true);
    h.insertControlMsg(&controls.asItem, person(33, false), QStringLiteral("12:00"), true);
    addMessage(h, 44, false, QStringLiteral("last message"));
    compare(h, controls, WideWidth, "built");
    if (QTest::currentTestFailed())
        return;

    compare(h, controls, NarrowWidth, "narrow");
    if (QTest::currentTestFailed())
        return;

    // On top, then off again.
    addMessage(h, 55, false, QStringLiteral("an earlier message on top"), false);
    h.insertHintMsg(QStringLiteral("an earlier hint"), false);
    // Each of the three goes above the one before, so the list now starts with this item, then the
    // hint, then message 55.
    h.addItem(unknownItem(17, QStringLiteral("unknown on top")), false);
    compare(h, controls, NarrowWidth, "prepended");
    if (QTest::currentTestFailed())
        return;
    QVERIFY(h.clearSecondMessage());
    compare(h, controls, NarrowWidth, "second removed");
    if (QTest::currentTestFailed())
        return;
    QVERIFY(h.clearFirstMessage());
    // The removal and the change of width reach the history in one relayout.
    compare(h, controls, WideWidth, "first removed");
    if (QTest::currentTestFailed())
        return;

    // The last message is still open: blocks extend it where it stands, and
    // a control among them makes it one to watch.
    h.insertTextBlock(QStringLiteral(" and more text added after its end, enough to need another line"), false);
    h.insertControlBlock(&controls.late);
    h.endMessage(QString(), true);
    compare(h, controls, WideWidth, "listed message extended");
    if (QTest::currentTestFailed())
        return;

    // Controls want other sizes at the same width.
    controls.inMessage.size = QSizeF(200, 90);
    // One control grows and the other shrinks. The width is the same as before, so only asking the
    // controls can reveal it.
    controls.asItem.size = QSizeF(40, 12);
    compare(h, controls, WideWidth, "controls resized");
    if (QTest::currentTestFailed())
        return;

    // An unknown item changes its height; the relayout asks it.
    auto grower = unknownItem(10, QString());
    h.addItem(grower, true);
    // Lets the history take in the height of 10 first. Without this the item would still be new at
    // the next relayout, and its growth to 70 would not be tested.
    h.relayout(WideWidth);
    grower->fixedHeight = 70;
    compare(h, controls, WideWidth, "unknown item grown");
    if (QTest::currentTestFailed())
        return;

    // Emptied and refilled.
    h.clearMessages();
    // With no items the height is just the margin of 9, so several bands and points fall at
    // negative rows, and every answer must be the empty one.
    compare(h, controls, WideWidth, "cleared");
    if (QTest::currentTestFailed())
        return;
    // Hidden and deleted controls both pass, as neither state contains the word.
    QCOMPARE(controls.states().filter(QStringLiteral("shown")), QStringList());
    addMessage(h, 66, false, QStringLiteral("after the clear"));
    // Goes above the message just added, so the refilled list is tried at both ends, and at
    // another width than before the clear.
    h.insertEventMsg(QStringLiteral("event after the clear"), false);
    compare(h, controls, NarrowWidth, "refilled");
}

QTEST_MAIN(tst_EquivalenceWalk)
#include "tst_equivalence_walk.moc"
