// A change of width laid out in steps: what is shown is laid out at once, the
// rest while the event loop is idle. Once the steps are done the history must
// be exactly what a synchronous relayout gives (tops, heights, content height,
// pixels); meanwhile the entry at the top of the view must stay where it is on
// screen, and every call that needs exact heights must answer as if nothing
// had been pending.

#include "HistoryWidgetAccess.h"
#include "ILumBubbleItem.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleHistory.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLink.h"
#include "MouseEvents.h"
#include "TestControl.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using lumtest::HistoryWidgetAccess;
using lumtest::TestControl;

namespace {

// The views and host areas are built at this width. The rows move to narrower and wider ones, and
// one row returns here while steps are pending.
constexpr int StartWidth = 600;
// Stays the same through each resize, so a relayout comes from the width alone. The pointer tests
// also count their offsets from it.
constexpr int ViewHeight = 400;
// Enough entries that the painted band holds a small part of them.
constexpr int DefaultEntries = 160;
// However long the steps take, they end well before this many turns.
constexpr int MaxIdleTurns = 100000;

// What a conversation is made of, beside plain messages of both sides.
enum Mix {
    // The values are bits tested with &, so they can be joined, as in EveryKind | WithOpenMessage.
    // Zero sets no bit, which leaves converse with plain messages alone.
    PlainMessages = 0,
    EveryKind = 1,        // events, hints, system information, a control message
    WithPrepended = 2,    // as EveryKind, some entries added at the top
    WithOpenMessage = 4,  // the last message is extended after its end
};

// Text that depends on i alone, so two views filled by the same calls hold the same words. The
// count runs from 3 to 39, which gives entries that wrap to different heights: i = 5 gives 3 + 35
// % 37 = 38 words, i = 6 gives 3 + 42 % 37 = 8.
QString words(int i)
{
    static const QStringList pool = {QStringLiteral("morning"), QStringLiteral("we"), QStringLiteral("shipped"),
                                     QStringLiteral("the"),     QStringLiteral("build"), QStringLiteral("again"),
                                     QStringLiteral("tomorrow"), QStringLiteral("perhaps"), QStringLiteral("w")};
    QStringList out;
    const int count = 3 + (i * 7) % 37;
    // Steps of 3 through a pool of 9 reach three different words for one i. For i = 0 the indexes
    // are 0, 3 and 6, so the text is "morning the tomorrow".
    for (int k = 0; k < count; ++k)
        out << pool[(i + k * 3) % pool.size()];
    return out.join(QLatin1Char(' '));
}

// Side and sender follow from i by different divisors, so one user id turns up on both sides: i =
// 0 is an own message of user 10, i = 4 a received one of the same user. Own messages carry no
// avatar path.
LumBubbleInfo senderInfo(int i, const QString& avatar)
{
    LumBubbleInfo info;
    info.isSelf = i % 3 == 0;
    info.userId = 10 + quint64(i % 4);
    info.name = QStringLiteral("Sender %1").arg(i % 4);
    info.avatarPath = info.isSelf ? QString() : avatar;
    info.copyHeader = info.name + QStringLiteral(":");
    return info;
}

// Fills a view with a conversation that depends on its arguments alone. The tests rest on this: a
// stepped and a plain view given the same arguments must end with equal tops, heights and pixels,
// so nothing random or taken from the clock may come in here.
void converse(LumBubbleBrowserView& v, int entries, int mix, TestControl* control, const QString& avatar)
{
    for (int i = 0; i < entries; ++i) {
        // Picks i = 4, 13, 22 and so on for the top of the history. Entry order then differs from
        // the order of insertion, and index i in the history is no longer the i used here.
        const bool top = (mix & WithPrepended) && i % 9 == 4;
        // A cycle of eight: 1 is an event, 3 a hint, 5 a system information, and the others are
        // messages, apart from the one control message. Without EveryKind or WithPrepended each
        // entry has kind 0.
        const int kind = (mix & (EveryKind | WithPrepended)) ? i % 8 : 0;
        if (kind == 1) {
            v.insertEventMsg(QStringLiteral("Event %1: %2").arg(i).arg(words(i)), !top);
        } else if (kind == 3) {
            v.insertHintMsg(QStringLiteral("Hint %1 %2").arg(i).arg(words(i + 1)), !top);
        } else if (kind == 5) {
            // A system information is built from blocks between begin and end, like a message, but
            // its blocks are passed true as their last argument where those of a message are
            // passed false.
            v.beginSystemInfo(Data::MessageInfo::SystemInfoMessageInfo::Info);
            v.insertTextBlock(QStringLiteral("System %1 %2 ").arg(i).arg(words(i + 2)), true);
            v.insertLinkBlock(QStringLiteral("details"), QStringLiteral("key-%1").arg(i), true);
            v.endSystemInfo(!top);
        } else if (kind == 7 && i == 15 && control) {
            // Reached once at most, for i = 15, because a view is given a single control. Without
            // a control the same entry becomes an ordinary message.
            v.insertControlMsg(control, senderInfo(i, avatar), QStringLiteral("10:15"), true);
        } else {
            const LumBubbleInfo info = senderInfo(i, avatar);
            // beginMessage is given a pointer to this copy, so the const info stays as built.
            LumBubbleInfo copy = info;
            v.beginMessage(&copy);
            v.insertTextBlock(QStringLiteral("%1 %2").arg(i).arg(words(i)), false);
            // Entries with i % 4 == 2 have kind 2 or 6 and so are messages in each mix. These
            // links therefore turn up all through the history, close enough together for findLink
            // to meet one in the view.
            if (i % 4 == 2)
                v.insertLinkBlock(QStringLiteral("https://example.org/%1").arg(i), QString(), false);
            if (i % 11 == 6)
                v.insertTextBlock(QStringLiteral("second line\nthird %1").arg(words(i + 5)), false);
            // The time text runs past the minutes of an hour for larger i, as in 10:159. It only
            // has to be the same in both views.
            v.endMessage(QStringLiteral("10:%1").arg(i), !top);
        }
    }
    // With 160 entries the last one is i = 159, of kind 7 and not put at the top, so the message
    // that grows here is the lowest one. Its height changes after it was ended, which a relayout
    // has to take into account.
    if (mix & WithOpenMessage) {
        // Extends the message ended last, wherever it stands.
        v.insertTextBlock(QStringLiteral(" and more after its end: %1").arg(words(3)), false);
        v.insertLinkBlock(QStringLiteral("https://example.org/late"), QString(), false);
    }
}

// The cast is not checked at run time: it relies on the view's widget being the history widget.
LumBubbleHistoryWidget& widgetOf(LumBubbleBrowserView& v)
{
    return *static_cast<LumBubbleHistoryWidget*>(v.widget());
}

// Reaches the history directly. Reading tops and anchors this way leaves pending steps pending,
// while calls on the view such as getContentHeight finish them, so the tests use this to look at a
// half-done layout.
LumBubbleHistory& historyOf(LumBubbleBrowserView& v)
{
    return HistoryWidgetAccess::history(widgetOf(v));
}

// Runs the event loop until no layout step is pending.
bool finishSteps(LumBubbleBrowserView& v)
{
    // The limit on turns makes steps that never end a failed check instead of a hang. Where
    // nothing is pending, as in a view laid out at once, the loop does not run and the answer is
    // true.
    for (int turn = 0; turn < MaxIdleTurns && historyOf(v).layoutPending(); ++turn)
        QCoreApplication::processEvents();
    return !historyOf(v).layoutPending();
}

// A copy of the numbers of a history, entry by entry, that can be compared with those of another
// view. The two vectors share their index with entries().
struct Geometry {
    std::vector<int> tops;
    std::vector<int> heights;
    int contentHeight = 0;
};

Geometry geometryOf(LumBubbleBrowserView& v)
{
    LumBubbleHistory& h = historyOf(v);
    Geometry g;
    for (int i = 0; i < h.entries().size(); ++i) {
        g.tops.push_back(h.entryTop(i));
        g.heights.push_back(h.entries()[i]->height());
    }
    g.contentHeight = h.contentHeight();
    return g;
}

// The entry at the top of the view and how far below the view's top its top
// lies (negative: it starts above).
struct Anchor {
    // Stays -1 until anchorOf fills it in. Tests that need an entry to follow check for an index
    // above 0 first.
    int index = -1;
    int screenY = 0;
};

Anchor anchorOf(LumBubbleBrowserView& v)
{
    Anchor a;
    int top = 0;
    // The call also writes the top of the entry it finds into top, in content coordinates.
    // Subtracting the scroll value turns that into a place on screen: top 970 at scroll value 1000
    // gives a screenY of -30.
    a.index = historyOf(v).entryAtOrAbove(v.verticalScrollBar()->value(), top);
    a.screenY = top - v.verticalScrollBar()->value();
    return a;
}

// Grabs the viewport at each scroll value in turn. The view is left at the last value, so an
// anchor has to be read before this is called.
std::vector<QImage> framesAt(LumBubbleBrowserView& v, const std::vector<int>& values)
{
    std::vector<QImage> frames;
    for (int value : values) {
        v.verticalScrollBar()->setValue(value);
        frames.push_back(v.viewport()->grab().toImage());
    }
    return frames;
}

// A point of the viewport over a message link, found in the history under it.
bool findLink(LumBubbleBrowserView& v, QPoint& viewportPoint, QString& value)
{
    // Probes the viewport on a grid of 3 by 6 pixels, starting 4 pixels inside its edges, and
    // stops at the first hit from the top. False means that no probed point was over a message
    // link, and the output arguments are then untouched.
    LumBubbleHistory& h = historyOf(v);
    const int scroll = v.verticalScrollBar()->value();
    for (int y = 4; y < v.viewport()->height() - 4; y += 3) {
        for (int x = 4; x < v.viewport()->width() - 4; x += 6) {
            // linkAt takes a point of the whole content, so the scroll value is added to y. The
            // point handed back to the caller is without it, so that it can be used in another
            // view that stands at a different scroll value.
            const std::unique_ptr<LumBubbleLink> link = h.linkAt(QPoint(x, y + scroll));
            if (link->type() == LumBubbleLink::LinkKind) {
                viewportPoint = QPoint(x, y);
                value = link->value();
                return true;
            }
        }
    }
    return false;
}

// Records link clicks.
class ClickView : public LumBubbleBrowserView {
public:
    // One line for each click. The drag case also puts its copied text here, so that both kinds of
    // input are compared through the same list.
    QStringList clicks;

protected:
    void linkClickEvent(const QString& value, bool isSystemInfo) override
    {
        // The mark keeps a click on a link in a system information from passing for one on a
        // message link with the same value.
        clicks << value + (isSystemInfo ? QStringLiteral(" (system)") : QString());
    }
};

// A host's own scroll area around the history widget, arranged as the
// widget asks: resizable, told the scroll value and page step, and the
// widget refitted at the viewport's size.
class HostArea : public QScrollArea {
public:
    // The mode is set before the widget receives its first entry. The connection passes each
    // scroll on to the widget, which needs the scroll value to know which part is shown.
    explicit HostArea(bool stepped)
        : history(new LumBubbleHistoryWidget(this))
    {
        history->setIncrementalRelayout(stepped);
        setWidget(history);
        setWidgetResizable(true);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, history, &LumBubbleHistoryWidget::changeScrollValue);
    }

    // Call it after content or size has changed. The order matters: the history takes the new
    // width first, then the scroll area adapts its bars to the widget's new height, and only then
    // are page step and scroll value read and passed on.
    void refit()
    {
        history->resizeHistory(viewport()->size());
        // Sent directly and not posted, so QScrollArea has updated its scroll bars when sendEvent
        // returns. The two lines below would otherwise read the old page step and value.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
        history->setScrollBarPageStep(verticalScrollBar()->pageStep());
        history->changeScrollValue(verticalScrollBar()->value());
    }

    LumBubbleHistoryWidget* history;

protected:
    // The base class goes first so that its own handling of the bars is done before refit reads
    // the viewport and the bars.
    void resizeEvent(QResizeEvent* e) override
    {
        QScrollArea::resizeEvent(e);
        refit();
    }
};

} // namespace

// Most tests build two views of one conversation, resize both, and take the view without steps as
// the measure for the one with them. The views are locals of each test. What the tests share is
// the avatar file and the two controls.
class tst_IncrementalRelayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void offByDefault();
    void finishedStepsEqualSynchronousRelayout_data();
    void finishedStepsEqualSynchronousRelayout();
    void topEntryStaysOnScreen_data();
    void topEntryStaysOnScreen();
    void firstPaintLaysOutOnlyTheBand_data();
    void firstPaintLaysOutOnlyTheBand();
    void shownPixelsDoNotChangeWhenStepsFinish_data();
    void shownPixelsDoNotChangeWhenStepsFinish();
    void exactCallsFinishTheSteps_data();
    void exactCallsFinishTheSteps();
    void pointerInputHitsWhatIsShown_data();
    void pointerInputHitsWhatIsShown();
    void stepsStop_data();
    void stepsStop();
    void widgetInAHostsScrollArea();

private:
    // Two views of one conversation at the start width, scrolled to the
    // same position: the first lays out in steps.
    void makePair(ClickView& stepped, ClickView& plain, int entries, int mix, double scrollAt);

    // Holds the avatar file and removes it when the test object goes, so the path stays good for
    // all tests.
    QTemporaryDir dir;
    QString avatar;
    // Two controls, so that the views of a pair do not have to share one widget. They are of equal
    // size because the entries holding them are compared by height.
    TestControl controlA{QSizeF(150, 44)};
    TestControl controlB{QSizeF(150, 44)};
};

void tst_IncrementalRelayout::initTestCase()
{
    QVERIFY(dir.isValid());
    avatar = dir.filePath(QStringLiteral("avatar.png"));
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(QColor("#3a7bd5"));
    QVERIFY(image.save(avatar, "PNG"));
}

// Leaves both views shown, completely laid out and scrolled, with no step pending, so that
// whatever a test finds pending afterwards comes from its own resize. Only the first view is
// switched to steps. A test that wants both switches the second itself.
void tst_IncrementalRelayout::makePair(ClickView& stepped, ClickView& plain, int entries, int mix, double scrollAt)
{
    stepped.setIncrementalRelayout(true);
    for (ClickView* v : {&stepped, &plain}) {
        v->resize(StartWidth, ViewHeight);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v));
        // The control depends on the EveryKind bit alone. With WithPrepended by itself entry 15 is
        // therefore a message, although the other kinds are mixed in.
        converse(*v, entries, mix, (mix & EveryKind) ? (v == &stepped ? &controlA : &controlB) : nullptr, avatar);
        QVERIFY(finishSteps(*v));
        QScrollBar* bar = v->verticalScrollBar();
        // scrollAt is a share of the bar's range counted from the top: 0.6 of a maximum of 5000 is
        // 3000, which the row names call 40 % up. The range is known only once the layout is
        // finished, hence after finishSteps.
        bar->setValue(int(bar->maximum() * scrollAt));
        v->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}

// Goes through the switch in both directions: off, a resize returns with everything laid out; on,
// the same kind of resize leaves work behind; switched off in the middle, that work is done before
// the setter returns.
void tst_IncrementalRelayout::offByDefault()
{
    LumBubbleBrowserView v;
    QVERIFY(!v.incrementalRelayout());
    QVERIFY(!widgetOf(v).incrementalRelayout());
    v.resize(StartWidth, ViewHeight);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    converse(v, DefaultEntries, EveryKind, nullptr, avatar);
    v.resize(StartWidth - 170, ViewHeight);
    // Laid out whole before the resize returned.
    QVERIFY(!historyOf(v).layoutPending());
    // Turning the mode on changes no width, so it takes the resize below to make anything pending.
    v.setIncrementalRelayout(true);
    QVERIFY(v.incrementalRelayout());
    v.resize(StartWidth, ViewHeight);
    QVERIFY(historyOf(v).layoutPending());
    // Switched off, nothing is left pending.
    v.setIncrementalRelayout(false);
    QVERIFY(!historyOf(v).layoutPending());
}

// The widths are applied one after the other with no turn of the event loop between them, so in a
// row with two widths the second resize meets a layout that is still unfinished.
void tst_IncrementalRelayout::finishedStepsEqualSynchronousRelayout_data()
{
    QTest::addColumn<int>("mix");
    QTest::addColumn<double>("scrollAt");
    QTest::addColumn<QList<int>>("widths");

    QTest::newRow("plain messages, narrower, at the bottom") << int(PlainMessages) << 1.0 << QList<int>{430};
    QTest::newRow("plain messages, wider, at the top") << int(PlainMessages) << 0.0 << QList<int>{880};
    QTest::newRow("every kind, narrower, 40 % up") << int(EveryKind) << 0.6 << QList<int>{360};
    QTest::newRow("every kind, very narrow, middle") << int(EveryKind) << 0.5 << QList<int>{140};
    QTest::newRow("prepended entries, wider, 40 % up") << int(WithPrepended) << 0.6 << QList<int>{760};
    QTest::newRow("open message, narrower, at the bottom") << int(EveryKind | WithOpenMessage) << 1.0
                                                           << QList<int>{500};
    QTest::newRow("second resize while pending") << int(WithPrepended | WithOpenMessage) << 0.3
                                                 << QList<int>{320, 700};
    // Ends at the width it began with. Entries already laid out at 500 must be laid out again at
    // 600, so the test expects pending steps here too.
    QTest::newRow("there and back while pending") << int(EveryKind) << 0.7 << QList<int>{500, StartWidth};
}

void tst_IncrementalRelayout::finishedStepsEqualSynchronousRelayout()
{
    QFETCH(int, mix);
    QFETCH(double, scrollAt);
    QFETCH(QList<int>, widths);

    ClickView stepped;
    ClickView plain;
    makePair(stepped, plain, DefaultEntries, mix, scrollAt);
    // Read at the old width, before the first resize, as the place the entry has to keep.
    const Anchor before = anchorOf(stepped);

    for (int width : widths) {
        stepped.resize(width, ViewHeight);
        plain.resize(width, ViewHeight);
    }
    // Without this check the comparison could pass on a view that had laid out everything at once.
    QVERIFY(historyOf(stepped).layoutPending());
    QVERIFY(finishSteps(stepped));
    QCoreApplication::processEvents();

    const Geometry a = geometryOf(stepped);
    const Geometry b = geometryOf(plain);
    QCOMPARE(a.heights, b.heights);
    QCOMPARE(a.tops, b.tops);
    QCOMPARE(a.contentHeight, b.contentHeight);
    QCOMPARE(stepped.getContentHeight(), plain.getContentHeight());
    QCOMPARE(stepped.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());

    // Where the bar could follow, the entry is where it was on screen.
    const Anchor after = anchorOf(stepped);
    // The scroll value that would put the entry back at its old place. With the bar at 500, the
    // entry now at -10 and formerly at -30, that is 500 - 10 + 30 = 520. Near either end the value
    // can fall outside the bar's range, and then the entry may have moved.
    const int wanted = stepped.verticalScrollBar()->value() + after.screenY - before.screenY;
    if (wanted >= 0 && wanted <= stepped.verticalScrollBar()->maximum()) {
        QCOMPARE(after.index, before.index);
        QCOMPARE(after.screenY, before.screenY);
    }

    QScrollBar* bar = plain.verticalScrollBar();
    // The values come from the plain view and serve for both, as the two maxima were found equal
    // above. Top, bottom and two places between are looked at.
    const std::vector<int> values = {0, bar->maximum() / 3, bar->maximum() * 2 / 3, bar->maximum()};
    const std::vector<QImage> fa = framesAt(stepped, values);
    const std::vector<QImage> fb = framesAt(plain, values);
    for (size_t i = 0; i < values.size(); ++i)
        QVERIFY2(fa[i] == fb[i], qPrintable(QStringLiteral("frame at %1 differs").arg(values[i])));
}

// The rows start away from both ends of the history, so that the bar has room to move either way
// while heights above the view change.
void tst_IncrementalRelayout::topEntryStaysOnScreen_data()
{
    QTest::addColumn<int>("mix");
    QTest::addColumn<double>("scrollAt");
    QTest::addColumn<int>("width");

    QTest::newRow("narrower, a third down") << int(EveryKind) << 0.33 << 420;
    QTest::newRow("narrower, 40 % up") << int(WithPrepended) << 0.6 << 300;
    QTest::newRow("wider, two thirds down") << int(EveryKind | WithOpenMessage) << 0.66 << 900;
    QTest::newRow("plain messages, middle") << int(PlainMessages) << 0.5 << 480;
}

void tst_IncrementalRelayout::topEntryStaysOnScreen()
{
    QFETCH(int, mix);
    QFETCH(double, scrollAt);
    QFETCH(int, width);

    ClickView stepped;
    ClickView plain;
    makePair(stepped, plain, DefaultEntries, mix, scrollAt);
    const Anchor before = anchorOf(stepped);
    QVERIFY(before.index > 0);

    stepped.resize(width, ViewHeight);
    // Paints at once, so the shown part is laid out at the new width before the anchor is read,
    // while the rest is still pending.
    stepped.viewport()->repaint();
    QVERIFY(historyOf(stepped).layoutPending());
    const Anchor pending = anchorOf(stepped);
    QCOMPARE(pending.index, before.index);
    QCOMPARE(pending.screenY, before.screenY);

    // Step by step, the entry does not move.
    int steps = 0;
    // Checks after each turn and not just at the end, since an entry that jumps and comes back
    // would pass a single check at the end.
    while (historyOf(stepped).layoutPending() && steps < MaxIdleTurns) {
        QCoreApplication::processEvents();
        const Anchor now = anchorOf(stepped);
        QCOMPARE(now.index, before.index);
        QCOMPARE(now.screenY, before.screenY);
        ++steps;
    }
    QVERIFY(!historyOf(stepped).layoutPending());

    // And it is where a synchronous relayout puts it, seen from the same entry.
    plain.resize(width, ViewHeight);
    // Compares places in the content, not on screen: only the stepped view promises to keep its
    // top entry where it was.
    QCOMPARE(historyOf(stepped).entryTop(before.index), historyOf(plain).entryTop(before.index));

    // Finished at once by a call that needs exact heights, the entry stays
    // where it was too, and the view ends where the idle steps took it.
    ClickView atOnce;
    // Needed because makePair fills two views. Nothing is checked on it.
    ClickView unused;
    makePair(atOnce, unused, DefaultEntries, mix, scrollAt);
    QCOMPARE(anchorOf(atOnce).index, before.index);
    atOnce.resize(width, ViewHeight);
    atOnce.viewport()->repaint();
    QVERIFY(historyOf(atOnce).layoutPending());
    // Called for its effect, which is to finish the steps. The height itself is not used.
    atOnce.getContentHeight();
    QVERIFY(!historyOf(atOnce).layoutPending());
    const Anchor finished = anchorOf(atOnce);
    QCOMPARE(finished.index, before.index);
    QCOMPARE(finished.screenY, before.screenY);
    QCOMPARE(atOnce.verticalScrollBar()->value(), stepped.verticalScrollBar()->value());
}

// The two lengths differ tenfold while the view stays the same, so the work of the first paint
// must follow the view and not the history.
void tst_IncrementalRelayout::firstPaintLaysOutOnlyTheBand_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("300 entries") << 300;
    QTest::newRow("3000 entries") << 3000;
}

void tst_IncrementalRelayout::firstPaintLaysOutOnlyTheBand()
{
    QFETCH(int, entries);

    LumBubbleBrowserView v;
    v.setIncrementalRelayout(true);
    v.resize(StartWidth, ViewHeight);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    converse(v, entries, PlainMessages, nullptr, avatar);
    QVERIFY(finishSteps(v));
    v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum() / 2);
    v.viewport()->repaint();
    QCoreApplication::processEvents();

    LumBubbleHistory& h = historyOf(v);
    // The count keeps running over the life of the history, so the work of this resize and paint
    // is the difference of two readings. The second is taken before the band is looked up.
    const quint64 before = h.itemLayoutCount();
    v.resize(StartWidth - 180, ViewHeight);
    v.viewport()->repaint();
    const quint64 laidOut = h.itemLayoutCount() - before;

    // The entries meeting the painted band: from the scroll value down two
    // page steps.
    QScrollBar* bar = v.verticalScrollBar();
    int top = 0;
    const int first = h.entryAtOrAbove(bar->value(), top);
    // The band reaches two page steps down from the scroll value, further than what is visible.
    // Both ends count: first = 140 and last = 150 are 11 entries, so at most 11 layouts are
    // allowed, one for each.
    const int last = h.entryAtOrAbove(bar->value() + 2 * bar->pageStep(), top);
    QVERIFY(first >= 0 && last >= first);
    for (int i = first; i <= last; ++i)
        QVERIFY(!h.isPendingAt(h.entryTop(i)));
    QVERIFY(laidOut > 0);
    QVERIFY2(laidOut <= quint64(last - first + 1),
             qPrintable(QStringLiteral("%1 layouts for a band of %2 entries").arg(laidOut).arg(last - first + 1)));
    // The rest must still be waiting; a paint that laid out the whole history is caught here as
    // well.
    QVERIFY(h.layoutPending());
}

void tst_IncrementalRelayout::shownPixelsDoNotChangeWhenStepsFinish_data()
{
    QTest::addColumn<int>("mix");
    QTest::addColumn<double>("scrollAt");
    QTest::addColumn<int>("width");
    QTest::newRow("every kind, narrower, middle") << int(EveryKind) << 0.5 << 380;
    QTest::newRow("prepended, wider, a quarter down") << int(WithPrepended) << 0.25 << 820;
}

void tst_IncrementalRelayout::shownPixelsDoNotChangeWhenStepsFinish()
{
    QFETCH(int, mix);
    QFETCH(double, scrollAt);
    QFETCH(int, width);

    ClickView stepped;
    ClickView plain;
    makePair(stepped, plain, DefaultEntries, mix, scrollAt);
    stepped.resize(width, ViewHeight);
    // The grab paints the view for the first time at the new width and so lays out what it shows.
    // This first frame must already be the final one, although entries above and below it are
    // pending.
    const QImage first = stepped.viewport()->grab().toImage();
    QVERIFY(historyOf(stepped).layoutPending());
    QVERIFY(finishSteps(stepped));
    QCOMPARE(stepped.viewport()->grab().toImage(), first);
}

// The strings are matched by name in the test. completeLayout has no branch of its own but is what
// runs when no other name fits, so a new row needs its own branch there.
void tst_IncrementalRelayout::exactCallsFinishTheSteps_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("content height") << QStringLiteral("getContentHeight");
    QTest::newRow("at the bottom") << QStringLiteral("isScrollInBottom");
    QTest::newRow("scroll to the bottom") << QStringLiteral("scrollToBottom");
    QTest::newRow("remove the first entry") << QStringLiteral("clearFirstMessage");
    QTest::newRow("remove the second entry") << QStringLiteral("clearSecondMessage");
    QTest::newRow("copy the selection") << QStringLiteral("copySelected");
    QTest::newRow("the widget finishes") << QStringLiteral("completeLayout");
}

void tst_IncrementalRelayout::exactCallsFinishTheSteps()
{
    QFETCH(QString, call);

    ClickView stepped;
    ClickView plain;
    makePair(stepped, plain, DefaultEntries, EveryKind | WithOpenMessage, 0.6);
    // The selection is made before the resize because a drag finishes pending steps, and there
    // would be nothing left for copySelected to finish. The points are in the widget's
    // coordinates, so the scroll value is added to y.
    if (call == QLatin1String("copySelected")) {
        for (ClickView* v : {&stepped, &plain}) {
            const int y = v->verticalScrollBar()->value();
            lumtest::dragWithLeftButton(v->widget(), QPoint(30, y + 20), QPoint(v->width() - 30, y + ViewHeight - 30));
        }
    }
    constexpr int Narrow = 350;
    stepped.resize(Narrow, ViewHeight);
    plain.resize(Narrow, ViewHeight);
    QVERIFY(historyOf(stepped).layoutPending());
    // Where the view stands depends on the steps (they keep the top entry in
    // place): the distance to the end is that of the stepped view once done.
    int distance = 0;
    if (call == QLatin1String("isScrollInBottom")) {
        ClickView twin;
        ClickView unused;
        makePair(twin, unused, DefaultEntries, EveryKind | WithOpenMessage, 0.6);
        twin.resize(Narrow, ViewHeight);
        QVERIFY(widgetOf(twin).completeLayout());
        distance = twin.verticalScrollBar()->maximum() - twin.verticalScrollBar()->value();
        // The view must stand above the end, as otherwise distance - 1 would be negative and the
        // second question below would mean nothing.
        QVERIFY(distance > 0);
    }

    // Turns the answer of each call into text, so that one comparison at the end serves all rows.
    const auto run = [&](ClickView& v) -> QString {
        if (call == QLatin1String("getContentHeight"))
            return QString::number(v.getContentHeight());
        if (call == QLatin1String("isScrollInBottom")) {
            if (&v == &plain) // after the steps, as the stepped view answered
                return QStringLiteral("1 0");
            // Asks on both sides of the limit. With 250 pixels left to the end, 250 must answer
            // yes and 249 no, which gives "1 0".
            return QStringLiteral("%1 %2").arg(v.isScrollInBottom(distance)).arg(v.isScrollInBottom(distance - 1));
        }
        if (call == QLatin1String("scrollToBottom")) {
            v.scrollToBottom();
            return QString::number(v.verticalScrollBar()->maximum() - v.verticalScrollBar()->value());
        }
        if (call == QLatin1String("clearFirstMessage"))
            return QStringLiteral("%1 %2").arg(v.clearFirstMessage()).arg(v.getContentHeight());
        if (call == QLatin1String("clearSecondMessage")) {
            int height = 0;
            // Called before the text is built, since the call fills in height.
            const bool removed = v.clearSecondMessage(height);
            return QStringLiteral("%1 %2").arg(removed).arg(height);
        }
        if (call == QLatin1String("copySelected")) {
            v.copySelected();
            const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
            // Both forms of the copied text are joined, so a difference in the formatted one alone
            // is noticed too.
            return mime ? mime->text() + mime->html() : QString();
        }
        widgetOf(v).completeLayout();
        return QString::number(widgetOf(v).height());
    };
    // The stepped view's answer is kept as text before the plain view runs, because copying from
    // the second replaces the clipboard contents of the first. Pending steps are checked in
    // between, right after the call that has to finish them.
    const QString a = run(stepped);
    QVERIFY(!historyOf(stepped).layoutPending());
    const QString b = run(plain);
    // Two empty answers would be equal, for instance if neither view had copied anything.
    QVERIFY(!b.isEmpty());
    QCOMPARE(a, b);
    const Geometry ga = geometryOf(stepped);
    const Geometry gb = geometryOf(plain);
    QCOMPARE(ga.tops, gb.tops);
}

void tst_IncrementalRelayout::pointerInputHitsWhatIsShown_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("click on a link") << QStringLiteral("click");
    QTest::newRow("hover over a link") << QStringLiteral("hover");
    QTest::newRow("drag across entries") << QStringLiteral("drag");
}

void tst_IncrementalRelayout::pointerInputHitsWhatIsShown()
{
    QFETCH(QString, input);
    const bool hover = input == QLatin1String("hover");
    const bool drag = input == QLatin1String("drag");

    // Both lay out in steps; the second is made exact before the input, so
    // the first must hit what the second does at the same point of the view.
    ClickView stepped;
    ClickView exact;
    makePair(stepped, exact, DefaultEntries, EveryKind, 0.5);
    exact.setIncrementalRelayout(true);
    constexpr int Narrow = 380;
    stepped.resize(Narrow, ViewHeight);
    exact.resize(Narrow, ViewHeight);
    stepped.viewport()->repaint();
    exact.viewport()->repaint();
    QVERIFY(historyOf(stepped).layoutPending());
    // Finishes the second view without any input, so its links stand at their final places when
    // findLink searches it.
    widgetOf(exact).completeLayout();

    QPoint at;
    QString value;
    // The point is searched in the finished view and then used in both, so a stepped view that
    // showed something else there would give a different result.
    QVERIFY(findLink(exact, at, value));
    for (ClickView* v : {&stepped, &exact}) {
        // In the widget's coordinates as the window system gives them: from
        // where the widget stands at each event.
        const auto pointer = [&] { return QPoint(at.x(), at.y() + v->verticalScrollBar()->value()); };
        if (hover) {
            lumtest::sendMouse(v->widget(), QEvent::MouseMove, pointer(), Qt::NoButton, Qt::NoButton);
        } else if (drag) {
            // From the link down to the lower part of the view.
            const auto lower = [&] { return QPoint(30, ViewHeight - 40 + v->verticalScrollBar()->value()); };
            lumtest::sendMouse(v->widget(), QEvent::MouseButtonPress, pointer(), Qt::LeftButton, Qt::LeftButton);
            // The place is worked out anew for each event because the press may finish the steps
            // and move the bar. If the value went from 900 to 960, this move goes to 360 + 960,
            // still the same place on screen. No button caused the move, but the left one is held.
            lumtest::sendMouse(v->widget(), QEvent::MouseMove, lower(), Qt::NoButton, Qt::LeftButton);
            lumtest::sendMouse(v->widget(), QEvent::MouseButtonRelease, lower(), Qt::LeftButton, Qt::NoButton);
            v->copySelected();
            const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
            v->clicks << (mime ? mime->text() : QString());
        } else {
            lumtest::sendMouse(v->widget(), QEvent::MouseButtonPress, pointer(), Qt::LeftButton, Qt::LeftButton);
            lumtest::sendMouse(v->widget(), QEvent::MouseButtonRelease, pointer(), Qt::LeftButton, Qt::NoButton);
        }
    }
    if (hover) {
        QCOMPARE(stepped.widget()->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(stepped.widget()->cursor().shape(), exact.widget()->cursor().shape());
    } else if (drag) {
        QCOMPARE(exact.clicks.size(), 1);
        QVERIFY(exact.clicks.first().contains(value.mid(value.lastIndexOf(QLatin1Char('/')))));
        QCOMPARE(stepped.clicks, exact.clicks);
        QVERIFY(!historyOf(stepped).layoutPending());
    } else {
        // Exactly one click with the value found before, so the measure itself is checked before
        // the stepped view is compared with it.
        QCOMPARE(exact.clicks, QStringList{value});
        QCOMPARE(stepped.clicks, exact.clicks);
        QVERIFY(!historyOf(stepped).layoutPending());
    }
}

void tst_IncrementalRelayout::stepsStop_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("left alone, the steps run") << QStringLiteral("none");
    QTest::newRow("cleared") << QStringLiteral("clear");
    QTest::newRow("destroyed") << QStringLiteral("destroy");
}

void tst_IncrementalRelayout::stepsStop()
{
    QFETCH(QString, how);

    // On the heap so that the row "destroyed" can end the view's life in the middle of the test.
    auto v = std::make_unique<LumBubbleBrowserView>();
    v->setIncrementalRelayout(true);
    v->resize(StartWidth, ViewHeight);
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    converse(*v, DefaultEntries, PlainMessages, nullptr, avatar);
    QVERIFY(finishSteps(*v));
    // At the bottom, painting does not touch the first entries, so only idle steps can lay them
    // out again.
    v->scrollToBottom();
    v->resize(StartWidth - 200, ViewHeight);
    QVERIFY(historyOf(*v).layoutPending());

    // Held past the history: their heights tell whether anything laid them
    // out again. The first entries are far above the view.
    std::vector<std::shared_ptr<ILumBubbleItem>> held;
    std::vector<int> heights;
    for (int i = 0; i < 20; ++i) {
        // Sharing ownership keeps the items alive after the history was cleared or destroyed, so
        // their heights can still be read.
        held.push_back(historyOf(*v).entries()[i]);
        heights.push_back(held.back()->height());
    }
    if (how == QLatin1String("clear"))
        v->clearMessages();
    else if (how == QLatin1String("destroy"))
        v.reset();
    // A fixed number of turns, because after clearing or destroying there is no end of steps to
    // wait for. It must be enough for the untouched row to finish.
    for (int turn = 0; turn < 200; ++turn)
        QCoreApplication::processEvents();

    std::vector<int> now;
    for (const auto& item : held)
        now.push_back(item->height());
    if (how == QLatin1String("none")) {
        QVERIFY(!historyOf(*v).layoutPending());
        // Shows that the steps do change these heights when nothing stops them. Without this row,
        // the equal heights of the other two would prove nothing.
        QVERIFY(now != heights);
    } else {
        QCOMPARE(now, heights);
        if (v)
            QVERIFY(!historyOf(*v).layoutPending());
    }
}

// The same promises in a scroll area that is not the library's own view: the host passes on size,
// scroll value and page step, and the entry at the top must still keep its place.
void tst_IncrementalRelayout::widgetInAHostsScrollArea()
{
    HostArea stepped(true);
    HostArea plain(false);
    for (HostArea* area : {&stepped, &plain}) {
        area->resize(StartWidth, ViewHeight);
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area));
        for (int i = 0; i < DefaultEntries; ++i) {
            LumBubbleInfo info = senderInfo(i, avatar);
            area->history->beginMessage(&info);
            area->history->insertTextBlock(QStringLiteral("%1 %2").arg(i).arg(words(i)), false);
            area->history->endMessage(QString(), true);
            if (i % 5 == 2)
                area->history->insertEventMsg(QStringLiteral("event %1").arg(i), true);
            // After each insertion, so the bars follow the growing content and the maximum used
            // below is that of the whole conversation.
            area->refit();
        }
        QCoreApplication::processEvents();
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
        area->viewport()->repaint();
    }
    LumBubbleHistory& h = HistoryWidgetAccess::history(*stepped.history);
    // Follows one entry by its index. Asking again for the entry at the top would hide a jump to
    // another one.
    const auto screenYOf = [&](int index) { return h.entryTop(index) - stepped.verticalScrollBar()->value(); };
    int top = 0;
    const int anchor = h.entryAtOrAbove(stepped.verticalScrollBar()->value(), top);
    QVERIFY(anchor > 0);
    const int screenY = screenYOf(anchor);

    constexpr int Narrow = 390;
    stepped.resize(Narrow, ViewHeight);
    plain.resize(Narrow, ViewHeight);
    QVERIFY(h.layoutPending());
    // Checked straight after the resize, before any turn of the event loop, and again when the
    // steps are done.
    QCOMPARE(screenYOf(anchor), screenY);
    for (int turn = 0; turn < MaxIdleTurns && h.layoutPending(); ++turn)
        QCoreApplication::processEvents();
    QVERIFY(!h.layoutPending());
    QCOMPARE(screenYOf(anchor), screenY);

    LumBubbleHistory& p = HistoryWidgetAccess::history(*plain.history);
    QCOMPARE(h.entries().size(), p.entries().size());
    // Runs one past the last index on purpose, so that the position after the final entry is
    // compared as well.
    for (int i = 0; i <= h.entries().size(); ++i)
        QCOMPARE(h.entryTop(i), p.entryTop(i));
    QCOMPARE(stepped.history->height(), plain.history->height());
    QCOMPARE(stepped.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
}

QTEST_MAIN(tst_IncrementalRelayout)
#include "tst_incrementalrelayout.moc"
