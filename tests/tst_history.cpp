/*
 * Checks how LumBubbleHistory stacks, paints, hit-tests, selects, copies and removes its items,
 * with TestItem objects standing in for chat entries and recording the calls they receive. A test
 * builds its own history, fills it and, where positions or heights matter, calls relayout before
 * it paints, queries or selects, because an item has no height until it is laid out. The expected
 * positions follow one rule: the first item starts below the top band, and each later item starts
 * where the one before it ends. The band heights are shared style values that initTestCase sets
 * ahead of the tests.
 */
#include "LumBubbleHistory.h"

#include "LumBubbleLink.h"
#include "LumHostStyle.h"
#include "TestItem.h"

#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using lumtest::TestItem;

namespace {
// The data tables below spell out the positions that follow from this value (7, 17, 37, 67), so
// changing it means changing those numbers too.
constexpr int TopHeight = 7;
// Differs from zero so that a content height that counted the bottom band would miss the expected
// sums: an empty history must report 7, not 18.
constexpr int BottomHeight = 11;
constexpr int LayoutWidth = 240;

using Items = QList<std::shared_ptr<TestItem>>;

// Test items of the given heights, added in order; item i returns the link
// value "item<i>" and the selection rectangle (i, 1, 10, 5).
Items addItems(LumBubbleHistory& history, const QList<int>& heights)
{
    Items items;
    for (int i = 0; i < heights.size(); ++i) {
        auto item = std::make_shared<TestItem>(heights[i]);
        item->linkType = LumBubbleLink::LinkKind;
        item->linkValue = QStringLiteral("item%1").arg(i);
        // The x position differs per item, so a comparison of rectangle lists also shows which
        // item a rectangle came from and in what order.
        item->selectionRect = QRect(i, 1, 10, 5);
        // The history and the returned list share ownership, so a test can still read an item's
        // counters after the history has dropped it.
        history.addItem(item, true);
        items.append(item);
    }
    return items;
}

// Tops of the items in widget coordinates, by the stacking rule.
QList<int> topsOf(const QList<int>& heights)
{
    QList<int> tops;
    // For heights 10, 20, 30 this gives the tops 7, 17, 37; the running y ends at 67, the bottom
    // of the last item.
    int y = TopHeight;
    for (int h : heights) {
        tops.append(y);
        y += h;
    }
    return tops;
}

int sumOf(const QList<int>& values)
{
    int s = 0;
    for (int v : values)
        s += v;
    return s;
}
} // namespace

// Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once for each row,
// so the two names must stay in step.
class tst_History : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void emptyHistory();
    void relayoutStacksItems_data();
    void relayoutStacksItems();
    void contentHeightDoesNotLayOut();
    void paintBand_data();
    void paintBand();
    void itemUnderPoint_data();
    void itemUnderPoint();
    void selectRange_data();
    void selectRange();
    void selectRangeAppendsAndMarksSelection();
    void clearSelectionReachesEveryItem();
    void copyAssembly_data();
    void copyAssembly();
    void removal_data();
    void removal();
    void clearMessagesHidesControlsAndKeepsSelectionFlag();
    void removedItemLivesWhileReferenced();
    void addItemAppendsOrPrepends();
};

void tst_History::initTestCase()
{
    lumhost::setStyleInt("msg_bubble_top_height", TopHeight);
    lumhost::setStyleInt("msg_bubble_bottom_height", BottomHeight);
}

void tst_History::emptyHistory()
{
    LumBubbleHistory history(100);
    // The top band counts even without items, and the value is the same before and after the first
    // relayout.
    QCOMPARE(history.contentHeight(), TopHeight);
    QCOMPARE(history.relayout(LayoutWidth), TopHeight);
    // The point lies one row below the top band, where a first item would be. The result must be
    // an object of NoneKind rather than null, because callers read its type directly.
    auto link = history.linkAt(QPoint(5, TopHeight + 1));
    QVERIFY(link);
    QCOMPARE(link->type(), int(LumBubbleLink::NoneKind));
    QVERIFY(link->value().isEmpty());
    // With nothing to remove, both calls report false instead of failing.
    QVERIFY(!history.clearFirstMessage());
    QVERIFY(!history.clearSecondMessage());
    QVERIFY(!history.hasSelection());

    // The test takes ownership of the returned data and deletes it at the end of the scope.
    std::unique_ptr<QMimeData> mime(history.selectedMimeData());
    QVERIFY(mime);
    QVERIFY(mime->text().isEmpty());
    // The HTML format is present even when there is nothing to copy; only the text is empty.
    QVERIFY(mime->hasHtml());
}

void tst_History::relayoutStacksItems_data()
{
    QTest::addColumn<QList<int>>("heights");

    QTest::newRow("no items") << QList<int>{};
    QTest::newRow("one item") << QList<int>{25};
    QTest::newRow("three items") << QList<int>{10, 20, 30};
    // An item of height 0 adds nothing to the total, 7 + 10 + 0 + 30 = 47, but must still be laid
    // out like the others.
    QTest::newRow("zero-height item in between") << QList<int>{10, 0, 30};
}

void tst_History::relayoutStacksItems()
{
    QFETCH(QList<int>, heights);

    LumBubbleHistory history(100);
    Items items = addItems(history, heights);

    QCOMPARE(history.relayout(LayoutWidth), TopHeight + sumOf(heights));
    QCOMPARE(history.contentHeight(), TopHeight + sumOf(heights));
    // Comparing the whole list of widths, not just the last one, also catches an item that is laid
    // out twice in one relayout.
    for (const auto& item : items)
        QCOMPARE(item->layoutWidths, QList<int>{LayoutWidth});

    // A second relayout lays everything out again, at the new width.
    QCOMPARE(history.relayout(LayoutWidth / 2), TopHeight + sumOf(heights));
    for (const auto& item : items)
        QCOMPARE(item->layoutWidths, (QList<int>{LayoutWidth, LayoutWidth / 2}));
}

void tst_History::contentHeightDoesNotLayOut()
{
    LumBubbleHistory history(100);
    Items items = addItems(history, {10, 20});
    // Items that were never laid out have height 0.
    QCOMPARE(history.contentHeight(), TopHeight);
    // An empty list proves that asking for the content height did not lay the item out behind the
    // scenes.
    QVERIFY(items[0]->layoutWidths.isEmpty());

    history.relayout(LayoutWidth);
    // Changes what the next layout would yield. The height from the last layout stays 10, so the
    // content height must remain 7 + 10 + 20 = 37 and not become 77.
    items[0]->fixedHeight = 50;
    QCOMPARE(history.contentHeight(), TopHeight + 30);
    QCOMPARE(items[0]->layoutWidths.size(), 1);
}

void tst_History::paintBand_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QList<int>>("painted");
    // How far the painter's origin has moved down when paint returns: to the bottom of the last
    // item whose top is not below the band's bottom, or to 7 if there is no such item.
    QTest::addColumn<int>("translation");

    // Items of heights 10, 20, 30 occupy [7,17), [17,37), [37,67).
    QTest::newRow("band covers everything") << 0 << 100 << QList<int>{0, 1, 2} << 67;
    // Both ends of the band are inclusive. The first item's last row is 16, but its bottom edge 17
    // equals the band's top, so it is painted. The third item starts at 37, past the band, which
    // leaves the painter at 37.
    QTest::newRow("first item's bottom on the band's top") << 17 << 17 << QList<int>{0, 1} << 37;
    QTest::newRow("first item's bottom just above the band") << 18 << 36 << QList<int>{1} << 37;
    // The top lies below the bottom here, which tests both conditions on one edge: the second item
    // ends at 37, before 40, and is skipped, while the third starts at 37, not after the bottom,
    // and is painted.
    QTest::newRow("last item starts on the band's bottom") << 40 << 37 << QList<int>{2} << 67;
    // Items skipped above the band still move the painter, so it ends at 67 although nothing was
    // painted.
    QTest::newRow("band below every item") << 100 << 200 << QList<int>{} << 67;
    // The first item starts at 7, after the band's bottom 6, so the painter has moved past the top
    // band only.
    QTest::newRow("band inside the top band") << 0 << 6 << QList<int>{} << 7;
    QTest::newRow("band on the first item's top") << 0 << 7 << QList<int>{0} << 17;
}

void tst_History::paintBand()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(QList<int>, painted);
    QFETCH(int, translation);

    const QList<int> heights{10, 20, 30};
    const QList<int> tops = topsOf(heights);
    LumBubbleHistory history(100);
    Items items = addItems(history, heights);
    history.relayout(LayoutWidth);

    // An offset the painter already has on entry. Paint must add to it; a paint that set the
    // transform from scratch would lose the 5 and 13.
    const QPointF entry(5, 13);
    // Only gives the painter a device to work on. The pixels are neither initialised nor compared.
    QImage image(LayoutWidth, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.translate(entry);
    history.paint(&painter, top, bottom);

    // Paint leaves its vertical shift on the painter, so a caller that goes on drawing must save
    // and restore it. For a translation of 37 the final dy is 13 + 37 = 50, while dx stays 5.
    QCOMPARE(painter.transform().dx(), entry.x());
    QCOMPARE(painter.transform().dy(), entry.y() + translation);
    for (int i = 0; i < items.size(); ++i) {
        // An item is either painted once at its own top or told once to hide its controls. Without
        // the second part, the widgets of an item scrolled out of view would stay on screen.
        if (painted.contains(i)) {
            QCOMPARE(items[i]->paintOrigins, QList<QPointF>{entry + QPointF(0, tops[i])});
            QCOMPARE(items[i]->hideControlsCalls, 0);
        } else {
            QVERIFY2(items[i]->paintOrigins.isEmpty(), qPrintable(QStringLiteral("item %1 painted").arg(i)));
            QCOMPARE(items[i]->hideControlsCalls, 1);
        }
    }
}

void tst_History::itemUnderPoint_data()
{
    QTest::addColumn<int>("y");
    // The item expected to be hit, or -1 when the point is on no item.
    QTest::addColumn<int>("index");
    // The y the item should receive, counted from its own top; it is not used when the index is
    // -1.
    QTest::addColumn<int>("localY");

    // Items of heights 10, 20, 30 occupy [7,17), [17,37), [37,67).
    QTest::newRow("inside the top band") << 3 << -1 << 0;
    QTest::newRow("last row of the top band") << 6 << -1 << 0;
    QTest::newRow("above the widget") << -5 << -1 << 0;
    QTest::newRow("first item's top row") << 7 << 0 << 0;
    // Items include their top row and exclude their bottom edge, so a shared boundary belongs to
    // the lower item.
    QTest::newRow("boundary of first and second") << 17 << 1 << 0;
    // The second item starts at 17, so row 36 becomes 36 - 17 = 19, the last of its 20 rows.
    QTest::newRow("last row of the second") << 36 << 1 << 19;
    QTest::newRow("boundary of second and third") << 37 << 2 << 0;
    QTest::newRow("last row of the last") << 66 << 2 << 29;
    QTest::newRow("just below the last") << 67 << -1 << 0;
}

void tst_History::itemUnderPoint()
{
    QFETCH(int, y);
    QFETCH(int, index);
    QFETCH(int, localY);

    constexpr int x = 42;
    LumBubbleHistory history(100);
    Items items = addItems(history, {10, 20, 30});
    history.relayout(LayoutWidth);

    auto link = history.linkAt(QPoint(x, y));
    QVERIFY(link);
    history.selectWordAt(QPoint(x, y));
    // Selecting a word sets the flag even when the point hits no item, as in the rows with index
    // -1.
    QVERIFY(history.hasSelection());

    if (index < 0) {
        QCOMPARE(link->type(), int(LumBubbleLink::NoneKind));
    } else {
        QCOMPARE(link->type(), int(LumBubbleLink::LinkKind));
        QCOMPARE(link->value(), QStringLiteral("item%1").arg(index));
    }
    for (int i = 0; i < items.size(); ++i) {
        // The items that were not hit must have empty lists, so a history that asks several items
        // until one answers would fail here.
        const QList<QPoint> expected = i == index ? QList<QPoint>{QPoint(x, localY)} : QList<QPoint>{};
        QCOMPARE(items[i]->linkQueries, expected);
        QCOMPARE(items[i]->wordSelections, expected);
    }
}

void tst_History::selectRange_data()
{
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QPoint>("from"); // widget coordinates of the ordered start
    QTest::addColumn<QPoint>("to");

    // Items of heights 10, 20, 30 occupy [7,17), [17,37), [37,67).
    QTest::newRow("inside one item") << QPoint(30, 20) << QPoint(5, 25) << QList<int>{1} << QPoint(30, 20)
                                     << QPoint(5, 25);
    // The points are ordered by y first, and x decides only within one row. In the row before this
    // one, y 20 precedes 25, so the start stays at x = 30 although the end is further left.
    QTest::newRow("one row, ordered by x") << QPoint(50, 20) << QPoint(10, 20) << QList<int>{1} << QPoint(10, 20)
                                           << QPoint(50, 20);
    QTest::newRow("from above the first to below the last")
        << QPoint(3, 0) << QPoint(8, 100) << QList<int>{0, 1, 2} << QPoint(3, 0) << QPoint(8, 100);
    // The end point is inclusive: y = 17 is the second item's first row, so that item is selected
    // too, with an end y of 0.
    QTest::newRow("ending on the second item's top row")
        << QPoint(1, 10) << QPoint(2, 17) << QList<int>{0, 1} << QPoint(1, 10) << QPoint(2, 17);
    // Row 16 is the last of [7,17); one row further down, as in the next case, the first item
    // drops out.
    QTest::newRow("starting on the first item's last row")
        << QPoint(4, 16) << QPoint(2, 40) << QList<int>{0, 1, 2} << QPoint(4, 16) << QPoint(2, 40);
    QTest::newRow("starting on the second item's top row")
        << QPoint(4, 17) << QPoint(2, 40) << QList<int>{1, 2} << QPoint(4, 17) << QPoint(2, 40);
    // No item is selected, so the two expected points are never read and stay default.
    QTest::newRow("inside the top band") << QPoint(0, 0) << QPoint(9, 6) << QList<int>{} << QPoint() << QPoint();
    QTest::newRow("below every item") << QPoint(0, 67) << QPoint(9, 90) << QList<int>{} << QPoint() << QPoint();
}

void tst_History::selectRange()
{
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(QList<int>, selected);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);

    const QList<int> heights{10, 20, 30};
    const QList<int> tops = topsOf(heights);

    // The drag from a to b and the one from b to a select the same.
    for (bool reversed : {false, true}) {
        // A new history for each direction, so that the call counters start from zero.
        LumBubbleHistory history(100);
        Items items = addItems(history, heights);
        history.relayout(LayoutWidth);

        std::vector<QRect> rects;
        history.selectRange(reversed ? b : a, reversed ? a : b, rects);

        std::vector<QRect> expectedRects;
        for (int i = 0; i < items.size(); ++i) {
            // Every item is cleared exactly once, including those outside the new range; otherwise
            // parts of an earlier selection would survive.
            QCOMPARE(items[i]->clearSelectionCalls, 1);
            if (!selected.contains(i)) {
                QCOMPARE(items[i]->selectCalls.size(), 0);
                continue;
            }
            QCOMPARE(items[i]->selectCalls.size(), 1);
            // Items get the points in their own coordinates and unclamped. For the range from
            // (3,0) to (8,100), the third item, with its top at 37, receives (3,-37) and (8,63).
            QCOMPARE(items[i]->selectCalls[0].from, from - QPoint(0, tops[i]));
            QCOMPARE(items[i]->selectCalls[0].to, to - QPoint(0, tops[i]));
            // Items return rectangles relative to themselves and the history moves them to widget
            // coordinates: (1,1,10,5) from the second item becomes (1,18,10,5).
            expectedRects.push_back(items[i]->selectionRect.translated(0, tops[i]));
        }
        QCOMPARE(rects, expectedRects);
    }
}

void tst_History::selectRangeAppendsAndMarksSelection()
{
    LumBubbleHistory history(100);
    Items items = addItems(history, {10});
    history.relayout(LayoutWidth);

    // Already in the vector before the call. selectRange appends to what it is given, so a caller
    // that wants only the new rectangles has to pass an empty vector.
    const QRect earlier(100, 100, 1, 1);
    std::vector<QRect> rects{earlier};
    history.selectRange(QPoint(0, 0), QPoint(0, 3), rects); // touches nothing
    // The flag says that a selection was made, not that it covers an item.
    QVERIFY(history.hasSelection());
    QCOMPARE(rects, std::vector<QRect>{earlier});

    history.selectRange(QPoint(0, 8), QPoint(0, 9), rects);
    // The item's rectangle at y = 1 moves down by the top height of 7 to y = 8 and follows the
    // earlier one.
    QCOMPARE(rects, (std::vector<QRect>{earlier, items[0]->selectionRect.translated(0, TopHeight)}));
}

void tst_History::clearSelectionReachesEveryItem()
{
    LumBubbleHistory history(100);
    Items items = addItems(history, {10, 20});
    history.relayout(LayoutWidth);
    std::vector<QRect> rects;
    // Rows 8 and 9 lie in the first item only, so the second item's counter shows that clearing
    // does not depend on an item being selected.
    history.selectRange(QPoint(0, 8), QPoint(0, 9), rects);
    QVERIFY(history.hasSelection());

    history.clearSelection();
    QVERIFY(!history.hasSelection());
    // Once by the range selection, once by the clearing.
    QCOMPARE(items[0]->clearSelectionCalls, 2);
    QCOMPARE(items[1]->clearSelectionCalls, 2);
}

void tst_History::copyAssembly_data()
{
    QTest::addColumn<QStringList>("contributions"); // "html:" inserts HTML, "" inserts nothing
    QTest::addColumn<QString>("plainText");

    // A line break goes between two contributions, not between two items, so a silent item adds
    // neither text nor an empty line.
    QTest::newRow("silent middle item") << QStringList{"first", "", "third"} << "first\nthird";
    QTest::newRow("two silent items in between") << QStringList{"a", "", "", "b"} << "a\nb";
    QTest::newRow("silent first and last") << QStringList{"", "only", ""} << "only";
    QTest::newRow("nothing selected anywhere") << QStringList{"", "", ""} << "";
    QTest::newRow("two neighbours") << QStringList{"a", "b"} << "a\nb";
    QTest::newRow("contribution with a line break") << QStringList{"a\nb", "c"} << "a\nb\nc";
    // The break that belongs to the contribution is kept and the separator is added to it: "a\n" +
    // "\n" + "b".
    QTest::newRow("line break ending a contribution before a silent item")
        << QStringList{"a\n", "", "b"} << "a\n\nb";
    QTest::newRow("HTML contribution before a silent item") << QStringList{"html:<b>bold</b>", "", "x"}
                                                            << "bold\nx";
}

void tst_History::copyAssembly()
{
    QFETCH(QStringList, contributions);
    QFETCH(QString, plainText);

    const QString htmlPrefix = QStringLiteral("html:");
    LumBubbleHistory history(100);
    QList<int> heights;
    for (int i = 0; i < contributions.size(); ++i)
        heights.append(10);
    Items items = addItems(history, heights);
    for (int i = 0; i < contributions.size(); ++i) {
        if (contributions[i].startsWith(htmlPrefix))
            items[i]->copyHtml = contributions[i].mid(htmlPrefix.size());
        else
            items[i]->copyText = contributions[i];
    }

    // Nothing was laid out or selected before this. The copy goes by what the items insert, not by
    // the history's selection flag.
    std::unique_ptr<QMimeData> mime(history.selectedMimeData());
    QCOMPARE(mime->text(), plainText);
    QVERIFY(mime->hasHtml());
    // Reading the HTML back must give the same text, which catches an extra or missing paragraph
    // that the plain text alone would not show.
    QTextDocument fromHtml;
    fromHtml.setHtml(mime->html());
    QCOMPARE(fromHtml.toPlainText(), plainText);
    // One call per item: asking first whether an item has something to copy and then calling it
    // again would fail.
    for (const auto& item : items)
        QCOMPARE(item->copyCalls, 1);
}

void tst_History::removal_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("removed");
    // Indices into the items as added, in the order they should have after the removal.
    QTest::addColumn<QList<int>>("remaining");

    QTest::newRow("first of none") << 0 << false << false << QList<int>{};
    QTest::newRow("second of none") << 0 << true << false << QList<int>{};
    // With a single entry there is no second one: the call returns false and the first entry must
    // stay.
    QTest::newRow("second of one") << 1 << true << false << QList<int>{0};
    QTest::newRow("first of one") << 1 << false << true << QList<int>{};
    QTest::newRow("second of two") << 2 << true << true << QList<int>{0};
    QTest::newRow("first of three") << 3 << false << true << QList<int>{1, 2};
    QTest::newRow("second of three") << 3 << true << true << QList<int>{0, 2};
}

void tst_History::removal()
{
    QFETCH(int, count);
    QFETCH(bool, second);
    QFETCH(bool, removed);
    QFETCH(QList<int>, remaining);

    LumBubbleHistory history(100);
    // Heights of 10, 20, 30 differ, so the total tells which item is gone: removing the second of
    // three leaves 7 + 10 + 30 = 47.
    QList<int> heights;
    for (int i = 0; i < count; ++i)
        heights.append(10 * (i + 1));
    Items items = addItems(history, heights);
    history.relayout(LayoutWidth);

    QCOMPARE(second ? history.clearSecondMessage() : history.clearFirstMessage(), removed);

    QCOMPARE(history.entries().size(), remaining.size());
    int expectedHeight = TopHeight;
    for (int i = 0; i < remaining.size(); ++i) {
        QCOMPARE(history.entries()[i].get(), static_cast<ILumBubbleItem*>(items[remaining[i]].get()));
        expectedHeight += heights[remaining[i]];
    }
    // The height is right straight after the removal, without another relayout.
    QCOMPARE(history.contentHeight(), expectedHeight);
    // Only a removed item hides its controls, so none of its widgets stays on
    // screen; the items that stay are not touched.
    for (int i = 0; i < count; ++i)
        QCOMPARE(items[i]->hideControlsCalls, remaining.contains(i) || !removed ? 0 : 1);
}

void tst_History::clearMessagesHidesControlsAndKeepsSelectionFlag()
{
    LumBubbleHistory history(100);
    Items items = addItems(history, {10, 20, 30});
    history.relayout(LayoutWidth);
    std::vector<QRect> rects;
    history.selectRange(QPoint(0, 8), QPoint(0, 60), rects);

    history.clearMessages();
    QVERIFY(history.entries().isEmpty());
    QCOMPARE(history.contentHeight(), TopHeight);
    for (const auto& item : items)
        QCOMPARE(item->hideControlsCalls, 1);
    // Clearing the messages does not reset the flag, even though no item is left; that takes a
    // call to clearSelection.
    QVERIFY(history.hasSelection());
}

void tst_History::removedItemLivesWhileReferenced()
{
    LumBubbleHistory history(100);
    Items items = addItems(history, {10, 20});
    std::weak_ptr<TestItem> first = items[0];
    // Gives up the test's own references, which leaves the history as the only owner of the items.
    items.clear();

    QVERIFY(history.clearFirstMessage());
    // Fails if the history keeps a reference to the removed item anywhere else.
    QVERIFY(first.expired());
}

void tst_History::addItemAppendsOrPrepends()
{
    LumBubbleHistory history(100);
    auto a = std::make_shared<TestItem>(10);
    auto b = std::make_shared<TestItem>(10);
    auto c = std::make_shared<TestItem>(10);
    history.addItem(a, true);
    history.addItem(b, true);
    // Prepending puts c ahead of both earlier items, which keep their order: c, a, b.
    history.addItem(c, false);

    QCOMPARE(history.entries().size(), 3);
    QCOMPARE(history.entries()[0].get(), static_cast<ILumBubbleItem*>(c.get()));
    QCOMPARE(history.entries()[1].get(), static_cast<ILumBubbleItem*>(a.get()));
    QCOMPARE(history.entries()[2].get(), static_cast<ILumBubbleItem*>(b.get()));
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included at the
// end of it; otherwise the class's meta-object code would be missing when linking.
QTEST_MAIN(tst_History)
#include "tst_history.moc"
