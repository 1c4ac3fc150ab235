// Lines of pieces: line building across blocks, bottom-aligned arrangement,
// hit tests and the calls a line hands on to its pieces.

#include "LumBubbleLine.h"

#include "TestBlock.h"
#include "TestLayout.h"
#include "TestPiece.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using lumtest::TestBlock;
using lumtest::TestLayout;
using lumtest::TestPiece;

// Checks a line of pieces against recording test doubles: where it puts its pieces, which piece it
// finds at a point, and what it passes on to them. Some tests append pieces to a line by hand and
// call arrange() after the last one, before they read positions or hit-test. Others let TestLayout
// break whole blocks into lines at a width limit. The pieces log the calls they receive, and the
// tests compare those logs with numbers worked out by hand. The metatype declaration lets QFETCH
// carry lists of hit modes in data rows.
Q_DECLARE_METATYPE(TestPiece::Hit)

namespace {

// Data columns hold QList, while the test blocks are given a std::vector of sizes, so the rows are
// copied over here in the same order.
std::vector<QSize> toVector(const QList<QSize>& sizes)
{
    return std::vector<QSize>(sizes.begin(), sizes.end());
}

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs each test with the slot
// of the same name ending in _data. A renamed test therefore needs its data slot renamed with it.
class TestLines : public QObject {
    Q_OBJECT

private slots:
    void arrange_data();
    void arrange();
    void linesStack_data();
    void linesStack();
    void nextBlockContinuesTheLastLine();
    void noBlocksNoLines();
    void pieceAt_data();
    void pieceAt();
    void selectWordAtReachesEveryContainingPiece_data();
    void selectWordAtReachesEveryContainingPiece();
    void forwardsToEveryPiece();
};

// A piece's y is the line's top plus the tallest height minus its own. With top 7 and heights 10,
// 24 and 10 the bottom lies at 31, so the low pieces start at 21 and the tall one at 7. Each x is
// the sum of the widths before it: 0, 30, 50.
void TestLines::arrange_data()
{
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("top");
    QTest::addColumn<QList<QPoint>>("positions");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("empty line") << QList<QSize>() << 12 << QList<QPoint>() << 0 << 0;
    QTest::newRow("one piece") << QList<QSize>{{10, 5}} << 0 << QList<QPoint>{{0, 0}} << 10 << 5;
    QTest::newRow("bottom-aligned next to a taller piece")
        << QList<QSize>{{30, 10}, {20, 24}, {5, 10}} << 7 << QList<QPoint>{{0, 21}, {30, 7}, {50, 21}} << 55 << 24;
    // A piece without width still counts for the height: its 12 px push the 4 px piece down to 100
    // + 12 - 4 = 108, while both start at x 0.
    QTest::newRow("zero-width piece takes no room")
        << QList<QSize>{{0, 12}, {10, 4}} << 100 << QList<QPoint>{{0, 100}, {0, 108}} << 10 << 12;
}

void TestLines::arrange()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, top);
    QFETCH(QList<QPoint>, positions);
    QFETCH(int, width);
    QFETCH(int, height);

    LumBubbleLine line(top);
    std::vector<std::shared_ptr<TestPiece>> pieces;
    for (const QSize& size : sizes) {
        pieces.push_back(std::make_shared<TestPiece>(size.width(), size.height()));
        line.append(pieces.back());
    }
    line.arrange();

    QCOMPARE(line.top(), top);
    QCOMPARE(line.width(), width);
    QCOMPARE(line.height(), height);
    // The counts must agree before the loop, since positions.at(i) may not be called past the end
    // of the list.
    QCOMPARE(int(pieces.size()), positions.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Exactly one position per piece: arrange() places each piece once, and append() must not
        // place it at all.
        QCOMPARE(pieces[i]->positions.size(), size_t(1));
        QCOMPARE(pieces[i]->positions.front(), positions.at(int(i)));
    }
}

// A piece moves to a new line when it would pass the limit, and that line starts where the one
// above ends. For 20, 20 and 20 at 45, two pieces make 40 and a third would make 60, so it opens a
// line at top 8, the height of the taller piece before it.
void TestLines::linesStack_data()
{
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<QList<int>>("counts");

    QTest::newRow("fits on one line") << QList<QSize>{{10, 5}, {20, 8}} << 30 << QList<int>{0} << QList<int>{8}
                                      << QList<int>{2};
    QTest::newRow("breaks before the piece that passes the limit")
        << QList<QSize>{{20, 5}, {20, 8}, {20, 3}} << 45 << QList<int>{0, 8} << QList<int>{8, 3} << QList<int>{2, 1};
    QTest::newRow("each line below the height of what it held")
        << QList<QSize>{{30, 4}, {30, 6}, {30, 2}} << 30 << QList<int>{0, 4, 10} << QList<int>{4, 6, 2}
        << QList<int>{1, 1, 1};
    // Even an empty line is left when the piece is wider than the limit. The 50 px piece at 40
    // leaves a line of height 0 without pieces, so both lines have top 0.
    QTest::newRow("too wide for an empty line leaves it behind")
        << QList<QSize>{{50, 9}} << 40 << QList<int>{0, 0} << QList<int>{0, 9} << QList<int>{0, 1};
    // The 50 px piece goes below the first line, at 3, although it fits on no line. The 5 px piece
    // cannot follow it there and starts at 3 + 9 = 12.
    QTest::newRow("too wide after a piece") << QList<QSize>{{10, 3}, {50, 9}, {5, 5}} << 40 << QList<int>{0, 3, 12}
                                            << QList<int>{3, 9, 5} << QList<int>{1, 1, 1};
}

void TestLines::linesStack()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(int, maxWidth);
    QFETCH(QList<int>, tops);
    QFETCH(QList<int>, heights);
    QFETCH(QList<int>, counts);

    TestLayout layout;
    layout.build({TestBlock::create(toVector(sizes))}, maxWidth);

    QCOMPARE(int(layout.lines.size()), tops.size());
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const LumBubbleLine* line = layout.lines[i];
        QCOMPARE(line->top(), tops.at(int(i)));
        QCOMPARE(line->height(), heights.at(int(i)));
        QCOMPARE(line->pieceList().size(), counts.at(int(i)));
    }
}

// A block does not start a line of its own. After the first block's 20 px there is room for 15
// more (35 of 40), but not for another 15 (50).
void TestLines::nextBlockContinuesTheLastLine()
{
    const auto first = TestBlock::create({{20, 6}});
    const auto second = TestBlock::create({{15, 10}, {15, 4}});
    TestLayout layout;
    layout.build({first, second}, 40);

    QCOMPARE(layout.lines.size(), size_t(2));
    QCOMPARE(layout.lines[0]->pieceList().size(), 2);
    // The last recorded position counts, so the check holds even if the line was arranged again
    // once more pieces came. The first block's 6 px piece ends at y 4, because the second block's
    // 10 px piece raised the line's height to 10.
    QCOMPARE(second->pieces[0]->positions.back(), QPoint(20, 0));
    QCOMPARE(first->pieces[0]->positions.back(), QPoint(0, 4));
    QCOMPARE(layout.lines[1]->top(), 10);
    QCOMPARE(second->pieces[1]->positions.back(), QPoint(0, 10));
}

void TestLines::noBlocksNoLines()
{
    TestLayout layout;
    layout.build({}, 100);
    QVERIFY(layout.lines.empty());
}

// The three pieces are 10 × 10 each, covering x 0 to 9, 10 to 19 and 20 to 29 and y 0 to 9. Point
// (29, 9) is the last one inside, and (30, 5) is already outside. Where several pieces claim a
// point, the earliest appended wins.
void TestLines::pieceAt_data()
{
    QTest::addColumn<QList<TestPiece::Hit>>("hits");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("expected"); // index, -1 for none

    using Hit = TestPiece::Hit;
    const QList<Hit> rects{Hit::Rect, Hit::Rect, Hit::Rect};
    QTest::newRow("inside the first") << rects << QPoint(0, 0) << 0;
    QTest::newRow("inside the last, bottom-right corner") << rects << QPoint(29, 9) << 2;
    QTest::newRow("right of every piece") << rects << QPoint(30, 5) << -1;
    QTest::newRow("above the line") << rects << QPoint(5, -1) << -1;
    QTest::newRow("first of two that contain it") << QList<Hit>{Hit::Never, Hit::Always, Hit::Always} << QPoint(5, 5)
                                                  << 1;
    QTest::newRow("its own piece comes before a later catch-all")
        << QList<Hit>{Hit::Rect, Hit::Rect, Hit::Always} << QPoint(15, 5) << 1;
    QTest::newRow("pieces that never contain a point")
        << QList<Hit>{Hit::Never, Hit::Never, Hit::Never} << QPoint(15, 5) << -1;
}

void TestLines::pieceAt()
{
    QFETCH(QList<TestPiece::Hit>, hits);
    QFETCH(QPoint, point);
    QFETCH(int, expected);

    LumBubbleLine line(0);
    std::vector<std::shared_ptr<TestPiece>> pieces;
    for (TestPiece::Hit hit : hits) {
        pieces.push_back(std::make_shared<TestPiece>(10, 10));
        pieces.back()->hit = hit;
        line.append(pieces.back());
    }
    line.arrange();

    const std::shared_ptr<ILumBubbleLinePiece> found = line.pieceAt(point);
    // No match must come back as an empty pointer. Otherwise identity is compared, with the test
    // piece cast to the interface so that both sides have the same pointer type.
    if (expected < 0)
        QVERIFY(!found);
    else
        QCOMPARE(found.get(), static_cast<ILumBubbleLinePiece*>(pieces[size_t(expected)].get()));
}

void TestLines::selectWordAtReachesEveryContainingPiece_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QList<int>>("reached");

    // Pieces: always, rect at x 10..19, never, always.
    QTest::newRow("inside the rect piece") << QPoint(12, 3) << QList<int>{0, 1, 3};
    QTest::newRow("outside the rect piece") << QPoint(35, 3) << QList<int>{0, 3};
}

void TestLines::selectWordAtReachesEveryContainingPiece()
{
    QFETCH(QPoint, point);
    QFETCH(QList<int>, reached);

    using Hit = TestPiece::Hit;
    LumBubbleLine line(0);
    std::vector<std::shared_ptr<TestPiece>> pieces;
    for (Hit hit : {Hit::Always, Hit::Rect, Hit::Never, Hit::Always}) {
        pieces.push_back(std::make_shared<TestPiece>(10, 10));
        pieces.back()->hit = hit;
        line.append(pieces.back());
    }
    line.arrange();
    line.selectWordAt(point);

    for (int i = 0; i < int(pieces.size()); ++i) {
        const auto& points = pieces[size_t(i)]->wordPoints;
        // Unlike pieceAt(), the search does not stop at the first match: at (12, 3) pieces 0, 1
        // and 3 each get one call, with the point passed on unchanged, and the piece that never
        // matches gets none.
        QCOMPARE(points.size(), size_t(reached.contains(i) ? 1 : 0));
        if (!points.empty())
            QCOMPARE(points.front(), point);
    }
}

void TestLines::forwardsToEveryPiece()
{
    LumBubbleLine line(40);
    std::vector<std::shared_ptr<TestPiece>> pieces;
    for (int h : {5, 17, 9}) {
        pieces.push_back(std::make_shared<TestPiece>(10, h));
        line.append(pieces.back());
    }
    line.arrange();

    // The line covers x 0 to 29 and y 40 to 56, so it lies wholly inside this 50 × 80 image.
    QImage image(50, 80, QImage::Format_ARGB32);
    QPainter painter(&image);
    line.paint(&painter);
    line.selectRange(3, LumBubbleLinePiece::ToLineEnd);
    line.clearSelection();
    line.hide();

    for (const auto& piece : pieces) {
        QCOMPARE(piece->draws.size(), size_t(1));
        QCOMPARE(piece->draws.front().lineTop, 40);
        // Every piece is told the height of the whole line, 17 from the tallest, even the pieces
        // of 5 and 9.
        QCOMPARE(piece->draws.front().lineHeight, 17);
        QCOMPARE(piece->ranges.size(), size_t(1));
        QCOMPARE(piece->ranges.front().fromX, 3);
        // The end marker must reach the pieces as it is, not turned into the line's width.
        QCOMPARE(piece->ranges.front().toX, int(LumBubbleLinePiece::ToLineEnd));
        QCOMPARE(piece->clears, 1);
        QCOMPARE(piece->hides, 1);
    }
}

QTEST_MAIN(TestLines)
#include "tst_lines.moc"
