// A drag that covers an entry wholly, from above it to below it, marks the
// entry selected without laying it out. What that leaves must be what the
// same drag leaves through the entry's lines: the same state in every block
// and control, the same copy (with the header of a drag from above), and the
// same highlight rectangles. Checked for every kind of entry and the unusual
// contents, laid out wide and narrow, with its layout released, and before
// its first layout.

#include "ILumBubbleItem.h"
#include "LumBubbleHistory.h"
#include "LumBubbleLayoutRetention.h"
#include "MessageTestStyle.h"
#include "SelectionConversation.h"

#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using lumtest::EntryPlan;
using lumtest::SelectionConversation;

namespace {

constexpr int WideWidth = 420;
// Narrower than most of the texts: they wrap, the word longer than the line
// breaks in several places.
constexpr int NarrowWidth = 130;
constexpr int FillerWidth = 300;

enum class Layout { Wide, Narrow, Released, Never };
// How a history that defers marking is made to mark the entry.
enum class Need { Paint, Copy };
// Beyond the last entry's bottom: the drag ends below everything.
constexpr int BelowAll = 5;

// The block and copy lines of item `index` in a conversation's state, without
// the index.
QStringList stateOf(const QStringList& state, int index)
{
    const QString prefix = QString::number(index);
    QStringList out;
    for (const QString& line : state) {
        const int end = line.indexOf(QRegularExpression(QStringLiteral("[. ]")));
        if (line.left(end) == prefix)
            out << line.mid(end);
    }
    return out;
}

// The item's part of its drag rectangles, however it gave them; `given`
// are those selectWhole() gave itself.
std::vector<QRect> wholeRects(ILumBubbleItem& item, const QPoint& from, const QPoint& to, bool* leftOut,
                              std::vector<QRect>* given)
{
    *leftOut = item.selectWhole(from, to, *given);
    std::vector<QRect> rects = *given;
    if (*leftOut)
        item.wholeSelectionRects(rects);
    return rects;
}

} // namespace

class tst_SelectWhole : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void sameAsDragThroughTheLines_data();
    void sameAsDragThroughTheLines();
    void clearedAfterwardsHoldsNothing_data();
    void clearedAfterwardsHoldsNothing();
    void deferredInHistoryEqualsMarkedAtOnce_data();
    void deferredInHistoryEqualsMarkedAtOnce();

private:
    QTemporaryDir styleDir;
};

void tst_SelectWhole::initTestCase()
{
    QVERIFY(styleDir.isValid());
    lumtest::messagestyle::apply(styleDir.path());
}

void tst_SelectWhole::cleanup()
{
    LumBubbleLayoutRetention::setCapacity(LumBubbleLayoutRetention::DefaultCapacity);
}

void tst_SelectWhole::sameAsDragThroughTheLines_data()
{
    QTest::addColumn<EntryPlan>("plan");
    QTest::addColumn<int>("layout");
    // Whether the entry marks itself without its lines: messages do, unless
    // a block cannot tell without its pieces or a control must be asked.
    QTest::addColumn<bool>("withoutLines");

    const QVector<QPair<QString, EntryPlan>> cases = SelectionConversation::edgeCases();
    for (const auto& c : cases) {
        const EntryPlan& plan = c.second;
        const bool message = plan.kind == EntryPlan::Message;
        const bool control = plan.content.contains(QStringLiteral("c"));
        const bool without = message && !control && !c.first.startsWith("long run of");
        const QByteArray name = c.first.toUtf8();
        QTest::newRow(name + ", wide") << plan << int(Layout::Wide) << without;
        QTest::newRow(name + ", narrow") << plan << int(Layout::Narrow) << without;
        QTest::newRow(name + ", layout released") << plan << int(Layout::Released) << without;
        // Before its first layout a message has nothing to select through
        // its lines, and controls have not been asked yet either.
        QTest::newRow(name + ", never laid out") << plan << int(Layout::Never) << (message && !control);
    }
}

void tst_SelectWhole::sameAsDragThroughTheLines()
{
    QFETCH(EntryPlan, plan);
    QFETCH(int, layout);
    QFETCH(bool, withoutLines);

    SelectionConversation conversation;
    const std::shared_ptr<ILumBubbleItem> throughLines = conversation.make(plan);
    const std::shared_ptr<ILumBubbleItem> whole = conversation.make(plan);
    const int width = layout == int(Layout::Narrow) ? NarrowWidth : WideWidth;
    if (layout != int(Layout::Never)) {
        throughLines->layout(width);
        whole->layout(width);
        QCOMPARE(whole->height(), throughLines->height());
    }
    if (layout == int(Layout::Released)) {
        // One layout may be kept: the filler's, laid out last.
        const std::shared_ptr<ILumBubbleItem> filler = conversation.make(SelectionConversation::edgeCases()[3].second);
        LumBubbleLayoutRetention::setCapacity(1);
        filler->layout(FillerWidth);
    }

    // Wherever the drag began above and ended below, across.
    struct Drag {
        int fromX;
        int fromAbove;
        int toX;
        int toBelow;
    };
    const Drag drags[] = {{0, 1, 0, 0}, {37, 5, 11, 9}, {-40, 200, width + 50, 300}, {width - 1, 1, 1, 0}};
    for (const Drag& d : drags) {
        const QPoint from(d.fromX, -d.fromAbove);
        const QPoint to(d.toX, whole->height() + d.toBelow);
        throughLines->clearSelection();
        whole->clearSelection();

        std::vector<QRect> expected;
        throughLines->select(from, to, expected);
        bool leftOut = false;
        std::vector<QRect> given;
        const std::vector<QRect> rects = wholeRects(*whole, from, to, &leftOut, &given);

        const QString drag = QStringLiteral("from (%1, %2) to (%3, %4)")
                                 .arg(from.x())
                                 .arg(from.y())
                                 .arg(to.x())
                                 .arg(to.y());
        QVERIFY2(leftOut == withoutLines, qPrintable(drag));
        // Left out means none given.
        QVERIFY2(!leftOut || given.empty(), qPrintable(drag));
        const QStringList state = conversation.state();
        QCOMPARE(stateOf(state, 1), stateOf(state, 0));
        QVERIFY2(rects == expected, qPrintable(drag));
    }
}

void tst_SelectWhole::clearedAfterwardsHoldsNothing_data()
{
    QTest::addColumn<EntryPlan>("plan");
    for (const auto& c : SelectionConversation::edgeCases())
        QTest::newRow(c.first.toUtf8()) << c.second;
}

void tst_SelectWhole::clearedAfterwardsHoldsNothing()
{
    QFETCH(EntryPlan, plan);
    SelectionConversation conversation;
    const std::shared_ptr<ILumBubbleItem> untouched = conversation.make(plan);
    const std::shared_ptr<ILumBubbleItem> item = conversation.make(plan);
    untouched->layout(WideWidth);
    item->layout(WideWidth);

    std::vector<QRect> rects;
    item->selectWhole(QPoint(0, -1), QPoint(0, item->height()), rects);
    item->clearSelection();
    const QStringList state = conversation.state();
    QCOMPARE(stateOf(state, 1), stateOf(state, 0));
}

void tst_SelectWhole::deferredInHistoryEqualsMarkedAtOnce_data()
{
    QTest::addColumn<EntryPlan>("plan");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("need");

    for (const auto& c : SelectionConversation::edgeCases()) {
        const QByteArray name = c.first.toUtf8();
        QTest::newRow(name + ", wide, painted") << c.second << int(Layout::Wide) << int(Need::Paint);
        QTest::newRow(name + ", narrow, copied") << c.second << int(Layout::Narrow) << int(Need::Copy);
        // Not laid out by the history yet: it is marked at once.
        QTest::newRow(name + ", never laid out, copied") << c.second << int(Layout::Never) << int(Need::Copy);
    }
}

void tst_SelectWhole::deferredInHistoryEqualsMarkedAtOnce()
{
    QFETCH(EntryPlan, plan);
    QFETCH(int, layout);
    QFETCH(int, need);

    // The entry between two plain messages, in a history that marks what a
    // drag covers at once and in one that leaves it until it is needed.
    EntryPlan filler;
    filler.content = QStringList{QStringLiteral("t:a plain message around the one that matters")};
    SelectionConversation atOnce;
    SelectionConversation later;
    LumBubbleHistory marking(100);
    LumBubbleHistory deferring(100);
    deferring.setDeferredWholeSelection(true);
    const int width = layout == int(Layout::Narrow) ? NarrowWidth : WideWidth;
    for (auto pair : {std::make_pair(&atOnce, &marking), std::make_pair(&later, &deferring)}) {
        pair.first->add(*pair.second, filler);
        pair.first->add(*pair.second, plan);
        pair.first->add(*pair.second, filler);
        if (layout != int(Layout::Never))
            pair.second->relayout(width);
    }
    QCOMPARE(deferring.contentHeight(), marking.contentHeight());

    // From inside the first filler to inside the last, then below them all.
    const QPoint press(3, deferring.entryTop(0) + deferring.entries()[0]->height() / 2);
    const QPoint inside(20, deferring.entryTop(2) + deferring.entries()[2]->height() / 2);
    const QPoint end(width - 1, deferring.contentHeight() + BelowAll);
    for (const QPoint& to : {inside, end}) {
        std::vector<QRect> rects;
        marking.selectDragRange(press, to, rects);
        rects.clear();
        deferring.selectDragRange(press, to, rects);
    }

    if (need == int(Need::Paint)) {
        const int height = marking.contentHeight();
        QImage expected(width, height, QImage::Format_ARGB32);
        QImage painted(width, height, QImage::Format_ARGB32);
        for (auto pair : {std::make_pair(&expected, &marking), std::make_pair(&painted, &deferring)}) {
            pair.first->fill(Qt::white);
            QPainter painter(pair.first);
            pair.second->paint(&painter, 0, height);
        }
        QVERIFY(painted == expected);
    } else {
        const std::unique_ptr<QMimeData> expected(marking.selectedMimeData());
        const std::unique_ptr<QMimeData> copied(deferring.selectedMimeData());
        QCOMPARE(copied->formats(), expected->formats());
        for (const QString& format : expected->formats())
            QCOMPARE(copied->data(format), expected->data(format));
    }
    deferring.resolveDeferredSelection();
    QCOMPARE(later.state(), atOnce.state());
}

QTEST_MAIN(tst_SelectWhole)
#include "tst_selectwhole.moc"
