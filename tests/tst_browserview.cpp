// The scroll view: what it forwards, when it lays the history out again and
// repaints it, how it keeps the view at the bottom, and what reaches a host
// subclass's link events and the avatar signal.

#include "LumBubbleBrowserView.h"
#include "LumBubbleHistoryWidget.h"
#include "LumHostStyle.h"
#include "LumUiBase.h"
#include "TestControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// Style values the geometry below depends on.
constexpr int TopHeight = 20;
// Together with the top height of 20 this gives an empty history a content height of 44, the value
// that contentHeightBeforeAnyLayout rules out as the starting height.
constexpr int BottomHeight = 24;
constexpr int AvatarWidth = 36;
constexpr int AvatarMargin = 10;
constexpr int WholeMarginTop = 6;

// A viewport far smaller than the content, so every change moves the range.
const QSize ViewSize(320, 160);
// At 600 high against a viewport of at most 160, the control leaves a range well over the largest
// distance tested, 300, and still a long one after shrinking by 100.
const QSizeF TallControl(200, 600);
// The tolerance the view keeps to the bottom with.
constexpr int StickTolerance = 5;

// One link event as it arrived, both arguments kept, so a test can check the value and the kind of
// entry it came from.
struct LinkCall {
    QString value;
    bool isSystemInfo;
};

// A host's subclass: records what reaches the two link events.
class RecordingView : public LumBubbleBrowserView {
public:
    using LumBubbleBrowserView::LumBubbleBrowserView;

    // The cast is unchecked: it relies on the view having put a LumBubbleHistoryWidget into the
    // scroll area. Tests use it to lay out, hover and click the inner widget directly.
    LumBubbleHistoryWidget* history() const { return static_cast<LumBubbleHistoryWidget*>(widget()); }

    // Kept in order of arrival and apart from the hovers, so a test can also show that one kind of
    // event did not set off the other.
    QList<LinkCall> clicks;
    QList<LinkCall> hovers;

protected:
    // Records without calling the base class, so a click has no further effect in a test.
    void linkClickEvent(const QString& value, bool isSystemInfo) override
    {
        clicks.append(LinkCall{value, isSystemInfo});
    }
    void linkHoverEvent(const QString& value, bool isSystemInfo) override
    {
        hovers.append(LinkCall{value, isSystemInfo});
    }
};

// Counts the paint events (and update requests) a widget receives.
class PaintCounter : public QObject {
public:
    // The counter filters the widget's events without being its child. It counts from its
    // construction on, so tests create it after the view has come to rest.
    explicit PaintCounter(QWidget* widget)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    // One repaint may count more than once, since both event types are taken. The number is
    // therefore good for comparing with zero, not for counting frames.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint || e->type() == QEvent::UpdateRequest)
            ++count;
        // Returning false lets the event go on to the widget, so counting does not stop the
        // painting it watches.
        return false;
    }
};

// Gives null when the window is not exposed in time. QVERIFY returns without a value and so cannot
// be used in a function like this one; callers check the pointer before their first use of the
// view.
std::unique_ptr<RecordingView> shownView(QSize size = ViewSize)
{
    auto view = std::make_unique<RecordingView>();
    view->resize(size);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

// Handling one event can post others, for example a layout that leads to a resize and then an
// update, so a single round might leave work behind. Values compared across this call show whether
// something was still pending.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Delivers a move with no button pressed straight to the widget, without touching the real
// pointer. sendEvent returns after the handler has run and does not take ownership, so the event
// can live on the stack and its effects can be checked on the next line.
void hover(QWidget* widget, const QPoint& p)
{
    QMouseEvent move(QEvent::MouseMove, p, widget->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The first point (row by row) where hovering shows the pointing hand,
// moved a little inside the link when the link goes on there.
QPoint findPointingHand(QWidget* widget)
{
    // Looking at every second pixel in both directions quarters the number of events sent; a link
    // line is far larger than the gaps.
    constexpr int Step = 2;
    for (int y = 0; y < widget->height(); y += Step) {
        for (int x = 0; x < widget->width(); x += Step) {
            hover(widget, QPoint(x, y));
            if (widget->cursor().shape() != Qt::PointingHandCursor)
                continue;
            // The first hit may lie on the very edge of the link. A hit at (40, 60), for example,
            // is tried again at (42, 62), which is returned if the hand still shows there.
            const QPoint inside(x + Step, y + Step);
            hover(widget, inside);
            if (widget->cursor().shape() == Qt::PointingHandCursor)
                return inside;
            // The link ends before the inner point, so the first hit is returned. The last move
            // sent was then to the inner point, so the widget's hover state need not match the
            // returned one.
            return QPoint(x, y);
        }
    }
    // No scanned point lies at a negative position, so callers can tell failure by x() being below
    // zero.
    return QPoint(-1, -1);
}

// Shared by the link and call tests, which need a message from somebody else but no avatar beside
// it.
LumBubbleInfo otherWithoutAvatar()
{
    LumBubbleInfo info;
    info.hideAvatar = true;
    info.userId = 7;
    return info;
}

// A message with a link (its key is dropped) or system information with a
// keyed link, each the only entry of the view.
void addLinkEntry(LumBubbleBrowserView& view, bool systemInfo, const QString& text, const QString& key)
{
    // The last argument of insertLinkBlock picks the target: true for the open system information,
    // false for the open message. It has to match the begin call above it, and the entry is listed
    // by the matching end call.
    if (systemInfo) {
        view.beginSystemInfo(Data::MessageInfo::SystemInfoMessageInfo::Info);
        view.insertLinkBlock(text, key, true);
        view.endSystemInfo(true);
    } else {
        LumBubbleInfo info = otherWithoutAvatar();
        view.beginMessage(&info);
        view.insertLinkBlock(text, key, false);
        view.endMessage(QString(), true);
    }
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a test once for each row of
// its _data function. The tests build their own views, so what they share is the host's style
// values, set once in initTestCase; a test that changes another style has to put it back.
class tst_BrowserView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void isScrollInBottom_data();
    void isScrollInBottom();
    void contentHeightBeforeAnyLayout();

    void stickToBottomOnRelayoutRequest_data();
    void stickToBottomOnRelayoutRequest();
    void clearingAtTheBottomStaysThere();
    void scrollToBottomReachesNewBottomAtOnce();

    void refitAfterChange_data();
    void refitAfterChange();
    void repaintAfterCall_data();
    void repaintAfterCall();
    void stickerAndDocumentChangeNothing_data();
    void stickerAndDocumentChangeNothing();
    void clearSecondMessageGivesWantedHeight_data();
    void clearSecondMessageGivesWantedHeight();

    void linkClickReachesSubclass_data();
    void linkClickReachesSubclass();
    void linkHoverReachesSubclass_data();
    void linkHoverReachesSubclass();

    void avatarSignalIsReemitted();
    void avatarClickReachesView();

    void backgroundComesFromStyleSheet();

    void resizeRelaysOutAtViewportWidth();
    void showRelaysOutWhatWasBuiltHidden();
    void scrollBarDecisionSettles();
};

// Runs before the first test. Fixed values make the positions computed in the tests independent of
// the host's defaults.
void tst_BrowserView::initTestCase()
{
    lumhost::setStyleInt("msg_bubble_top_height", TopHeight);
    lumhost::setStyleInt("msg_bubble_bottom_height", BottomHeight);
    lumhost::setStyleInt("msg_bubble_avatar_width", AvatarWidth);
    lumhost::setStyleInt("msg_bubble_avatar_margin", AvatarMargin);
    lumhost::setStyleInt("msg_bubble_whole_margin_top", WholeMarginTop);
}

// The rows sit on both sides of the limit: a distance equal to the tolerance still counts as the
// bottom, one pixel more does not. The sign of the tolerance must make no difference.
void tst_BrowserView::isScrollInBottom_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<bool>("expected");

    QTest::newRow("at the bottom, no tolerance") << 0 << 0 << true;
    QTest::newRow("1 above, no tolerance") << 1 << 0 << false;
    QTest::newRow("10 above, tolerance 10") << 10 << 10 << true;
    QTest::newRow("10 above, tolerance -10") << 10 << -10 << true;
    QTest::newRow("11 above, tolerance 10") << 11 << 10 << false;
    QTest::newRow("11 above, tolerance -10") << 11 << -10 << false;
    // INT_MIN has no positive counterpart in an int, so negating it would overflow. Ten pixels
    // must still count as within such a tolerance.
    QTest::newRow("10 above, tolerance INT_MIN") << 10 << std::numeric_limits<int>::min() << true;
}

void tst_BrowserView::isScrollInBottom()
{
    QFETCH(int, distance);
    QFETCH(int, tolerance);
    QFETCH(bool, expected);

    lumtest::TestControl control(TallControl);
    auto view = shownView();
    QVERIFY(view);
    view->insertControlMsg(&control, LumBubbleInfo(), QString(), true);
    settle();
    QScrollBar* bar = view->verticalScrollBar();
    // With a shorter range setValue would clamp to zero and the row would test another distance
    // than the one it names.
    QVERIFY(bar->maximum() > distance);
    bar->setValue(bar->maximum() - distance);

    QCOMPARE(view->isScrollInBottom(tolerance), expected);
}

// The view is neither shown nor filled here, so no layout has run. Its content height must then be
// the height the inner widget happens to have, not one computed on request.
void tst_BrowserView::contentHeightBeforeAnyLayout()
{
    RecordingView view;
    const int initial = view.widget()->height();
    // The content height of an empty history differs, so a computed value
    // would show.
    QVERIFY(initial != TopHeight + BottomHeight);
    QCOMPARE(view.getContentHeight(), initial);
}

// The rows at 5 and 6 pixels lie on either side of the tolerance. Shrinking by 100 from 5 above
// must end at the bottom too, as the old position is then beyond the new range.
void tst_BrowserView::stickToBottomOnRelayoutRequest_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("growth");
    QTest::addColumn<bool>("staysAtBottom");

    QTest::newRow("at the bottom, control grows") << 0 << 100 << true;
    QTest::newRow("5 above, control grows") << StickTolerance << 100 << true;
    QTest::newRow("6 above, control grows") << StickTolerance + 1 << 100 << false;
    QTest::newRow("far above, control grows") << 300 << 100 << false;
    QTest::newRow("at the bottom, control shrinks") << 0 << -100 << true;
    QTest::newRow("5 above, control shrinks") << StickTolerance << -100 << true;
    // The distance before the change decides. With an old maximum M the value is M - 6, and after
    // shrinking by 3 it is 3 above the new bottom. A check made after the layout would find that
    // within 5 and wrongly scroll down.
    QTest::newRow("6 above, control shrinks a little") << StickTolerance + 1 << -3 << false;
}

void tst_BrowserView::stickToBottomOnRelayoutRequest()
{
    QFETCH(int, distance);
    QFETCH(int, growth);
    QFETCH(bool, staysAtBottom);

    // Controls outlive the views that show them.
    lumtest::TestControl control(TallControl);
    auto view = shownView();
    QVERIFY(view);
    view->insertControlMsg(&control, LumBubbleInfo(), QString(), true);
    settle();
    // The host is set when the control is put into a view; without it the control has nobody to
    // ask for a new layout below.
    QVERIFY(control.host);

    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum() - distance);
    const int before = bar->value();
    // Makes sure the bar took the position unclamped, since the expected result depends on the
    // exact distance.
    QCOMPARE(bar->maximum() - before, distance);

    // Changing the size alone tells the view nothing; the relayout request on the next line is
    // what makes it measure the control again.
    control.size.rheight() += growth;
    control.host->relayoutHost();

    // Right away: the range already includes the new height.
    const int valueNow = bar->value();
    // A view that corrected its position from a later event would pass a check made only at the
    // end, but the user would see a jump. Comparing both moments rules that out.
    settle();
    QCOMPARE(bar->value(), valueNow);
    if (staysAtBottom)
        QCOMPARE(bar->value(), bar->maximum());
    else
        QCOMPARE(bar->value(), before);
}

// Removing an entry shortens the content under a view at its bottom. The position read before
// events run must already equal the final maximum.
void tst_BrowserView::clearingAtTheBottomStaysThere()
{
    lumtest::TestControl first(TallControl);
    lumtest::TestControl second(TallControl);
    auto view = shownView();
    QVERIFY(view);
    view->insertControlMsg(&first, LumBubbleInfo(), QString(), true);
    view->insertControlMsg(&second, LumBubbleInfo(), QString(), true);
    settle();
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int oldMaximum = bar->maximum();

    QVERIFY(view->clearFirstMessage());

    const int valueNow = bar->value();
    settle();
    QVERIFY(bar->maximum() < oldMaximum);
    // Compares the early position with the settled maximum, so both a late scroll and a late range
    // change would show.
    QCOMPARE(valueNow, bar->maximum());
    QCOMPARE(bar->value(), bar->maximum());
}

// The second control is added and scrolled to with no events in between. Passing the old maximum
// proves that the range already included the new entry when the position was set.
void tst_BrowserView::scrollToBottomReachesNewBottomAtOnce()
{
    lumtest::TestControl first(TallControl);
    lumtest::TestControl second(TallControl);
    auto view = shownView();
    QVERIFY(view);
    view->insertControlMsg(&first, LumBubbleInfo(), QString(), true);
    settle();
    const int oldMaximum = view->verticalScrollBar()->maximum();

    view->insertControlMsg(&second, LumBubbleInfo(), QString(), true);
    view->scrollToBottom();

    QScrollBar* bar = view->verticalScrollBar();
    QVERIFY(bar->value() > oldMaximum);
    QVERIFY(view->isScrollInBottom(0));
    const int valueNow = bar->value();
    settle();
    QCOMPARE(bar->value(), valueNow);
    QCOMPARE(bar->value(), bar->maximum());
}

namespace {

// Names a call as a plain value so that a data table can hold it; perform turns it into the call
// on the view.
enum class Call {
    BeginMessage,
    InsertText,
    InsertLink,
    InsertEmoji,
    InsertImage,
    InsertControlBlock,
    EndMessage,
    BeginSystemInfo,
    EndSystemInfo,
    InsertEvent,
    InsertHint,
    InsertSystemInfoMsg,
    InsertControlMsg,
    InsertSticker,
    InsertDocument,
    UpdateTextScale,
};

} // namespace

// Needed for addColumn and QFETCH to carry the type. The macro specialises a Qt template, which
// cannot be done inside the unnamed namespace, so that namespace is closed before it and opened
// again after it.
Q_DECLARE_METATYPE(Call)

namespace {

// Keeps what a call needs alive for the length of a test.
struct CallContext {
    LumBubbleInfo info = otherWithoutAvatar();
    lumtest::TestControl control{QSizeF(80, 30)};
};

// Block and end calls need an open entry of the right kind, so openTargets comes first where they
// are used. The switch has no default, which lets compilers warn when a new enumerator has no
// case.
void perform(LumBubbleBrowserView& view, Call call, CallContext& context)
{
    switch (call) {
    case Call::BeginMessage:
        view.beginMessage(&context.info);
        break;
    case Call::InsertText:
        view.insertTextBlock(QStringLiteral("more words"), false);
        break;
    case Call::InsertLink:
        view.insertLinkBlock(QStringLiteral("example.com"), QString(), false);
        break;
    case Call::InsertEmoji:
        // No test here creates this file, nor the picture below. The repaint table expects a
        // repaint all the same.
        view.insertEmojiBlock(QStringLiteral("no-such-emoji.png"));
        break;
    case Call::InsertImage:
        view.insertImageBlock(QStringLiteral("no-such-picture.png"));
        break;
    case Call::InsertControlBlock:
        view.insertControlBlock(&context.control);
        break;
    case Call::EndMessage:
        view.endMessage(QString(), true);
        break;
    case Call::BeginSystemInfo:
        view.beginSystemInfo(Data::MessageInfo::SystemInfoMessageInfo::Warning);
        break;
    case Call::EndSystemInfo:
        view.endSystemInfo(true);
        break;
    case Call::InsertEvent:
        view.insertEventMsg(QStringLiteral("Today"), true);
        break;
    case Call::InsertHint:
        view.insertHintMsg(QStringLiteral("A hint"), true);
        break;
    case Call::InsertSystemInfoMsg:
        // The text leads to no entry: refitAfterChange expects the height to stay, while
        // repaintAfterCall still expects a repaint.
        view.insertSystemInfoMsg(QStringLiteral("ignored"), true);
        break;
    case Call::InsertControlMsg:
        view.insertControlMsg(&context.control, context.info, QStringLiteral("12:00"), true);
        break;
    case Call::InsertSticker:
        view.insertStickerMsg(QStringLiteral("sticker.png"));
        break;
    case Call::InsertDocument:
        view.insertDocumentMsg(QStringLiteral("document.pdf"));
        break;
    case Call::UpdateTextScale:
        view.updateTextScale(150);
        break;
    }
}

// An open message and an open system information box with some text, so the
// block and end calls have a target.
void openTargets(LumBubbleBrowserView& view, CallContext& context)
{
    // Both entries are left open side by side: beginning the message does not end the system
    // information. Neither counts in the content height until its end call, which is what the
    // refit rows for endMessage and endSystemInfo measure.
    view.beginSystemInfo(Data::MessageInfo::SystemInfoMessageInfo::Info);
    view.insertTextBlock(QStringLiteral("Notice"), true);
    view.beginMessage(&context.info);
    view.insertTextBlock(QStringLiteral("Hello"), false);
}

} // namespace

// An entry joins the layout when it is ended or inserted whole. Text added to a message that is
// still open therefore leaves the height alone.
void tst_BrowserView::refitAfterChange_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<bool>("grows");

    QTest::newRow("endMessage") << Call::EndMessage << true;
    QTest::newRow("endSystemInfo") << Call::EndSystemInfo << true;
    QTest::newRow("insertEventMsg") << Call::InsertEvent << true;
    QTest::newRow("insertHintMsg") << Call::InsertHint << true;
    QTest::newRow("insertControlMsg") << Call::InsertControlMsg << true;
    QTest::newRow("insertSystemInfoMsg has no entry to add") << Call::InsertSystemInfoMsg << false;
    QTest::newRow("insertTextBlock into an unlisted message") << Call::InsertText << false;
}

void tst_BrowserView::refitAfterChange()
{
    QFETCH(Call, call);
    QFETCH(bool, grows);

    lumtest::TestControl filler(TallControl);
    CallContext context;
    auto view = shownView();
    QVERIFY(view);
    // The filler makes the content taller than the viewport from the start. Otherwise the maximum
    // would stay at zero for part of the growth and the sum checked below would not hold.
    view->insertControlMsg(&filler, LumBubbleInfo(), QString(), true);
    openTargets(*view, context);
    settle();
    const int before = view->getContentHeight();
    const int maximumBefore = view->verticalScrollBar()->maximum();

    perform(*view, call, context);

    // No event has been processed: the view laid the history out itself.
    const int after = view->getContentHeight();
    if (grows) {
        QVERIFY2(after > before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        // With the viewport unchanged, the range must grow by as much as the content did.
        QCOMPARE(view->verticalScrollBar()->maximum(), maximumBefore + after - before);
    } else {
        QCOMPARE(after, before);
    }
    // Nothing is left for a later relayout to change.
    QCOMPARE(view->history()->resizeHistory(view->viewport()->size()), after);
}

// Repainting is wider than refitting: calls that add nothing to the height, such as text for an
// open message, repaint too. Stickers, documents and the text scale do not.
void tst_BrowserView::repaintAfterCall_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<bool>("repaints");

    QTest::newRow("beginMessage") << Call::BeginMessage << true;
    QTest::newRow("insertTextBlock") << Call::InsertText << true;
    QTest::newRow("insertLinkBlock") << Call::InsertLink << true;
    QTest::newRow("insertEmojiBlock") << Call::InsertEmoji << true;
    QTest::newRow("insertImageBlock") << Call::InsertImage << true;
    QTest::newRow("insertControlBlock") << Call::InsertControlBlock << true;
    QTest::newRow("endMessage") << Call::EndMessage << true;
    QTest::newRow("beginSystemInfo") << Call::BeginSystemInfo << true;
    QTest::newRow("endSystemInfo") << Call::EndSystemInfo << true;
    QTest::newRow("insertEventMsg") << Call::InsertEvent << true;
    QTest::newRow("insertHintMsg") << Call::InsertHint << true;
    QTest::newRow("insertSystemInfoMsg") << Call::InsertSystemInfoMsg << true;
    QTest::newRow("insertControlMsg") << Call::InsertControlMsg << true;
    QTest::newRow("insertStickerMsg") << Call::InsertSticker << false;
    QTest::newRow("insertDocumentMsg") << Call::InsertDocument << false;
    QTest::newRow("updateTextScale") << Call::UpdateTextScale << false;
}

void tst_BrowserView::repaintAfterCall()
{
    QFETCH(Call, call);
    QFETCH(bool, repaints);

    CallContext context;
    auto view = shownView();
    QVERIFY(view);
    openTargets(*view, context);
    settle();
    // Installed after settling, so paints caused by showing the view and opening the targets are
    // not put down to the call under test.
    PaintCounter paints(view->history());

    perform(*view, call, context);
    settle();

    QCOMPARE(paints.count > 0, repaints);
}

void tst_BrowserView::stickerAndDocumentChangeNothing_data()
{
    QTest::addColumn<Call>("call");
    QTest::newRow("insertStickerMsg") << Call::InsertSticker;
    QTest::newRow("insertDocumentMsg") << Call::InsertDocument;
}

void tst_BrowserView::stickerAndDocumentChangeNothing()
{
    QFETCH(Call, call);

    lumtest::TestControl filler(TallControl);
    CallContext context;
    auto view = shownView();
    QVERIFY(view);
    view->insertControlMsg(&filler, LumBubbleInfo(), QString(), true);
    // An open message: a sticker or document that went into it would show.
    openTargets(*view, context);
    // Lists the message, so a block that slipped into it would change the height measured next.
    view->endMessage(QString(), true);
    settle();
    const int height = view->getContentHeight();
    const int minimum = view->history()->minimumHeight();
    const int maximum = view->verticalScrollBar()->maximum();

    perform(*view, call, context);
    settle();

    QCOMPARE(view->getContentHeight(), height);
    // The minimum height is checked beside the content height and the range, as a change to one of
    // them could leave the others as they were.
    QCOMPARE(view->history()->minimumHeight(), minimum);
    QCOMPARE(view->verticalScrollBar()->maximum(), maximum);
    QCOMPARE(view->history()->resizeHistory(view->viewport()->size()), height);
}

// With fewer than two entries there is no second one to remove: the call gives false, but must
// still fill in the current height.
void tst_BrowserView::clearSecondMessageGivesWantedHeight_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("removes");

    QTest::newRow("empty") << 0 << false;
    QTest::newRow("one entry") << 1 << false;
    QTest::newRow("two entries") << 2 << true;
    QTest::newRow("three entries") << 3 << true;
}

void tst_BrowserView::clearSecondMessageGivesWantedHeight()
{
    QFETCH(int, entries);
    QFETCH(bool, removes);

    // Separate allocations keep the pointers given to the view valid while the vector grows.
    // Declared before the view, the vector is destroyed after it, so the controls outlast it.
    std::vector<std::unique_ptr<lumtest::TestControl>> controls;
    auto view = shownView();
    QVERIFY(view);
    for (int i = 0; i < entries; ++i) {
        // The controls are 200, 250 and 300 high for the first three entries.
        controls.push_back(std::make_unique<lumtest::TestControl>(QSizeF(100, 200 + 50 * i)));
        view->insertControlMsg(controls.back().get(), LumBubbleInfo(), QString(), true);
    }
    settle();
    const int before = view->history()->resizeHistory(view->viewport()->size());

    // No layout gives -1, so a call that left the argument untouched would fail the comparison
    // below, also in the rows where nothing is removed.
    int height = -1;
    QCOMPARE(view->clearSecondMessage(height), removes);

    QCOMPARE(height, view->history()->resizeHistory(view->viewport()->size()));
    if (removes)
        QVERIFY(height < before);
    else
        QCOMPARE(height, before);
}

// A message link reports its visible text and loses its key; a system information link reports the
// key and not the text. Text and key differ in both rows, so a mix-up would show.
void tst_BrowserView::linkClickReachesSubclass_data()
{
    QTest::addColumn<bool>("systemInfo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expectedValue");

    QTest::newRow("message link gives its text")
        << false << QStringLiteral("www.example.com") << QStringLiteral("dropped") << QStringLiteral("www.example.com");
    QTest::newRow("system information link gives its key")
        << true << QStringLiteral("Retry now") << QStringLiteral("retry:17") << QStringLiteral("retry:17");
}

void tst_BrowserView::linkClickReachesSubclass()
{
    QFETCH(bool, systemInfo);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, expectedValue);

    auto view = shownView(QSize(360, 240));
    QVERIFY(view);
    addLinkEntry(*view, systemInfo, text, key);
    settle();
    QWidget* history = view->history();
    const QPoint onLink = findPointingHand(history);
    QVERIFY2(onLink.x() >= 0, "no link found under the pointer");

    // Sends press and release at the same point, and must lead to exactly one recorded click.
    QTest::mouseClick(history, Qt::LeftButton, Qt::NoModifier, onLink);

    QCOMPARE(view->clicks.size(), 1);
    QCOMPARE(view->clicks.first().value, expectedValue);
    QCOMPARE(view->clicks.first().isSystemInfo, systemInfo);
}

// The same links and expected values hold for hovering, so the rows are shared; a row added there
// runs in both tests.
void tst_BrowserView::linkHoverReachesSubclass_data()
{
    linkClickReachesSubclass_data();
}

void tst_BrowserView::linkHoverReachesSubclass()
{
    QFETCH(bool, systemInfo);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, expectedValue);

    auto view = shownView(QSize(360, 240));
    QVERIFY(view);
    addLinkEntry(*view, systemInfo, text, key);
    settle();
    QWidget* history = view->history();
    const QPoint onLink = findPointingHand(history);
    QVERIFY2(onLink.x() >= 0, "no link found under the pointer");
    // The top band holds no entry.
    const QPoint offLinks(1, 1);
    // The scan has already recorded hovers and may have left the pointer on the link. Moving off
    // and then clearing gives a known start, from which entering the link must add exactly one
    // record.
    hover(history, offLinks);
    view->hovers.clear();

    hover(history, onLink);
    QCOMPARE(view->hovers.size(), 1);
    QCOMPARE(view->hovers.last().value, expectedValue);
    QCOMPARE(view->hovers.last().isSystemInfo, systemInfo);

    hover(history, offLinks);
    QCOMPARE(view->hovers.size(), 2);
    // Leaving a link is told as an empty value with the system flag false, whichever kind of link
    // was left.
    QCOMPARE(view->hovers.last().value, QString());
    QCOMPARE(view->hovers.last().isSystemInfo, false);

    // Leaving is told once, not on every move away from links.
    hover(history, offLinks + QPoint(1, 0));
    QCOMPARE(view->hovers.size(), 2);
    QVERIFY(view->clicks.isEmpty());
}

void tst_BrowserView::avatarSignalIsReemitted()
{
    RecordingView view;
    QList<quint64> ids;
    connect(&view, &LumBubbleBrowserView::onAvatarMouseClicked, this, [&ids](uint64_t id) { ids.append(id); });
    // Above 32 bits, so a narrowing on the way would show.
    const uint64_t id = 0x100000002ULL;

    // Emitted by hand on the inner widget, so this checks the connection between the two signals
    // apart from any hit testing. An id cut to 32 bits would arrive as 2.
    Q_EMIT view.history()->onAvatarMouseClicked(id);

    QCOMPARE(ids, QList<quint64>{id});
}

void tst_BrowserView::avatarClickReachesView()
{
    auto view = shownView(QSize(360, 240));
    QVERIFY(view);
    LumBubbleInfo info;
    info.userId = 4242;
    info.name = QStringLiteral("Someone");
    view->beginMessage(&info);
    view->insertTextBlock(QStringLiteral("Hello"), false);
    view->endMessage(QString(), true);
    settle();
    QList<quint64> ids;
    connect(view.get(), &LumBubbleBrowserView::onAvatarMouseClicked, this, [&ids](uint64_t id) { ids.append(id); });
    // The column is 10 + 36 / 2 = 28 and the row is 20 + 6 + 10 + 36 / 2 = 54: top band, margin
    // above the entry, avatar margin, then half the avatar. It holds for the first entry of an
    // unscrolled history.
    const QPoint avatarCentre(AvatarMargin + AvatarWidth / 2, TopHeight + WholeMarginTop + AvatarMargin + AvatarWidth / 2);

    QTest::mouseClick(view->history(), Qt::LeftButton, Qt::NoModifier, avatarCentre);

    QCOMPARE(ids, QList<quint64>{4242});
    // A click on the avatar must not be taken for a link click as well.
    QVERIFY(view->clicks.isEmpty());
}

void tst_BrowserView::backgroundComesFromStyleSheet()
{
    const std::string saved = getStyleString("msg_bubble_bg_style");
    lumhost::setStyleString("msg_bubble_bg_style", "QScrollArea { background-color: #12a85c; }");
    auto view = shownView();
    // Put back before the check on the view: QVERIFY leaves the test on failure, and later tests
    // would then run with the changed background. The view has to have picked the style up by this
    // point.
    lumhost::setStyleString("msg_bubble_bg_style", saved);
    QVERIFY(view);
    settle();

    // An empty history paints nothing over the view's background.
    const QImage shot = view->grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(QStringLiteral("#12a85c")));
}

namespace {

// Wraps into many lines in a narrow view.
void addLongMessage(LumBubbleBrowserView& view, LumBubbleInfo& info)
{
    view.beginMessage(&info);
    view.insertTextBlock(QStringLiteral("a fairly long message that wraps into several lines when the view is "
                                        "narrow, and fewer when it is wide, so its height shows the width"),
                         false);
    view.endMessage(QString(), true);
}

} // namespace

void tst_BrowserView::resizeRelaysOutAtViewportWidth()
{
    lumtest::TestControl filler(TallControl);
    LumBubbleInfo info = otherWithoutAvatar();
    auto view = shownView(QSize(600, 160));
    QVERIFY(view);
    view->insertControlMsg(&filler, LumBubbleInfo(), QString(), true);
    addLongMessage(*view, info);
    settle();
    // Measured at the width of 600, where the text needs fewer lines; at 260 it must wrap into
    // more and raise the height.
    const int wide = view->getContentHeight();

    view->resize(260, 160);

    // The resize event of a shown view arrives at once; no paint has run yet.
    QVERIFY(view->getContentHeight() > wide);
    // The layout must have used the viewport's size, which is narrower than the view when the
    // scroll bar takes room. Laying out again at that size must therefore change nothing.
    QCOMPARE(view->getContentHeight(), view->history()->resizeHistory(view->viewport()->size()));
}

void tst_BrowserView::showRelaysOutWhatWasBuiltHidden()
{
    lumtest::TestControl filler(TallControl);
    auto view = shownView();
    QVERIFY(view);
    view->insertControlMsg(&filler, LumBubbleInfo(), QString(), true);
    settle();
    view->hide();
    // Through the widget alone: nothing lays the event out until a paint,
    // a resize or the view's show (the size stays, so no resize comes).
    view->history()->insertEventMsg(QStringLiteral("Added while hidden"), true);
    // Read before showing, so that the growth found afterwards can be put down to the event line
    // that was not laid out yet.
    const int builtHidden = view->getContentHeight();

    view->show();

    // Read with no events processed since show, so the layout must have happened within that call.
    const int shown = view->getContentHeight();
    QVERIFY(shown > builtHidden);
    QCOMPARE(shown, view->history()->resizeHistory(view->viewport()->size()));
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    settle();
    // The first paint after showing must find nothing left to lay out.
    QCOMPARE(view->getContentHeight(), shown);
}

// Provides main and runs the slots declared in the class. The test defined below it takes part
// like the others, since the declaration counts and not the place of the definition.
QTEST_MAIN(tst_BrowserView)
// A picture shrinks with the line, so near the fold the content can need the
// scroll bar at the full width but not at the width the bar leaves. Whatever
// the view's height, the view must come to rest: no endless showing and
// hiding of the bar, each relaying the other out.
void tst_BrowserView::scrollBarDecisionSettles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath("picture.png");
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));

    // Guards the sweep itself: if no height met the case of a visible bar with nothing to scroll,
    // the loop would pass without having tested the fold.
    bool sawBarWithoutRange = false;
    // Steps of 2 from 150 to 420 give 136 heights, with a fresh view at each, so no state of the
    // bar carries over from the height before.
    for (int height = 150; height <= 420; height += 2) {
        auto view = shownView(QSize(400, height));
        QVERIFY(view);
        LumBubbleInfo self;
        self.isSelf = true;
        view->beginMessage(&self);
        view->insertImageBlock(picture);
        view->endMessage(QString(), true);
        view->insertEventMsg(QStringLiteral("event"), true);
        // Gives the view ten rounds to come to rest before counting starts; paints in this time
        // are expected.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();

        PaintCounter paints(view->widget());
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        // Twenty further rounds without a paint mean the bar and the layout have stopped changing
        // each other. A view that went on toggling the bar would keep repainting its content.
        QVERIFY2(paints.count == 0, qPrintable(QStringLiteral("still painting at height %1").arg(height)));
        const QScrollBar* bar = view->verticalScrollBar();
        // The bar is shown although the content fits at the width it leaves. Hiding it would widen
        // the line, enlarge the picture and call for the bar again.
        if (bar->isVisible() && bar->maximum() == 0)
            sawBarWithoutRange = true;
    }
    // The heights above include the fold where the bar is kept shown.
    QVERIFY(sawBarWithoutRange);
}

#include "tst_browserview.moc"
