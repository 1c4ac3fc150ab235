// The runs of positions a drag leaves for later: adding merges runs that
// meet or touch, taking out splits them and hands back exactly what was
// there. Checked against a plain set of positions.

#include "LumBubbleIndexRanges.h"

#include <QtTest>

#include <set>
#include <vector>

namespace {

using Run = LumBubbleIndexRanges::Run;

// Positions past every run in the tables.
constexpr int Span = 40;

std::set<int> positions(const std::vector<Run>& runs)
{
    std::set<int> out;
    for (const Run& r : runs) {
        for (int i = r.first; i < r.second; ++i)
            out.insert(i);
    }
    return out;
}

// Runs are sorted, not empty, and neither overlap nor touch.
bool wellFormed(const std::vector<Run>& runs)
{
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].first >= runs[i].second)
            return false;
        if (i > 0 && runs[i - 1].second >= runs[i].first)
            return false;
    }
    return true;
}

} // namespace

class tst_IndexRanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addAndTake_data();
    void addAndTake();
};

void tst_IndexRanges::addAndTake_data()
{
    // "+b,e" adds [b, e), "-b,e" takes it out.
    QTest::addColumn<QString>("operations");

    QTest::newRow("one run") << "+3,9";
    QTest::newRow("an empty run adds nothing") << "+5,5 +7,6";
    QTest::newRow("touching runs merge") << "+3,6 +6,9 +0,3";
    QTest::newRow("overlapping runs merge") << "+3,8 +5,12 +1,4";
    QTest::newRow("a run swallowing several") << "+2,4 +6,8 +10,12 +1,13";
    QTest::newRow("a run inside another") << "+2,20 +5,7";
    QTest::newRow("taking the middle splits") << "+2,20 -5,7";
    QTest::newRow("taking one position") << "+2,20 -2,3 -19,20 -10,11";
    QTest::newRow("taking across several runs") << "+1,4 +6,9 +11,15 -3,12";
    QTest::newRow("taking what is not there") << "+5,9 -0,5 -9,30";
    QTest::newRow("taking everything") << "+1,4 +6,9 -0,40";
    QTest::newRow("adding back a hole") << "+2,20 -8,12 +8,12";
    QTest::newRow("holes, then runs over them") << "+0,30 -3,4 -7,9 -20,25 +6,21";
}

void tst_IndexRanges::addAndTake()
{
    QFETCH(QString, operations);

    LumBubbleIndexRanges ranges;
    std::set<int> expected;
    for (const QString& op : operations.split(QLatin1Char(' '))) {
        const QStringList bounds = op.mid(1).split(QLatin1Char(','));
        const int begin = bounds[0].toInt();
        const int end = bounds[1].toInt();
        if (op.startsWith(QLatin1Char('+'))) {
            ranges.add(begin, end);
            for (int i = begin; i < end; ++i)
                expected.insert(i);
        } else {
            std::set<int> present;
            for (int i = begin; i < end; ++i) {
                if (expected.erase(i) > 0)
                    present.insert(i);
            }
            std::vector<Run> taken;
            ranges.take(begin, end, taken);
            QVERIFY2(wellFormed(taken), qPrintable(op));
            QCOMPARE(positions(taken), present);
        }
        QVERIFY2(wellFormed(ranges.values()), qPrintable(op));
        QCOMPARE(positions(ranges.values()), expected);
        QCOMPARE(ranges.empty(), expected.empty());
        for (int i = -1; i <= Span; ++i)
            QCOMPARE(ranges.contains(i), expected.count(i) > 0);
    }
}

QTEST_MAIN(tst_IndexRanges)
#include "tst_indexranges.moc"
