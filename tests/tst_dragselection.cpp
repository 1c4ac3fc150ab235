// A drag selection goes on move after move, and each move changes only the
// entries whose part changed: those it covers wholly keep their state, those
// it newly covers are marked without a layout, those it left are cleared, its
// two ends are selected again. Whatever the moves and whatever changed in the
// list between them, the result must be that of one selection from scratch
// with the last points, given to a history that saw the same changes: the
// same state in every block, the same copy per entry, the same rectangles
// (or, for a drag's rectangles, the same answer to a right click anywhere).
// Also: what a drag lays out, and the right click on a real widget.

#include "HistoryWidgetAccess.h"
#include "ILumBubbleItem.h"
#include "LumBubbleHistory.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLayoutRetention.h"
#include "LumBubbleLine.h"
#include "LumBubbleMessage.h"
#include "LumBubbleTextBlock.h"
#include "MouseEvents.h"
#include "SelectionConversation.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using lumtest::EntryPlan;
using lumtest::HistoryWidgetAccess;
using lumtest::SelectionConversation;

namespace {

constexpr int Width = 420;
constexpr int OtherWidth = 260;
constexpr int ConversationLength = 70;
constexpr unsigned Seed = 18;
// Positions in a sequence are in thousandths of the width and of the content
// height, so that they mean the same after the list changed.
constexpr int Thousandths = 1000;
constexpr int GridStepX = 13;
constexpr int GridStepY = 5;
constexpr int LargeCapacity = 100000;
// Deferred marking: the band a paint shows, and the long history a drag
// covers.
constexpr int PaintedBand = 300;
constexpr int LongHistory = 10000;

// What every entry copies, in list order.
QStringList copies(LumBubbleHistory& h)
{
    QStringList out;
    for (const auto& item : h.entries()) {
        QTextDocument document;
        QTextCursor cursor(&document);
        const bool any = item->copySelection(cursor);
        out << QStringLiteral("%1 [%2]").arg(any).arg(document.toPlainText());
    }
    return out;
}

// A history with the mixed conversation and, at its front, an open message
// the host is still filling.
struct Fixture {
    explicit Fixture(int width)
        : history(100)
        , width(width)
    {
        for (const EntryPlan& plan : SelectionConversation::mixed(ConversationLength, Seed))
            conversation.add(history, plan);
        LumBubbleInfo info;
        info.name = QStringLiteral("Cy");
        info.copyHeader = QStringLiteral("Cy, 11:00");
        history.beginMessage(&info);
        history.insertTextBlock(QStringLiteral("still being written\nby its sender"), false);
        history.endMessage(QString(), false);
        history.relayout(width);
    }

    // Changes to the list; true when `op` was one.
    bool change(const QString& op)
    {
        if (op == QLatin1String("drop-first"))
            history.clearFirstMessage();
        else if (op == QLatin1String("drop-second"))
            history.clearSecondMessage();
        else if (op == QLatin1String("list-open-again"))
            history.endMessage(QString(), true);
        else if (op == QLatin1String("grow-open"))
            history.insertTextBlock(QStringLiteral(" and a few words more"), false);
        else if (op == QLatin1String("append"))
            conversation.add(history, SelectionConversation::mixed(3, Seed + 1)[1]);
        else if (op == QLatin1String("prepend"))
            conversation.add(history, SelectionConversation::mixed(3, Seed + 2)[2], false);
        else if (op == QLatin1String("other-width"))
            width = OtherWidth;
        else
            return false;
        // As the widget's next paint would.
        history.relayout(width);
        return true;
    }

    QPoint at(const QString& op) const
    {
        const QStringList xy = op.mid(2).split(QLatin1Char(','));
        const qint64 h = history.contentHeight();
        return QPoint(int(qint64(width) * xy[0].toInt() / Thousandths), int(h * xy[1].toInt() / Thousandths));
    }

    SelectionConversation conversation;
    LumBubbleHistory history;
    int width;
};

// The two sides of the comparison: the history that saw every move, and a
// fresh one that saw only the changes and then one selection.
void compareWithFresh(Fixture& dragged, std::vector<QRect>& draggedRects, bool exact, Fixture& fresh,
                      const QPoint& press, const QPoint& last)
{
    std::vector<QRect> freshRects;
    fresh.history.selectRange(press, last, freshRects);

    QCOMPARE(dragged.conversation.state(), fresh.conversation.state());
    QCOMPARE(copies(dragged.history), copies(fresh.history));
    if (exact) {
        QCOMPARE(draggedRects, freshRects);
        return;
    }
    const int height = dragged.history.contentHeight();
    for (int y = -GridStepY; y < height + GridStepY; y += GridStepY) {
        for (int x = -GridStepX; x < dragged.width + GridStepX; x += GridStepX) {
            const QPoint p(x, y);
            const bool onFresh = std::any_of(freshRects.begin(), freshRects.end(),
                                             [&p](const QRect& r) { return r.contains(p, false); });
            QVERIFY2(dragged.history.dragRectsContain(draggedRects, p) == onFresh,
                     qPrintable(QStringLiteral("right click at (%1, %2)").arg(x).arg(y)));
        }
    }
}

// Messages of a few lines each, built straight into the history.
std::vector<std::shared_ptr<LumBubbleMessage>> addMessages(LumBubbleHistory& h, int count)
{
    std::vector<std::shared_ptr<LumBubbleMessage>> out;
    for (int i = 0; i < count; ++i) {
        LumBubbleInfo info;
        info.name = QStringLiteral("Di");
        auto m = std::make_shared<LumBubbleMessage>(&info, 100);
        m->addBlock(LumBubbleTextBlock::create(
            QStringLiteral("message %1, long enough to take a second line in a bubble of this width").arg(i),
            m->textColor()));
        h.addItem(m, true);
        out.push_back(m);
    }
    return out;
}

// Every built layout let go of; later ones are all kept, so the count of
// listed holders tells how many were built since.
void releaseEveryLayout()
{
    LumBubbleLayoutRetention::setCapacity(1);
    LumBubbleLayoutRetention::setCapacity(LargeCapacity);
}

// Every format of the history's copy, with its bytes.
QStringList mimeBytes(LumBubbleHistory& h)
{
    const std::unique_ptr<QMimeData> mime(h.selectedMimeData());
    QStringList out;
    for (const QString& format : mime->formats())
        out << format + QLatin1Char(' ') + QString::fromLatin1(mime->data(format).toHex());
    return out;
}

// The band from `top` down, as the history paints it.
QImage paintedBand(LumBubbleHistory& h, int width, int top)
{
    QImage image(width, PaintedBand, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, -top);
    h.paint(&painter, top, top + PaintedBand);
    painter.end();
    return image;
}

// Two histories with the same conversation and the same calls: one marks
// what a drag covers as it goes, the other leaves it for later.
struct Twins {
    Twins()
        : eager(Width)
        , deferred(Width)
    {
        deferred.history.setDeferredWholeSelection(true);
    }

    Fixture eager;
    Fixture deferred;
    std::vector<QRect> eagerRects;
    std::vector<QRect> deferredRects;
    QPoint press;
};

} // namespace

class tst_DragSelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void movesEqualOneSelection_data();
    void movesEqualOneSelection();
    void dragLaysOutOnlyItsEnds();
    void releaseAtTheLastPointRepeatsNothing_data();
    void releaseAtTheLastPointRepeatsNothing();
    void rightClick_data();
    void rightClick();
    void deferredMarkingEqualsEager_data();
    void deferredMarkingEqualsEager();
    void deferredMoveVisitsOnlyItsEnds_data();
    void deferredMoveVisitsOnlyItsEnds();
};

void tst_DragSelection::cleanup()
{
    LumBubbleLayoutRetention::setCapacity(LumBubbleLayoutRetention::DefaultCapacity);
}

void tst_DragSelection::movesEqualOneSelection_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<bool>("exact");

    // "p:x,y" the press, "m:x,y" a move; anything else changes the list.
    const QList<QPair<const char*, const char*>> sequences = {
        {"growing downwards", "p:100,20 m:300,100 m:500,300 m:700,600 m:900,990 m:900,990"},
        {"shrinking back", "p:100,20 m:900,990 m:700,500 m:200,60 m:150,21"},
        {"reversing past the press point", "p:500,500 m:600,800 m:400,510 m:300,200 m:100,5 m:800,700"},
        {"from above everything to below everything", "p:0,-20 m:1000,1100 m:1000,1100"},
        {"from below everything upwards", "p:1000,1100 m:0,800 m:0,300 m:0,-20"},
        {"entry by entry", "p:50,30 m:60,60 m:70,90 m:80,120 m:90,150 m:100,180 m:110,150 m:120,210"},
        {"within one entry", "p:300,400 m:310,401 m:700,402 m:10,399"},
        {"back onto the press point", "p:400,400 m:400,700 m:400,400"},
        {"open message taken off and listed again",
         "p:100,10 m:900,900 drop-first m:900,950 list-open-again m:800,990"},
        {"open message taken off while outside the drag", "p:500,400 m:500,600 drop-first m:500,650 list-open-again "
                                                          "m:500,700"},
        {"first entries removed in between", "p:500,400 m:500,800 drop-first m:500,850 drop-first drop-second m:300,200"},
        {"open message grows", "p:0,-5 m:900,500 grow-open m:900,520"},
        {"entries added at both ends", "p:200,300 m:800,700 append m:800,900 prepend m:100,100"},
        {"another width in between", "p:200,100 m:800,800 other-width m:800,820"},
    };
    for (const auto& s : sequences) {
        QTest::newRow(qPrintable(QStringLiteral("%1, drag").arg(s.first))) << QString::fromLatin1(s.second) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, exact").arg(s.first))) << QString::fromLatin1(s.second) << true;
    }
}

void tst_DragSelection::movesEqualOneSelection()
{
    QFETCH(QString, sequence);
    QFETCH(bool, exact);

    Fixture dragged(Width);
    Fixture fresh(Width);
    QPoint press;
    QPoint last;
    std::vector<QRect> rects;
    dragged.history.clearSelection();
    for (const QString& op : sequence.split(QLatin1Char(' '))) {
        if (op.startsWith(QLatin1String("p:"))) {
            press = dragged.at(op);
        } else if (op.startsWith(QLatin1String("m:"))) {
            last = dragged.at(op);
            rects.clear();
            if (exact)
                dragged.history.selectRange(press, last, rects);
            else
                dragged.history.selectDragRange(press, last, rects);
        } else {
            QVERIFY2(dragged.change(op), qPrintable(op));
            fresh.change(op);
        }
    }
    QCOMPARE(fresh.history.contentHeight(), dragged.history.contentHeight());
    compareWithFresh(dragged, rects, exact, fresh, press, last);
}

void tst_DragSelection::dragLaysOutOnlyItsEnds()
{
    LumBubbleHistory h(100);
    const auto messages = addMessages(h, 60);
    h.relayout(Width);
    // The one layout the retention keeps is that of a message the drag
    // covers wholly.
    messages[30]->lineList();
    releaseEveryLayout();
    const int kept = LumBubbleLayoutRetention::listedCount();

    // From inside the second message to inside the second to last.
    const int top = h.contentHeight() / 60;
    const QPoint press(30, top + top / 2);
    const QPoint end(200, h.contentHeight() - top - top / 2);
    std::vector<QRect> rects;
    h.selectDragRange(press, end, rects);
    QCOMPARE(LumBubbleLayoutRetention::listedCount(), kept + 2);

    // The end moves within its message: only the two ends again.
    messages[30]->lineList();
    releaseEveryLayout();
    rects.clear();
    h.selectDragRange(press, end + QPoint(5, 1), rects);
    QCOMPARE(LumBubbleLayoutRetention::listedCount(), kept + 2);

    // And yet every message between them copies whole.
    const QStringList copied = copies(h);
    for (int i = 2; i < 58; ++i)
        QVERIFY2(copied[i].contains(QStringLiteral("message %1, long enough").arg(i)), qPrintable(copied[i]));
}

void tst_DragSelection::releaseAtTheLastPointRepeatsNothing_data()
{
    QTest::addColumn<QPoint>("releaseOffset");
    QTest::addColumn<bool>("changeFirst");
    QTest::addColumn<int>("laidOut");

    QTest::newRow("at the last move's point") << QPoint() << false << 0;
    QTest::newRow("elsewhere in the last entry") << QPoint(3, 2) << false << 2;
    QTest::newRow("at the last point, after the list changed") << QPoint() << true << 2;
}

void tst_DragSelection::releaseAtTheLastPointRepeatsNothing()
{
    QFETCH(QPoint, releaseOffset);
    QFETCH(bool, changeFirst);
    QFETCH(int, laidOut);

    LumBubbleHistory h(100);
    const auto messages = addMessages(h, 40);
    h.relayout(Width);
    const int top = h.contentHeight() / 40;
    const QPoint press(30, top / 2);
    const QPoint end(200, h.contentHeight() - top / 2);
    std::vector<QRect> rects;
    h.selectDragRange(press, end, rects);
    const std::vector<QRect> moveRects = rects;
    const QStringList moveCopies = copies(h);

    if (changeFirst) {
        addMessages(h, 1);
        h.relayout(Width);
    }
    // The layout kept is one that neither end needs.
    messages[20]->lineList();
    releaseEveryLayout();
    const int kept = LumBubbleLayoutRetention::listedCount();
    rects.clear();
    h.selectDragRange(press, end + releaseOffset, rects);
    QCOMPARE(LumBubbleLayoutRetention::listedCount(), kept + laidOut);
    if (releaseOffset.isNull() && !changeFirst) {
        QCOMPARE(rects, moveRects);
        QCOMPARE(copies(h), moveCopies);
    }
}

void tst_DragSelection::rightClick_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("menu");

    QTest::newRow("on the text of a wholly selected message") << "middle text" << true;
    QTest::newRow("on the short last line of a wholly selected message") << "middle short line" << true;
    QTest::newRow("beside the short last line of a wholly selected message") << "middle beside" << false;
    QTest::newRow("on the text of the message the drag ended in") << "last text" << true;
    QTest::newRow("beside the bubble of a wholly selected message") << "middle outside" << false;
    QTest::newRow("below everything") << "below" << false;
}

void tst_DragSelection::rightClick()
{
    QFETCH(QString, where);
    QFETCH(bool, menu);

    // The widget that saw the drag, and a twin given the plain selection.
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* widget = new LumBubbleHistoryWidget;
    area.setWidget(widget);
    area.resize(Width, 300);
    LumBubbleHistory& h = HistoryWidgetAccess::history(*widget);
    LumBubbleHistory twin(100);
    std::vector<std::shared_ptr<LumBubbleMessage>> messages;
    for (LumBubbleHistory* history : {&h, &twin}) {
        for (int i = 0; i < 9; ++i) {
            LumBubbleInfo info;
            info.name = QStringLiteral("Ed");
            auto m = std::make_shared<LumBubbleMessage>(&info, 100);
            m->addBlock(LumBubbleTextBlock::create(
                QStringLiteral("a long first line of message %1 that wraps onto a short second line").arg(i),
                m->textColor()));
            history->addItem(m, true);
            if (history == &h)
                messages.push_back(m);
        }
    }
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    widget->resizeHistory(area.viewport()->size());
    QCoreApplication::processEvents();
    twin.relayout(widget->width());

    QMenu* contextMenu = widget->findChild<QMenu*>();
    QVERIFY(contextMenu);
    int shown = 0;
    connect(contextMenu, &QMenu::aboutToShow, contextMenu, [contextMenu, &shown] {
        ++shown;
        QTimer::singleShot(0, contextMenu, &QMenu::close);
    });

    // Points on the lines of message 4, which the drag covers wholly, and
    // of the last one, in widget coordinates.
    auto topOf = [&](size_t index) {
        int top = h.contentHeight();
        for (size_t i = index; i < messages.size(); ++i)
            top -= messages[i]->height();
        return top;
    };
    auto onLine = [&](size_t index, size_t line, int dx) {
        LumBubbleMessage& m = *messages[index];
        const LumBubbleLine* l = m.lineList().at(line);
        const QPoint contentOrigin = -m.contentPoint(0, 0);
        return contentOrigin + QPoint(dx, topOf(index) + l->top() + l->height() / 2);
    };
    // From above the first message to the middle of the last one's second
    // line.
    const QPoint press(2, 1);
    const QPoint end = onLine(messages.size() - 1, 1, 40);
    lumtest::dragWithLeftButton(widget, press, end);
    std::vector<QRect> twinRects;
    twin.selectRange(press, end, twinRects);

    LumBubbleMessage& middle = *messages[4];
    const std::vector<LumBubbleLine*>& lines = middle.lineList();
    QCOMPARE(lines.size(), size_t(2));
    const int firstWidth = lines.front()->width();
    const int shortWidth = lines.back()->width();
    QVERIFY(shortWidth + 20 < firstWidth);
    QPoint p;
    if (where == QLatin1String("middle text"))
        p = onLine(4, 0, firstWidth / 2);
    else if (where == QLatin1String("middle short line"))
        p = onLine(4, 1, shortWidth / 2);
    else if (where == QLatin1String("middle beside"))
        p = onLine(4, 1, shortWidth + 10);
    else if (where == QLatin1String("middle outside"))
        p = QPoint(middle.bubbleRect().right() + 5, topOf(4) + middle.bubbleRect().center().y());
    else if (where == QLatin1String("last text"))
        p = onLine(messages.size() - 1, 0, firstWidth / 2);
    else
        p = QPoint(10, h.contentHeight() + 3);

    // The twin's rectangles, as the widget kept them before, agree.
    const bool onTwin
        = std::any_of(twinRects.begin(), twinRects.end(), [&p](const QRect& r) { return r.contains(p, false); });
    QCOMPARE(onTwin, menu);

    lumtest::sendMouse(widget, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    lumtest::sendMouse(widget, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    QCOMPARE(shown, menu ? 1 : 0);
    QCOMPARE(h.hasSelection(), menu);
}

void tst_DragSelection::deferredMarkingEqualsEager_data()
{
    QTest::addColumn<QString>("sequence");

    // "p:x,y" the press, "m:x,y" a drag's move, "s:x,y" an exact selection,
    // "w:x,y" a word selection, "paint:y" a band painted from y, "copy" a
    // copy, "click" right clicks all over, "clear" clearing; "band" a
    // relayout at the other width of only a band, "step" one item of the
    // pending work, "complete" the rest; anything else changes the list as
    // in movesEqualOneSelection. Positions in thousandths.
    QTest::newRow("select-all, painted in the middle, then copied")
        << "p:0,0 m:500,300 m:1000,700 m:1000,1000 paint:400 copy";
    QTest::newRow("painted between moves") << "p:50,10 m:400,400 paint:200 m:900,900 paint:700 m:300,600 click";
    QTest::newRow("right click before anything was painted") << "p:0,0 m:1000,1000 click copy";
    QTest::newRow("shrinking back past painted entries") << "p:10,5 m:900,990 paint:500 m:500,100 copy click";
    QTest::newRow("reversing past the press point") << "p:500,500 m:900,900 m:100,50 paint:0 copy";
    QTest::newRow("first entry removed while covered") << "p:0,0 m:900,900 drop-first m:900,950 copy";
    QTest::newRow("second entry removed while covered") << "p:0,0 m:900,900 drop-second click";
    QTest::newRow("open message taken off and listed again")
        << "p:0,0 m:900,900 drop-first list-open-again m:1000,1000 copy";
    QTest::newRow("open message grows while covered") << "p:0,0 m:1000,1000 grow-open paint:0 copy";
    QTest::newRow("entries prepended and appended") << "p:0,20 m:800,800 prepend append m:900,900 click copy";
    QTest::newRow("another width while covered") << "p:0,0 m:800,800 other-width m:900,900 paint:100 copy";
    QTest::newRow("another width, laid out a band at a time")
        << "p:0,0 m:1000,1000 band step step paint:0 step m:1000,990 complete copy";
    QTest::newRow("word selection after a drag") << "p:0,0 m:900,900 w:300,500 copy";
    QTest::newRow("exact selection after a drag") << "p:0,0 m:900,900 s:100,950 click copy";
    QTest::newRow("cleared, then dragged again") << "p:0,0 m:1000,1000 clear p:200,300 m:600,600 paint:300 copy";
    QTest::newRow("cleared without anything marked") << "p:0,0 m:1000,1000 clear copy";
}

void tst_DragSelection::deferredMarkingEqualsEager()
{
    QFETCH(QString, sequence);

    Twins t;
    for (const QString& op : sequence.split(QLatin1Char(' '))) {
        const QString kind = op.section(QLatin1Char(':'), 0, 0);
        for (Fixture* f : {&t.eager, &t.deferred}) {
            LumBubbleHistory& h = f->history;
            std::vector<QRect>& rects = f == &t.eager ? t.eagerRects : t.deferredRects;
            if (kind == QLatin1String("p")) {
                t.press = t.eager.at(op);
            } else if (kind == QLatin1String("m") || kind == QLatin1String("s")) {
                rects.clear();
                if (kind == QLatin1String("m"))
                    h.selectDragRange(t.press, f->at(op), rects);
                else
                    h.selectRange(t.press, f->at(op), rects);
            } else if (kind == QLatin1String("w")) {
                h.selectWordAt(f->at(op));
            } else if (kind == QLatin1String("clear")) {
                h.clearSelection();
                rects.clear();
            } else if (kind == QLatin1String("band")) {
                h.setIncrementalRelayout(true);
                f->width = OtherWidth;
                h.relayoutBand(OtherWidth, 0, PaintedBand);
            } else if (kind == QLatin1String("step")) {
                h.layOutPending(QDeadlineTimer(0));
            } else if (kind == QLatin1String("complete")) {
                h.completeLayout();
            } else if (kind != QLatin1String("paint") && kind != QLatin1String("copy")
                       && kind != QLatin1String("click")) {
                QVERIFY2(f->change(op), qPrintable(op));
            }
        }
        if (kind == QLatin1String("paint")) {
            const int top = int(qint64(t.eager.history.contentHeight()) * op.mid(6).toInt() / Thousandths);
            QCOMPARE(t.deferred.history.contentHeight(), t.eager.history.contentHeight());
            const QImage expected = paintedBand(t.eager.history, t.eager.width, top);
            QVERIFY2(paintedBand(t.deferred.history, t.deferred.width, top) == expected, qPrintable(op));
        } else if (kind == QLatin1String("copy")) {
            QCOMPARE(mimeBytes(t.deferred.history), mimeBytes(t.eager.history));
        } else if (kind == QLatin1String("click")) {
            const int height = t.eager.history.contentHeight();
            for (int y = -GridStepY; y < height + GridStepY; y += GridStepY) {
                for (int x = -GridStepX; x < t.eager.width + GridStepX; x += GridStepX) {
                    const QPoint p(x, y);
                    QVERIFY2(t.deferred.history.dragRectsContain(t.deferredRects, p)
                                 == t.eager.history.dragRectsContain(t.eagerRects, p),
                             qPrintable(QStringLiteral("right click at (%1, %2)").arg(x).arg(y)));
                }
            }
        }
    }

    // Once marked, every block holds what the eager marking left.
    t.deferred.history.resolveDeferredSelection();
    QCOMPARE(t.deferred.conversation.state(), t.eager.conversation.state());
    QCOMPARE(copies(t.deferred.history), copies(t.eager.history));
    QCOMPARE(t.deferred.history.hasSelection(), t.eager.history.hasSelection());
}

void tst_DragSelection::deferredMoveVisitsOnlyItsEnds_data()
{
    QTest::addColumn<bool>("deferred");
    QTest::addColumn<int>("pressEntry");
    // The entries each move ends in, and how many entries it visits.
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<QList<int>>("visits");

    const int last = LongHistory - 1;
    const int middle = LongHistory / 2;
    // The first move selects its two ends. A later one selects the end at
    // the press again (its part depends on both points) and changes the old
    // end (now covered wholly, or left) and the new one.
    QTest::newRow("growing over the whole history") << true << 0 << QList<int>{middle, last} << QList<int>{2, 3};
    QTest::newRow("shrinking back") << true << 0 << QList<int>{last, middle} << QList<int>{2, 3};
    QTest::newRow("release where the last move ended") << true << 0 << QList<int>{last, last} << QList<int>{2, 0};
    QTest::newRow("reversing past the press point") << true << middle << QList<int>{last, 0} << QList<int>{2, 3};
    // Marking as it goes visits every entry it newly covers as well.
    QTest::newRow("marking as it goes") << false << 0 << QList<int>{middle, last}
                                        << QList<int>{2 + (middle - 1), 3 + (last - middle - 1)};
}

void tst_DragSelection::deferredMoveVisitsOnlyItsEnds()
{
    QFETCH(bool, deferred);
    QFETCH(int, pressEntry);
    QFETCH(QList<int>, moves);
    QFETCH(QList<int>, visits);

    LumBubbleHistory h(100);
    h.setDeferredWholeSelection(deferred);
    addMessages(h, LongHistory);
    h.relayout(Width);
    // A point inside entry i.
    auto inside = [&h](int i) { return QPoint(40, (h.entryTop(i) + h.entryTop(i + 1)) / 2); };

    const QPoint press = inside(pressEntry);
    std::vector<QRect> rects;
    for (int i = 0; i < moves.size(); ++i) {
        const quint64 before = h.itemSelectionCount();
        rects.clear();
        h.selectDragRange(press, inside(moves[i]), rects);
        QCOMPARE(int(h.itemSelectionCount() - before), visits[i]);
    }

    // What was left for later is all there in the copy.
    const std::unique_ptr<QMimeData> mime(h.selectedMimeData());
    const int from = std::min(pressEntry, moves.last()) + 1;
    const int to = std::max(pressEntry, moves.last());
    for (int i : {from, (from + to) / 2, to - 1})
        QVERIFY2(mime->text().contains(QStringLiteral("message %1, long enough").arg(i)), qPrintable(QString::number(i)));
}

QTEST_MAIN(tst_DragSelection)
#include "tst_dragselection.moc"
