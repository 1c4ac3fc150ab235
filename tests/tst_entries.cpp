// Entries by id: the ids every listing call gives and keeps through
// removals at either end and in the middle, the text and place of each entry,
// removal and replacement anywhere (against a history built without the
// entry), selecting all, scrolling to an entry, and the host's context menu.

#include "ILumBubbleItem.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleEntryIds.h"
#include "LumBubbleHistory.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLink.h"
#include "HistoryWidgetAccess.h"
#include "MessageTestStyle.h"
#include "MouseEvents.h"
#include "SelectionConversation.h"
#include "TestControl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

using lumtest::EntryPlan;
using lumtest::SelectionConversation;

namespace {

// Views and bare widgets in these tests are given this width, so a selection from x 0 to Width
// takes in whole rows. The width in ViewSize has to stay equal to it.
constexpr int Width = 420;
// What the conversation's messages copy before their content.
const QString CopyHeader = QStringLiteral("Ada, 10:02");
const QSize ViewSize(420, 200);

// The header is what a copy puts before the message's content; left out, the message has none. The
// two senders differ in both userId and name.
LumBubbleInfo senderInfo(bool self, const QString& header = QString())
{
    LumBubbleInfo info;
    info.isSelf = self;
    info.userId = self ? 1 : 2;
    info.name = self ? QStringLiteral("Me") : QStringLiteral("Ann");
    info.copyHeader = header;
    return info;
}

// Works on the widget and on the view alike, since both offer the same three calls. The message
// carries a copy header, so a test that then finds just the given text in entryText also shows
// that the header is left out. With append false the message goes on top.
template <class Target>
void addMessage(Target& t, const QString& text, bool append = true)
{
    LumBubbleInfo info = senderInfo(false, QStringLiteral("Ann 10:00"));
    t.beginMessage(&info);
    t.insertTextBlock(text, false);
    t.endMessage(QString(), append);
}

// The ids from the top entry down.
QList<quint64> idsOf(const LumBubbleHistoryWidget& w)
{
    QList<quint64> ids;
    for (int i = 0; i < w.entryCount(); ++i)
        ids << w.entryIdAt(i);
    return ids;
}

// Goes from index to id and from id to text, so a comparison with the expected list fails if
// either lookup points at the wrong entry.
QStringList textsOf(const LumBubbleHistoryWidget& w)
{
    QStringList texts;
    for (int i = 0; i < w.entryCount(); ++i)
        texts << w.entryText(w.entryIdAt(i));
    return texts;
}

// The image starts with undefined pixels, so it is filled first. Without that, places the widget
// leaves unpainted could differ between two renders that are otherwise equal.
QImage render(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image);
    return image;
}

// A naive model of the id table: the list itself.
struct IdModel {
    QList<quint64> ids;
    // QList gives -1 for a value it lacks, the same answer the table must give for an id that is
    // gone.
    int indexOf(quint64 id) const { return ids.indexOf(id); }
};

} // namespace

// QTest runs the private slots in the order of their declaration and calls a test once per row of
// its _data function. Each test builds its own history, widget or view and so counts ids from 1;
// styleDir is the one thing they share.
class tst_Entries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void idTableFollowsAList_data();
    void idTableFollowsAList();
    void everyListingCallGivesTheNextId_data();
    void everyListingCallGivesTheNextId();
    void openMessageKeepsItsIdUntilRemoved();
    void idsAreNeverGivenTwice();

    void entryTextIsTheWholeCopyWithoutHeader_data();
    void entryTextIsTheWholeCopyWithoutHeader();
    void rectsAndHitsFollowTheStack();

    void removalAnywhereLooksLikeNeverListed_data();
    void removalAnywhereLooksLikeNeverListed();
    void removalHidesAndDeletesControls();
    void replacementTakesThePlace_data();
    void replacementTakesThePlace();
    void refusedCallsChangeNothing();
    void selectionSurvivesRemovalElsewhere();

    void selectAllCopiesWhatADragOverAllCopies();
    void scrollToEntry_data();
    void scrollToEntry();
    void contextMenuOfTheHost();
    void contextMenuUnconnectedStaysAsBefore();

private:
    // A member because QTemporaryDir deletes its directory when destroyed, and the path handed to
    // the style has to last beyond initTestCase.
    QTemporaryDir styleDir;
};

// Runs once before the other slots. If the directory could not be made, the failure here keeps
// QTest from running the tests without their style.
void tst_Entries::initTestCase()
{
    QVERIFY(styleDir.isValid());
    lumtest::messagestyle::apply(styleDir.path());
}

// ---- Ids ---------------------------------------------------------------------

void tst_Entries::idTableFollowsAList_data()
{
    // The u suffix on the seeds below is needed: QTest requires the type streamed into a row to
    // match the type of its column.
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("steps");
    // Enough steps, mostly removals in the middle, to renumber several times.
    QTest::newRow("short mixed") << 1u << 300;
    QTest::newRow("long, renumbers") << 7u << 6000;
    QTest::newRow("another seed") << 12345u << 4000;
}

// Applies the same random operation to the table and to the plain list, then compares them in full
// after that step, so a failure shows at the operation that caused it. The fixed seed makes a
// failing run repeatable.
void tst_Entries::idTableFollowsAList()
{
    QFETCH(unsigned, seed);
    QFETCH(int, steps);
    LumBubbleEntryIds table;
    IdModel model;
    unsigned state = seed;
    // A linear congruential generator whose unsigned state wraps without undefined behaviour. The
    // low 8 bits are dropped because they repeat after short periods. With seed 1 the state
    // becomes 1103527590, shifted 4310654, so roll(10) gives 4. n must be above zero.
    const auto roll = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(n));
    };
    for (int step = 0; step < steps; ++step) {
        // Of ten values, 0 to 2 add, 3 to 7 remove one entry, 8 replaces and 9 removes at both
        // ends. Removals outweigh additions, so the list stays short while the ids keep climbing,
        // which leaves many holes between the ids still listed.
        const int op = roll(10);
        // An empty list always gets an addition, whatever was rolled. The branches below rely on
        // this: they roll within the list's size, and roll(0) would divide by zero.
        if (op < 3 || model.ids.isEmpty()) {
            // Taking an id and placing it are separate calls: the id comes from the counter, and
            // append or prepend then decides where it stands. Prepending puts a higher id above
            // lower ones, so ids are not sorted by place.
            const quint64 id = table.take();
            if (roll(2)) {
                table.append(id);
                model.ids.append(id);
            } else {
                table.prepend(id);
                model.ids.prepend(id);
            }
        } else if (op < 8) {
            const int at = roll(model.ids.size());
            table.removeAt(at);
            model.ids.removeAt(at);
        } else if (op < 9) {
            const int at = roll(model.ids.size());
            const quint64 id = table.take();
            // The old id at this place must be unknown afterwards while the entries around it keep
            // their indexes.
            table.replaceAt(at, id);
            model.ids[at] = id;
        } else {
            // Both ends, which move the first and the end slot past holes.
            table.removeAt(0);
            model.ids.removeAt(0);
            if (!model.ids.isEmpty()) {
                // The model has already lost its first entry here, so its size minus one is the
                // last index in both. With a single entry the first removal empties the list and
                // this one is skipped.
                table.removeAt(model.ids.size() - 1);
                model.ids.removeLast();
            }
        }
        QCOMPARE(table.count(), model.ids.size());
        // Every id of the list and a few that are gone.
        for (int i = 0; i < model.ids.size(); ++i) {
            QCOMPARE(table.idAt(i), model.ids[i]);
            QCOMPARE(table.indexOf(model.ids[i]), i);
        }
        // Walks the last eight ids given, or fewer near the start: with last() at 20 it checks 20
        // down to 13, with 3 it checks 3, 2 and 1. The bound is written as gone + 8 because last()
        // - 8 would wrap for small unsigned values. Ids still listed may be among them, so the
        // model supplies the answer.
        for (quint64 gone = table.last(); gone > 0 && gone + 8 > table.last(); --gone)
            QCOMPARE(table.indexOf(gone), model.indexOf(gone));
    }
    // Zero is the answer for an index outside the list on either side, so it can never be an
    // entry's id, and looking it up finds nothing.
    QCOMPARE(table.idAt(-1), quint64(0));
    QCOMPARE(table.idAt(table.count()), quint64(0));
    QCOMPARE(table.indexOf(0), -1);
}

void tst_Entries::everyListingCallGivesTheNextId_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("append");
    for (const char* call : {"message", "system info", "event", "hint", "control message"}) {
        QTest::newRow(QByteArray(call) + ", appended") << QString::fromLatin1(call) << true;
        QTest::newRow(QByteArray(call) + ", prepended") << QString::fromLatin1(call) << false;
    }
}

// Lists two messages, then a third entry through the call under test. Each branch adds exactly one
// entry, so one set of checks serves them all; just the control message differs, having no text.
void tst_Entries::everyListingCallGivesTheNextId()
{
    QFETCH(QString, call);
    QFETCH(bool, append);
    // Outlives the widget, whose entry refers to it.
    lumtest::TestControl control;
    LumBubbleHistoryWidget w;
    QCOMPARE(w.lastEntryId(), quint64(0));
    addMessage(w, QStringLiteral("first"));
    addMessage(w, QStringLiteral("second"));
    LumBubbleInfo info = senderInfo(true);
    if (call == QLatin1String("message")) {
        w.beginMessage(&info);
        w.insertTextBlock(QStringLiteral("new"), false);
        w.endMessage(QString(), append);
    } else if (call == QLatin1String("system info")) {
        w.beginSystemInfo(SeverityLevel::Warning);
        w.insertTextBlock(QStringLiteral("new"), true);
        w.endSystemInfo(append);
    } else if (call == QLatin1String("event")) {
        w.insertEventMsg(QStringLiteral("new"), append);
    } else if (call == QLatin1String("hint")) {
        w.insertHintMsg(QStringLiteral("new"), append);
    } else {
        w.insertControlMsg(&control, info, QStringLiteral("10:01"), append);
    }
    QCOMPARE(w.lastEntryId(), quint64(3));
    QCOMPARE(w.entryCount(), 3);
    // Ids follow the order of listing, not the place: the third entry is 3 even when it stands on
    // top, and the two below it keep 1 and 2 although their indexes move.
    QCOMPARE(idsOf(w), append ? (QList<quint64>{1, 2, 3}) : (QList<quint64>{3, 1, 2}));
    QCOMPARE(w.entryIndex(3), append ? 2 : 0);
    QCOMPARE(w.entryText(3), call == QLatin1String("control message") ? QString() : QStringLiteral("new"));

    // Calls that list nothing give no id.
    w.insertSystemInfoMsg(QStringLiteral("nothing"), true);
    w.insertStickerMsg(QStringLiteral("nothing.png"));
    w.insertDocumentMsg(QStringLiteral("nothing.pdf"));
    // Without a control there is nothing to list, so the call leaves both the counter and the
    // count alone.
    w.insertControlMsg(nullptr, info, QString(), true);
    QCOMPARE(w.lastEntryId(), quint64(3));
    QCOMPARE(w.entryCount(), 3);
}

// Ending a message lists it but leaves it open, so blocks can still be added until another message
// begins. The id belongs to the listing: ending again while listed keeps it, ending after removal
// takes a new one.
void tst_Entries::openMessageKeepsItsIdUntilRemoved()
{
    LumBubbleHistoryWidget w;
    addMessage(w, QStringLiteral("a"));
    LumBubbleInfo info = senderInfo(true);
    w.beginMessage(&info);
    w.insertTextBlock(QStringLiteral("open"), false);
    w.endMessage(QString(), true);
    QCOMPARE(w.lastEntryId(), quint64(2));
    // Grown and ended again: the same entry, the same id.
    w.insertTextBlock(QStringLiteral(" more"), false);
    w.endMessage(QString(), true);
    QCOMPARE(w.entryCount(), 2);
    QCOMPARE(w.lastEntryId(), quint64(2));
    QCOMPARE(w.entryText(2), QStringLiteral("open more"));

    QVERIFY(w.removeEntry(2));
    QCOMPARE(w.entryIndex(2), -1);
    QCOMPARE(w.entryText(2), QString());
    // Ended after its removal, it is listed again under a new id.
    w.endMessage(QString(), false);
    // The blocks outlive the removal and both texts come back. With append false the entry now
    // stands above entry 1 instead of in its old place below it.
    QCOMPARE(w.lastEntryId(), quint64(3));
    QCOMPARE(idsOf(w), (QList<quint64>{3, 1}));
    QCOMPARE(w.entryText(3), QStringLiteral("open more"));
}

// The counter goes on through every way of clearing. After a and b took 1 and 2, clearing
// everything leaves lastEntryId at 2, so c gets 3 and the prepended d gets 4.
void tst_Entries::idsAreNeverGivenTwice()
{
    LumBubbleHistoryWidget w;
    addMessage(w, QStringLiteral("a"));
    addMessage(w, QStringLiteral("b"));
    QVERIFY(w.clearFirstMessage());
    QCOMPARE(idsOf(w), (QList<quint64>{2}));
    w.clearMessages();
    QCOMPARE(w.entryCount(), 0);
    QCOMPARE(w.entryIdAt(0), quint64(0));
    QCOMPARE(w.lastEntryId(), quint64(2));
    addMessage(w, QStringLiteral("c"));
    w.insertEventMsg(QStringLiteral("d"), false);
    QCOMPARE(idsOf(w), (QList<quint64>{4, 3}));
    // Counts by place, not by id: the second entry from the top is the one with id 3, so 4
    // remains.
    QVERIFY(w.clearSecondMessage());
    QCOMPARE(idsOf(w), (QList<quint64>{4}));
}

// ---- Text and place ------------------------------------------------------------

void tst_Entries::entryTextIsTheWholeCopyWithoutHeader_data()
{
    QTest::addColumn<EntryPlan>("plan");
    for (const auto& c : SelectionConversation::edgeCases())
        QTest::newRow(c.first.toUtf8()) << c.second;
}

// Uses the history without a widget, so nothing lays it out by itself: relayout has to come before
// contentHeight and the selection are used.
void tst_Entries::entryTextIsTheWholeCopyWithoutHeader()
{
    QFETCH(EntryPlan, plan);
    SelectionConversation conversation;
    LumBubbleHistory history(100);
    conversation.add(history, plan);
    history.relayout(Width);
    const quint64 id = history.lastEntryId();
    QCOMPARE(id, quint64(1));

    const QString text = history.entryText(id);
    if (plan.kind == EntryPlan::Event || plan.kind == EntryPlan::Hint) {
        // The plan's parts hold two leading characters before the text that is shown, and mid(2)
        // drops them.
        QCOMPARE(text, plan.content.first().mid(2));
        return;
    }
    if (plan.kind == EntryPlan::ControlItem) {
        QCOMPARE(text, QString());
        return;
    }
    if (plan.kind == EntryPlan::SystemInfo) {
        // Its text and its links' texts, in order, with its breaks.
        QString expected;
        // The part "n" stands for a line break and the others for their text after the two leading
        // characters, so the parts "x:one", "n", "x:two" would give "one", a break, then "two".
        for (const QString& part : plan.content)
            expected += part == QLatin1String("n") ? QStringLiteral("\n") : part.mid(2);
        QCOMPARE(text, expected);
        return;
    }
    // Every control says it is selected, as a drag over it leaves it.
    std::vector<QRect> rects;
    // Starts one pixel above the content and ends below it, so the whole entry is taken in, header
    // included. The rectangles are an output this test doesn't read.
    history.selectRange(QPoint(0, -1), QPoint(Width, history.contentHeight() + 1), rects);
    std::unique_ptr<QMimeData> copy(history.selectedMimeData());
    // A drag from above copies the header first.
    QCOMPARE(QString(CopyHeader + QLatin1Char('\n') + text), copy->text());
    // The query leaves the selection as it was.
    std::unique_ptr<QMimeData> again(history.selectedMimeData());
    QCOMPARE(again->text(), copy->text());
}

// Entries are listed as 1 to 4 and then 5 on top, so the stack runs 5, 1, 2, 3, 4. Walking it by
// index checks that rectangles follow the place, not the id, and that they touch without gap or
// overlap.
void tst_Entries::rectsAndHitsFollowTheStack()
{
    LumBubbleHistoryWidget w;
    w.resize(Width, 100);
    addMessage(w, QStringLiteral("one"));
    w.insertEventMsg(QStringLiteral("two"), true);
    addMessage(w, QStringLiteral("three\nlines\nhere"));
    w.insertHintMsg(QStringLiteral("four"), true);
    addMessage(w, QStringLiteral("zero"), false);
    // The widget isn't shown here, so its layout is asked for directly before any rectangle is
    // read.
    w.resizeHistory(QSize(Width, 100));

    // Negative means that no entry has been seen yet, since the first one may start at any y from
    // 0 down.
    int top = -1;
    for (int i = 0; i < w.entryCount(); ++i) {
        const quint64 id = w.entryIdAt(i);
        const QRect r = w.entryRect(id);
        QVERIFY2(!r.isNull() && r.height() > 0, qPrintable(QString::number(id)));
        QCOMPARE(r.left(), 0);
        QCOMPARE(r.width(), Width);
        if (top >= 0)
            QCOMPARE(r.top(), top);
        // QRect::bottom() is the last row inside, one less than top plus height. An entry at 10
        // with height 20 covers 10 to 29, and the next must start at 30.
        top = r.top() + r.height();
        QCOMPARE(w.entryAt(r.topLeft()), id);
        QCOMPARE(w.entryAt(QPoint(Width / 2, r.center().y())), id);
        QCOMPARE(w.entryAt(r.bottomRight()), id);
    }
    const QRect first = w.entryRect(w.entryIdAt(0));
    // Checked only if the stack starts below y 0, which leaves an empty strip above the first
    // entry.
    if (first.top() > 0)
        QCOMPARE(w.entryAt(QPoint(0, first.top() - 1)), quint64(0));
    QCOMPARE(w.entryAt(QPoint(0, top)), quint64(0));
    QCOMPARE(w.entryAt(QPoint(0, -5)), quint64(0));
    QVERIFY(w.entryRect(99).isNull());
    QVERIFY(w.entryRect(0).isNull());
}

// ---- Removal and replacement ---------------------------------------------------

void tst_Entries::removalAnywhereLooksLikeNeverListed_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("incremental");
    // Index 2 is an event message, so 1 and 3 remove its neighbour above and below, while 0 and 5
    // change the ends of the stack.
    for (int index : {0, 1, 3, 5}) {
        const QByteArray at = index == 0 ? "first" : index == 5 ? "last" : "middle " + QByteArray::number(index);
        QTest::newRow(at) << index << false;
        QTest::newRow(at + ", relayout in steps") << index << true;
    }
}

// Builds one view with all six entries and removes one, and another that never had it, then
// demands the same texts, height, rectangles and pixels. Any trace the removal leaves in the
// layout shows up as a difference.
void tst_Entries::removalAnywhereLooksLikeNeverListed()
{
    QFETCH(int, index);
    QFETCH(bool, incremental);
    const QStringList texts{QStringLiteral("alpha"), QStringLiteral("beta two lines\nsecond"), QStringLiteral("gamma"),
                            QStringLiteral("delta delta delta"), QStringLiteral("epsilon"), QStringLiteral("zeta")};
    const auto build = [&](LumBubbleBrowserView& view, int skip) {
        // A skip of -1 matches no index and lists everything. The relayout mode is set before the
        // first entry so that it holds for the whole build.
        view.setIncrementalRelayout(incremental);
        view.resize(ViewSize);
        for (int i = 0; i < texts.size(); ++i) {
            if (i == skip)
                continue;
            if (i == 2)
                view.insertEventMsg(texts[i], true);
            else
                addMessage(view, texts[i]);
        }
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    };
    LumBubbleBrowserView removed;
    build(removed, -1);
    // A width change first, so that steps may be pending.
    removed.resize(ViewSize.width() - 60, ViewSize.height());
    removed.resize(ViewSize);
    auto* widget = static_cast<LumBubbleHistoryWidget*>(removed.widget());
    // Set up after the building and resizing, so it counts just the removal: one update for the
    // call that succeeds and none for the repeated call, which is refused.
    QSignalSpy updates(widget, &LumBubbleHistoryWidget::onUpdate);
    const quint64 id = removed.entryIdAt(index);
    QVERIFY(removed.removeEntry(id));
    QCOMPARE(updates.count(), 1);
    QVERIFY(!removed.removeEntry(id));
    QCOMPARE(updates.count(), 1);

    LumBubbleBrowserView never;
    build(never, index);
    QCOMPARE(removed.entryCount(), never.entryCount());
    QStringList expected = texts;
    expected.removeAt(index);
    QCOMPARE(textsOf(*widget), expected);
    QCOMPARE(removed.getContentHeight(), never.getContentHeight());
    for (int i = 0; i < never.entryCount(); ++i)
        QCOMPARE(removed.entryRect(removed.entryIdAt(i)), never.entryRect(never.entryIdAt(i)));
    // Both views must show the same part of the content before their pixels are compared, whatever
    // position each had reached.
    removed.scrollToBottom();
    never.scrollToBottom();
    QCOMPARE(render(removed), render(never));
}

// Covers two kinds of control entry: a control message, entry 2, whose widget is deleted on
// removal, and a control inside an ordinary message, entry 3, whose widget is just hidden and
// lives on.
void tst_Entries::removalHidesAndDeletesControls()
{
    LumBubbleBrowserView view;
    view.resize(ViewSize);
    addMessage(view, QStringLiteral("before"));
    auto* control = new lumtest::TestControl(QSizeF(120, 40));
    view.insertControlMsg(control, senderInfo(false), QStringLiteral("10:02"), true);
    auto* embedded = new lumtest::TestControl(QSizeF(80, 30));
    LumBubbleInfo info = senderInfo(true);
    view.beginMessage(&info);
    view.insertControlBlock(embedded);
    view.endMessage(QString(), true);
    addMessage(view, QStringLiteral("after"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The widget may appear only after some events have run, so this waits, testing the pointer
    // before it is used.
    QTRY_VERIFY(embedded->widgetPointer && embedded->widgetPointer->isVisible());

    // The embedded control's widget is hidden where its message stood.
    QVERIFY(view.removeEntry(3));
    QVERIFY(embedded->widgetPointer);
    QVERIFY(!embedded->widgetPointer->isVisible());
    // The control message's widget goes with it.
    const QPointer<QWidget> controlWidget = control->widgetPointer;
    QVERIFY(controlWidget);
    QVERIFY(view.removeEntry(2));
    QTRY_VERIFY(controlWidget.isNull());
    QCOMPARE(idsOf(*static_cast<LumBubbleHistoryWidget*>(view.widget())), (QList<quint64>{1, 4}));
    // The controls themselves are the host's; their entries are gone.
    delete control;
    delete embedded;
}

void tst_Entries::replacementTakesThePlace_data()
{
    QTest::addColumn<int>("oldIndex");
    QTest::addColumn<bool>("newAtFront");
    for (int index : {0, 2, 4}) {
        const QByteArray at = index == 0 ? "first" : index == 4 ? "last" : "middle";
        QTest::newRow(at + ", new one appended") << index << false;
        QTest::newRow(at + ", new one prepended") << index << true;
    }
}

// The new text is first listed at an end, as a host would list it, and replaceEntry then moves it
// to the old entry's place. The result must equal a view that had the edited text there from the
// start.
void tst_Entries::replacementTakesThePlace()
{
    QFETCH(int, oldIndex);
    QFETCH(bool, newAtFront);
    const QStringList texts{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c c c\nc"), QStringLiteral("d"),
                            QStringLiteral("e")};
    LumBubbleBrowserView view;
    view.resize(ViewSize);
    for (const QString& t : texts)
        addMessage(view, t);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Read before the new message is added, because prepending shifts each index by one. For
    // oldIndex 2 the list becomes new, a, b, c, d, e; once c is replaced and the front place
    // closes, new stands at index 2 again.
    const quint64 oldId = view.entryIdAt(oldIndex);
    addMessage(view, QStringLiteral("edited\nover two lines"), !newAtFront);
    const quint64 newId = view.lastEntryId();
    QVERIFY(view.replaceEntry(oldId, newId));
    QCOMPARE(view.entryIndex(oldId), -1);
    QCOMPARE(view.entryIndex(newId), oldIndex);
    QStringList expected = texts;
    expected[oldIndex] = QStringLiteral("edited\nover two lines");
    QCOMPARE(textsOf(*static_cast<LumBubbleHistoryWidget*>(view.widget())), expected);

    // As if the edited text had been listed there in the first place.
    LumBubbleBrowserView fresh;
    fresh.resize(ViewSize);
    for (const QString& t : expected)
        addMessage(fresh, t);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCOMPARE(view.getContentHeight(), fresh.getContentHeight());
    for (int i = 0; i < fresh.entryCount(); ++i)
        QCOMPARE(view.entryRect(view.entryIdAt(i)), fresh.entryRect(fresh.entryIdAt(i)));
    view.scrollToBottom();
    fresh.scrollToBottom();
    QCOMPARE(render(view), render(fresh));
}

// The refused ids are 0, which is never given, and 3, which isn't given yet; an entry also can't
// replace itself. Each call must return false without an update.
void tst_Entries::refusedCallsChangeNothing()
{
    LumBubbleHistoryWidget w;
    addMessage(w, QStringLiteral("a"));
    addMessage(w, QStringLiteral("b"));
    QSignalSpy updates(&w, &LumBubbleHistoryWidget::onUpdate);
    QVERIFY(!w.removeEntry(0));
    QVERIFY(!w.removeEntry(3));
    QVERIFY(!w.replaceEntry(1, 1));
    QVERIFY(!w.replaceEntry(1, 3));
    QVERIFY(!w.replaceEntry(3, 1));
    QVERIFY(!w.replaceEntry(0, 2));
    QCOMPARE(updates.count(), 0);
    QCOMPARE(idsOf(w), (QList<quint64>{1, 2}));
    QCOMPARE(textsOf(w), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // The open message replaced by a newer one: ended again, it comes back
    // under a new id.
    LumBubbleInfo info = senderInfo(true);
    w.beginMessage(&info);
    w.insertTextBlock(QStringLiteral("open"), false);
    w.endMessage(QString(), true);
    addMessage(w, QStringLiteral("newer"));
    // The open message is the newer one now; the old open one is entry 3.
    QVERIFY(w.replaceEntry(1, 3));
    QCOMPARE(idsOf(w), (QList<quint64>{3, 2, 4}));
    QVERIFY(w.removeEntry(4));
    // The message still open is the one that was entry 4, so ending it lists that one again at the
    // end as 5. Moving entry 3 didn't make it the open message again.
    w.endMessage(QString(), true);
    QCOMPARE(idsOf(w), (QList<quint64>{3, 2, 5}));
    QCOMPARE(w.entryText(5), QStringLiteral("newer"));
}

// The selection has to stay with its entry rather than with fixed coordinates: removing entry 1
// moves the third one up, yet the copy must not change.
void tst_Entries::selectionSurvivesRemovalElsewhere()
{
    LumBubbleBrowserView view;
    view.resize(ViewSize);
    for (const char* t : {"one", "two", "three", "four"})
        addMessage(view, QString::fromLatin1(t));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* widget = static_cast<LumBubbleHistoryWidget*>(view.widget());
    LumBubbleHistory& history = lumtest::HistoryWidgetAccess::history(*widget);
    std::vector<QRect> rects;
    const QRect third = view.entryRect(3);
    history.selectDragRange(QPoint(0, third.top()), QPoint(Width, third.bottom()), rects);
    std::unique_ptr<QMimeData> before(history.selectedMimeData());
    QVERIFY(before->text().contains(QStringLiteral("three")));
    QVERIFY(view.removeEntry(1));
    QVERIFY(view.hasSelection());
    std::unique_ptr<QMimeData> after(history.selectedMimeData());
    QCOMPARE(after->text(), before->text());
    // Removing the selected entry leaves nothing to copy.
    QVERIFY(view.removeEntry(3));
    // An object still comes back when the selected entry is gone; it is its text that is empty.
    std::unique_ptr<QMimeData> gone(history.selectedMimeData());
    QCOMPARE(gone->text(), QString());
}

// ---- Selecting all, scrolling, the context menu --------------------------------

void tst_Entries::selectAllCopiesWhatADragOverAllCopies()
{
    LumBubbleBrowserView view;
    view.resize(ViewSize);
    QVERIFY(!view.hasSelection());
    view.selectAll();
    QVERIFY(!view.hasSelection());
    for (int i = 0; i < 12; ++i) {
        LumBubbleInfo info = senderInfo(i % 2 == 1, QStringLiteral("Header %1").arg(i));
        view.beginMessage(&info);
        view.insertTextBlock(QStringLiteral("message %1").arg(i), false);
        view.insertLinkBlock(QStringLiteral("link%1").arg(i), QString(), false);
        view.endMessage(QString(), true);
        // True for messages 0, 4 and 8, so events stand between messages and the copy has to cross
        // both kinds of entry.
        if (i % 4 == 0)
            view.insertEventMsg(QStringLiteral("event %1").arg(i), true);
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* widget = static_cast<LumBubbleHistoryWidget*>(view.widget());

    view.selectAll();
    QVERIFY(view.hasSelection());
    // Emptied first so that text left from earlier can't pass for the copy.
    QApplication::clipboard()->clear();
    view.copySelected();
    const QString all = QApplication::clipboard()->text();

    // The same through the model's exact selection from above to below.
    LumBubbleHistory& history = lumtest::HistoryWidgetAccess::history(*widget);
    std::vector<QRect> rects;
    // This replaces the selection made by selectAll, so the clipboard text had to be fetched
    // before it.
    history.selectRange(QPoint(0, -1), QPoint(Width, widget->height() + 1), rects);
    std::unique_ptr<QMimeData> exact(history.selectedMimeData());
    QCOMPARE(all, exact->text());
    QVERIFY(all.startsWith(QStringLiteral("Header 0\nmessage 0link0")));
    QVERIFY(all.contains(QStringLiteral("Header 11\nmessage 11link11")));

    // A click clears it.
    lumtest::sendMouse(widget, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    lumtest::sendMouse(widget, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!view.hasSelection());
}

// The hint is kept as an int and cast back in the test. Start 19 puts the view at the end of its
// range, start 0 at the top, so targets are approached from both sides. The rows near the end and
// at the first entry ask for positions outside the range.
void tst_Entries::scrollToEntry_data()
{
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("targetIndex");
    using H = QAbstractItemView;
    for (int height : {120, 260}) {
        const QByteArray h = " in " + QByteArray::number(height) + " px";
        QTest::newRow("ensure visible, below" + h) << int(H::EnsureVisible) << height << 0 << 14;
        QTest::newRow("ensure visible, above" + h) << int(H::EnsureVisible) << height << 19 << 3;
        QTest::newRow("ensure visible, already shown" + h) << int(H::EnsureVisible) << height << 0 << 0;
        QTest::newRow("ensure visible, taller than the view" + h) << int(H::EnsureVisible) << height << 0 << 10;
        QTest::newRow("at top" + h) << int(H::PositionAtTop) << height << 0 << 8;
        QTest::newRow("at top, near the end" + h) << int(H::PositionAtTop) << height << 0 << 19;
        QTest::newRow("at bottom" + h) << int(H::PositionAtBottom) << height << 19 << 8;
        QTest::newRow("at bottom, first" + h) << int(H::PositionAtBottom) << height << 19 << 0;
        QTest::newRow("at center" + h) << int(H::PositionAtCenter) << height << 0 << 9;
    }
}

// Works out the expected scroll position from the entry's rectangle and the viewport's height,
// then compares it with the scroll bar. Rectangles are in content coordinates, so a bar value
// equal to an entry's top puts that entry at the top of the viewport.
void tst_Entries::scrollToEntry()
{
    QFETCH(int, hint);
    QFETCH(int, viewHeight);
    QFETCH(int, startIndex);
    QFETCH(int, targetIndex);
    LumBubbleBrowserView view;
    view.resize(Width, viewHeight);
    for (int i = 0; i < 20; ++i) {
        // Entry 10 is taller than either view.
        addMessage(view, i == 10 ? QStringLiteral("tall\n").repeated(30) : QStringLiteral("entry %1").arg(i));
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar* bar = view.verticalScrollBar();
    view.scrollToEntry(view.entryIdAt(startIndex), QAbstractItemView::PositionAtTop);
    // Read back rather than computed, because the bar's range can stop the first scroll short of
    // the entry's top.
    const int start = bar->value();

    const quint64 id = view.entryIdAt(targetIndex);
    view.scrollToEntry(id, QAbstractItemView::ScrollHint(hint));
    const QRect r = view.entryRect(id);
    const int h = view.viewport()->height();
    // Positions beyond the bar's range end at its limit, such as the first entry placed at the
    // bottom, which would need a negative value.
    const auto clamp = [bar](int v) { return qBound(bar->minimum(), v, bar->maximum()); };
    int expected = start;
    switch (hint) {
    case QAbstractItemView::EnsureVisible:
        // An entry above the view or taller than it is aligned at its top, one reaching below is
        // aligned at its bottom, and one fully shown moves nothing. With start 50 and h 100, an
        // entry at 200 of height 30 gives 200 + 30 - 100 = 130.
        if (r.top() < start || r.height() > h)
            expected = r.top();
        else if (r.top() + r.height() > start + h)
            expected = r.top() + r.height() - h;
        break;
    case QAbstractItemView::PositionAtTop:
        expected = r.top();
        break;
    case QAbstractItemView::PositionAtBottom:
        expected = r.top() + r.height() - h;
        break;
    default:
        // For an entry at 200 of height 30 in a viewport of 100 this is 200 - 35 = 165. Division
        // of an odd negative difference rounds toward zero, so the view must round the same way to
        // match.
        expected = r.top() + (r.height() - h) / 2;
        break;
    }
    QCOMPARE(bar->value(), clamp(expected));
    // Checks the visibility itself, apart from the formula above. An entry taller than the
    // viewport can't meet it and is left out.
    if (hint == QAbstractItemView::EnsureVisible && r.height() <= h) {
        QVERIFY(r.top() >= bar->value());
        QVERIFY(r.top() + r.height() <= bar->value() + h);
    }
    // Not listed: nothing moves.
    view.scrollToEntry(999, QAbstractItemView::ScrollHint(hint));
    QCOMPARE(bar->value(), clamp(expected));
}

// Opens the menu by right presses on a link, on a selection and below the entries. A slot stands
// in for the host: it adds an action, records what the signal carried and closes the menu, so the
// checks can run afterwards.
void tst_Entries::contextMenuOfTheHost()
{
    LumBubbleBrowserView view;
    view.resize(ViewSize);
    addMessage(view, QStringLiteral("plain words here"));
    LumBubbleInfo info = senderInfo(false);
    view.beginMessage(&info);
    view.insertTextBlock(QStringLiteral("see "), false);
    view.insertLinkBlock(QStringLiteral("example.org"), QString(), false);
    view.endMessage(QString(), true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.scrollToEntry(1, QAbstractItemView::PositionAtTop);
    auto* widget = static_cast<LumBubbleHistoryWidget*>(view.widget());

    struct Shown {
        quint64 entry;
        QString link;
        QStringList actions;
        bool copyEnabled;
    };
    QList<Shown> shown;
    int triggered = 0;
    connect(&view, &LumBubbleBrowserView::contextMenuAboutToShow, &view,
            [&](QMenu* menu, quint64 entry, const QString& link) {
                QAction* extra = menu->addAction(QStringLiteral("Delete"));
                connect(extra, &QAction::triggered, [&] { ++triggered; });
                Shown s{entry, link, {}, false};
                for (QAction* a : menu->actions()) {
                    s.actions << a->text();
                    // Any action but the added one is the widget's own, here Copy, so its state is
                    // what gets recorded.
                    if (a != extra)
                        s.copyEnabled = a->isEnabled();
                }
                shown << s;
                // Picks the host's action once the menu runs.
                QTimer::singleShot(0, menu, [menu, extra] {
                    // Runs from within the menu's event loop. The trigger counts as the user's
                    // choice, and without the close the mouse press that opened the menu would not
                    // return.
                    extra->trigger();
                    menu->close();
                });
            });

    // On the link of entry 2: its value; no selection, Copy disabled.
    const QRect second = view.entryRect(2);
    LumBubbleHistory& history = lumtest::HistoryWidgetAccess::history(*widget);
    // Negative x means not found yet, and both loops stop at the first hit. The link's place
    // depends on the font, so it is searched for on a grid of 2 pixels instead of being assumed.
    QPoint onLink(-1, -1);
    for (int y = second.top(); y < second.top() + second.height() && onLink.x() < 0; y += 2) {
        for (int x = 0; x < Width && onLink.x() < 0; x += 2) {
            // The result is used at every point tried, so linkAt has to return an object off links
            // too; type() tells them apart.
            if (history.linkAt(QPoint(x, y))->type() == LumBubbleLink::LinkKind)
                onLink = QPoint(x, y);
        }
    }
    QVERIFY(onLink.x() >= 0);
    lumtest::sendMouse(widget, QEvent::MouseButtonPress, onLink, Qt::RightButton, Qt::RightButton);
    lumtest::sendMouse(widget, QEvent::MouseButtonRelease, onLink, Qt::RightButton, Qt::NoButton);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].entry, quint64(2));
    QCOMPARE(shown[0].link, QStringLiteral("example.org"));
    // Copy is already in the menu when the signal comes, so the host's action follows it.
    QCOMPARE(shown[0].actions, (QStringList{QStringLiteral("Copy"), QStringLiteral("Delete")}));
    QVERIFY(!shown[0].copyEnabled);
    QCOMPARE(triggered, 1);

    // On a selection in entry 1: Copy enabled, no link.
    view.selectAll();
    const QRect first = view.entryRect(1);
    const auto& rects = lumtest::HistoryWidgetAccess::selectionRects(*widget);
    QVERIFY(!rects.empty());
    QPoint onSelection;
    bool found = false;
    for (int y = first.top(); y < first.top() + first.height() && !found; ++y) {
        for (int x = 0; x < Width && !found; x += 2) {
            // Looks for a point that the widget itself counts as selected, since a press beside
            // the selected text would clear the selection instead of keeping it.
            if (history.dragRectsContain(rects, QPoint(x, y))) {
                onSelection = QPoint(x, y);
                found = true;
            }
        }
    }
    QVERIFY(found);
    lumtest::sendMouse(widget, QEvent::MouseButtonPress, onSelection, Qt::RightButton, Qt::RightButton);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].entry, quint64(1));
    QCOMPARE(shown[1].link, QString());
    QVERIFY(shown[1].copyEnabled);
    // A right press on the selection keeps it, so that Copy has something to act on.
    QVERIFY(view.hasSelection());

    // Below every entry: no entry, no menu of the host.
    const QRect last = view.entryRect(2);
    const QPoint below(5, last.top() + last.height() + 2);
    // The point lies 2 pixels past the last entry's end, so it can be pressed only if the widget
    // reaches that far down; otherwise this part is skipped.
    if (below.y() < widget->height()) {
        QCOMPARE(widget->entryAt(below), quint64(0));
        lumtest::sendMouse(widget, QEvent::MouseButtonPress, below, Qt::RightButton, Qt::RightButton);
        QCOMPARE(shown.size(), 2);
    }
}

// With nothing connected to contextMenuAboutToShow, a right press beside the selection just clears
// it.
void tst_Entries::contextMenuUnconnectedStaysAsBefore()
{
    LumBubbleBrowserView view;
    view.resize(ViewSize);
    addMessage(view, QStringLiteral("plain words here"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* widget = static_cast<LumBubbleHistoryWidget*>(view.widget());
    // Off the selection: the selection goes, and no menu opens (a menu
    // would block this call until closed).
    view.selectAll();
    QVERIFY(view.hasSelection());
    const QRect r = view.entryRect(1);
    int menus = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // The list of top-level widgets includes hidden ones, so only visible menus count. None
        // may be open before the press.
        if (qobject_cast<QMenu*>(top) && top->isVisible())
            ++menus;
    }
    QCOMPARE(menus, 0);
    // One pixel in from the left edge and the entry's top, which is inside the entry but beside
    // its selected text.
    lumtest::sendMouse(widget, QEvent::MouseButtonPress, QPoint(1, r.top() + 1), Qt::RightButton, Qt::RightButton);
    QVERIFY(!view.hasSelection());
}

// Creates the QApplication that widgets need and runs the slots. The class has Q_OBJECT in a
// source file, so the moc output has to be included after its definition.
QTEST_MAIN(tst_Entries)
#include "tst_entries.moc"
