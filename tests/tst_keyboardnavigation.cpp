// Keyboard navigation: with it on, the history takes the focus with Tab, the
// keys move a focus entry and, in it, a focused avatar or link; Enter and
// Space click what is focused exactly as the pointer does, the menu keys
// open the entry's context menu, Ctrl+C copies the focus entry, and a frame
// shows where the focus is while it came from the keyboard. Off, nothing of
// it shows.

#include "HistoryWidgetAccess.h"
#include "ILumBubbleItem.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleHistory.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "LumBubbleMessage.h"
#include "LumHostStyle.h"
#include "MouseEvents.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Small enough that the conversation below scrolls and the one tall entry outgrows the viewport;
// the tests that depend on this check it first with QVERIFY.
const QSize WindowSize(420, 320);
// Differs from the id 1 that me() uses. The avatar test expects this value as the signal's
// argument.
constexpr quint64 AnnId = 2;
// With the five entries before them the conversation has 17 entries, at indices 0 to 16. It has to
// stay long enough for a page down from the first entry to land on another one.
constexpr int FillerCount = 12;
constexpr int TallLines = 40;
// Enough presses of a key for any walk these histories need.
constexpr int MaxPresses = 400;
// Put on the clipboard before a copy under test: a copy that writes nothing leaves it there and is
// told apart from one that wrote something.
const QString Before = QStringLiteral("before");
const char* const EditorFormat = "application/lum.text-messageedit";
// The focus colour of the built-in light theme.
const QColor ThemeFocus(QStringLiteral("#111827"));

// The copy header is what copied text of her messages starts with; the copy test clears it to
// cover a message without one.
LumBubbleInfo ann()
{
    LumBubbleInfo info;
    info.userId = AnnId;
    info.name = QStringLiteral("Ann");
    info.copyHeader = QStringLiteral("Ann 10:00");
    return info;
}

// Being one's own, these messages show no avatar, so Left and Right find no avatar target in them.
LumBubbleInfo me()
{
    LumBubbleInfo info;
    info.userId = 1;
    info.isSelf = true;
    info.name = QStringLiteral("Me");
    info.copyHeader = QStringLiteral("Me 10:01");
    return info;
}

// Records the clicks a view passes to its host.
class RecordingView : public LumBubbleBrowserView {
public:
    using LumBubbleBrowserView::LumBubbleBrowserView;
    // Each click as the value and the system information flag, in order of arrival. Tests compare
    // the whole list, so a click reported twice fails as well as a missing one.
    QList<QPair<QString, bool>> clicks;

protected:
    // Only records; the base implementation is not called.
    void linkClickEvent(const QString& value, bool isSystemInfo) override { clicks << qMakePair(value, isSystemInfo); }
};

// Entry indices of the conversation below.
enum Entry {
    // These values have to follow the order in which fillConversation() inserts. An entry added
    // there before the fillers shifts the later ones and needs a new value here.
    EventEntry = 0,
    LinkedMessage = 1, // Ann, with her avatar and two links
    OwnMessage = 2,
    HintEntry = 3,
    SystemInfoEntry = 4, // an error with a link key
    FirstFiller = 5,
};

// Inserts in the order of the Entry values: event, linked message, own message, hint, system
// information, then the fillers. Each message and the system information is one entry, however
// many blocks it is built from between its begin and end calls.
void fillConversation(LumBubbleBrowserView& view)
{
    view.insertEventMsg(QStringLiteral("Today"), true);
    LumBubbleInfo a = ann();
    view.beginMessage(&a);
    view.insertTextBlock(QStringLiteral("see "), false);
    // The link has no key of its own, so the tests expect a click on it to report its text,
    // "example.org".
    view.insertLinkBlock(QStringLiteral("example.org"), QString(), false);
    view.insertTextBlock(QStringLiteral(" and "), false);
    view.insertLinkBlock(QStringLiteral("lumbubble.test"), QString(), false);
    view.endMessage(QString(), true);
    LumBubbleInfo m = me();
    view.beginMessage(&m);
    view.insertTextBlock(QStringLiteral("my own words"), false);
    view.endMessage(QString(), true);
    view.insertHintMsg(QStringLiteral("a hint"), true);
    view.beginSystemInfo(SeverityLevel::Error);
    view.insertTextBlock(QStringLiteral("sending failed: "), true);
    // Here text and key differ: a click has to report "retry-key", not "try again".
    view.insertLinkBlock(QStringLiteral("try again"), QStringLiteral("retry-key"), true);
    view.endSystemInfo(true);
    for (int i = 0; i < FillerCount; ++i) {
        // Alternates the sender: filler 0, at index 5, is Ann's and filler 11, at index 16, is an
        // own message. So the walks cross entries both with and without an avatar.
        LumBubbleInfo info = i % 2 ? me() : ann();
        view.beginMessage(&info);
        view.insertTextBlock(QStringLiteral("filler message %1").arg(i), false);
        view.endMessage(QString(), true);
    }
}

// A window with a line edit before the view and one after it.
struct Window {
    // Held by value and the parent of the two line edits and the view, so it deletes them with
    // itself. The pointers below do not own anything.
    QWidget window;
    QLineEdit* before = nullptr;
    RecordingView* view = nullptr;
    QLineEdit* after = nullptr;
    LumBubbleHistoryWidget* widget = nullptr;

    // Creates the three children in the order Tab is to visit them, as Qt's default tab order
    // follows creation. Navigation is set before the entries are inserted, and these before the
    // window is shown. A test passes its own fill when it needs other entries than the common
    // conversation.
    explicit Window(bool navigation = true, const std::function<void(LumBubbleBrowserView&)>& fill = fillConversation)
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        view = new RecordingView(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(view, 1);
        layout->addWidget(after);
        widget = qobject_cast<LumBubbleHistoryWidget*>(view->widget());
        view->setKeyboardNavigation(navigation);
        fill(*view);
        window.resize(WindowSize);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Call this before pressing keys: keys go to the application's focus widget, which needs an
    // active window. It ends with the focus on the line edit before the view, so that the next Tab
    // goes into the view. A false result is for the caller to QVERIFY.
    bool settle()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        QCoreApplication::processEvents();
        before->setFocus();
        return QApplication::focusWidget() == before;
    }

    // After a popup: the offscreen platform gives the window its activation
    // back only when asked.
    bool reactivate()
    {
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    // Sends the key to whatever has the focus at this moment, not to the history, so a series of
    // presses follows the focus as Tab moves it out and back. Something must have the focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

    LumBubbleHistory& history() { return lumtest::HistoryWidgetAccess::history(*widget); }
    // The id of the focus entry, 0 when there is none. It stays set when the widget loses the
    // focus, which the frame tests use to find the entry afterwards.
    quint64 focusEntry() const { return lumtest::HistoryWidgetAccess::keyboardFocusEntry(*widget); }
    int focusIndex() const { return view->entryIndex(focusEntry()); }
    // The target inside the focus entry: -1 is the entry itself, -2 its avatar, and 0 and up its
    // links in order. The tables and loops below use the same values.
    int focusLink() const { return lumtest::HistoryWidgetAccess::keyboardFocusLink(*widget); }
    // The visible part in the widget's coordinates, the same that entryRect() uses, so the two can
    // be compared directly. Scrolled to 100 with a viewport 250 high, it covers rows 100 to 349.
    QRect shownRows() const
    {
        return QRect(0, view->verticalScrollBar()->value(), widget->width(), view->viewport()->height());
    }

    // Tab into the history, then Home and Down to entry `index`.
    bool focusOn(int index)
    {
        // Tab may land on the newest shown entry or on the one focused earlier, hence the Home
        // that follows. One Down for each index then suffices only while the entries passed are
        // shorter than the view, as Down scrolls within a taller one first.
        press(Qt::Key_Tab);
        if (QApplication::focusWidget() != widget)
            return false;
        press(Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            press(Qt::Key_Down);
        return focusIndex() == index;
    }

    // Right until the focus is on `link`.
    bool focusLinkOf(int link)
    {
        // Goes forwards only, in the order -1, -2, 0, 1, so a target behind the current one is not
        // found. A press that moves nothing means the last target is reached and ends the walk
        // with false. For -1, right after focusOn(), no key is pressed. It presses Right, which
        // goes forwards only in a left-to-right layout.
        for (int i = 0; i < MaxPresses && focusLink() != link; ++i) {
            const int was = focusLink();
            press(Qt::Key_Right);
            if (focusLink() == was)
                return false;
        }
        return focusLink() == link;
    }

    // The rectangles of link `link` of entry `index`, in widget coordinates.
    std::vector<QRect> linkRects(int index, int link)
    {
        // The item answers in its own coordinates, from its top, so the entry's top in the widget
        // is added to each rectangle. `first` of a link is the text position that the rectangles
        // are searched for. The link must exist: the index is not checked.
        ILumBubbleItem* item = history().entries()[index].get();
        ILumBubbleItem::TextLinks links;
        item->searchTextLinks(links);
        std::vector<std::pair<int, QRect>> found;
        item->searchTextRects({links[size_t(link)].first}, found);
        const int top = view->entryRect(view->entryIdAt(index)).top();
        std::vector<QRect> rects;
        for (const auto& r : found)
            rects.push_back(r.second.translated(0, top));
        return rects;
    }

    QRect avatarRect(int index)
    {
        // Only messages have an avatar; for another kind of entry the cast gives null and the
        // result is an empty rectangle. As with links, the item's own coordinates are moved down
        // by the entry's top.
        const auto* message = dynamic_cast<const LumBubbleMessage*>(history().entries()[index].get());
        const int top = view->entryRect(view->entryIdAt(index)).top();
        return message ? message->avatarRect().translated(0, top) : QRect();
    }

    // The viewport as shown, in the widget's coordinates at `p`.
    QColor pixelAt(const QImage& shot, const QPoint& p) const
    {
        // The shot holds only the viewport, so the widget's scroll offset has to come off: with
        // the view scrolled to 200, row 300 of the widget is row 100 of the image. The point must
        // be in the shown part.
        return shot.pixelColor(widget->mapTo(view->viewport(), p));
    }

    QImage shot() const
    {
        // Lets pending layout and repaints finish first, so the image shows the state after the
        // last key or focus change. One fixed format without alpha makes whole images and single
        // colours comparable.
        QCoreApplication::processEvents();
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Clipboard contents in every form the history writes.
struct Copied {
    QString text;
    QString html;
    QByteArray editor;
    // All three forms have to agree, so a copy that gets the plain text right but loses the markup
    // or the editor format still counts as different.
    bool operator==(const Copied& o) const { return text == o.text && html == o.html && editor == o.editor; }
};

// No clipboard data at all gives three empty forms rather than a null access.
Copied clipboard()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime ? Copied{mime->text(), mime->html(), mime->data(QString::fromLatin1(EditorFormat))} : Copied{};
}

// The index of the entry whose band holds y, clamped to the list.
int entryHolding(LumBubbleBrowserView& view, int y)
{
    const int count = view.entryCount();
    // A page up from near the start can give a y above the first entry, even a negative one; this
    // is where it is clamped to index 0.
    if (y < view.entryRect(view.entryIdAt(0)).top())
        return 0;
    // Bands include their top row and exclude the row at top plus height, so a y where two entries
    // meet belongs to the lower one only. An entry with top 40 and height 20 holds 40 to 59. A y
    // below the last band falls through to the last index.
    for (int i = 0; i < count; ++i) {
        const QRect r = view.entryRect(view.entryIdAt(i));
        if (y >= r.top() && y < r.top() + r.height())
            return i;
    }
    return count - 1;
}

} // namespace

// Qt Test runs init() and cleanup() around each test and each row of its table, and a slot ending
// in _data supplies the rows for the test of the same name. The tests that use a window build
// their own, so no focus or scroll position is carried from one to the next.
class tst_KeyboardNavigation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void offByDefault();
    void tabEntersOnTheNewestShownEntry_data();
    void tabEntersOnTheNewestShownEntry();
    void tabOrderLeavesTheWidget();
    void navigationRows_data();
    void navigationRows();
    void tallEntryIsReadThrough();
    void leftAndRightMoveAmongTargets_data();
    void leftAndRightMoveAmongTargets();
    void linkActivationIsAClick_data();
    void linkActivationIsAClick();
    void linkActivationInAHostsScrollArea();
    void enterOnTheAvatarIsAnAvatarClick();
    void menuKeysOpenTheHostsMenu_data();
    void menuKeysOpenTheHostsMenu();
    void menuKeyWithoutHostNeedsASelection();
    void copyWithoutSelectionCopiesTheFocusEntry_data();
    void copyWithoutSelectionCopiesTheFocusEntry();
    void copyWithSelectionCopiesTheSelection();
    void frameShowsWithKeyboardFocus_data();
    void frameShowsWithKeyboardFocus();
    void clickHidesTheFrame();
    void navigationOffPaintsAsBefore();
    void removalMovesTheFocus();
};

// The style and the clipboard are shared by the whole process, unlike the windows, so they are set
// back to a known state here.
void tst_KeyboardNavigation::init()
{
    lumhost::resetStyleTheme();
    QGuiApplication::clipboard()->setText(Before);
}

// Also resets after a row that changed the style, even one that failed halfway, as Qt Test still
// calls this then.
void tst_KeyboardNavigation::cleanup()
{
    lumhost::resetStyleTheme();
}

// Checks the default three ways: the view and widget report it off, Tab stops at the view instead
// of the history, and keys set no focus entry. Then it checks that switching off undoes what
// switching on changed.
void tst_KeyboardNavigation::offByDefault()
{
    LumBubbleBrowserView view;
    QVERIFY(!view.keyboardNavigation());
    auto* widget = qobject_cast<LumBubbleHistoryWidget*>(view.widget());
    QVERIFY(!widget->keyboardNavigation());
    QCOMPARE(widget->focusPolicy(), Qt::NoFocus);

    Window w(false);
    QVERIFY(w.settle());
    w.press(Qt::Key_Tab);
    // The view is a tab stop as any scroll area; the widget is not.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.view));
    w.press(Qt::Key_Down);
    QCOMPARE(w.focusEntry(), quint64(0));

    // On and off again: the policy it had.
    w.widget->setFocusPolicy(Qt::ClickFocus);
    // The policy before this is ClickFocus, neither the default NoFocus nor the StrongFocus that
    // navigation sets. Only really restoring the earlier policy gives it back; a fixed value on
    // switching off would be noticed.
    w.view->setKeyboardNavigation(true);
    QCOMPARE(w.widget->focusPolicy(), Qt::StrongFocus);
    w.view->setKeyboardNavigation(false);
    QCOMPARE(w.widget->focusPolicy(), Qt::ClickFocus);
    // A proxy left behind would still hand the view's focus to the widget after navigation is off.
    QVERIFY(!w.view->focusProxy());
}

void tst_KeyboardNavigation::tabEntersOnTheNewestShownEntry_data()
{
    QTest::addColumn<int>("place"); // 0 top, 1 middle, 2 bottom
    QTest::newRow("at the top") << 0;
    QTest::newRow("in the middle") << 1;
    QTest::newRow("at the bottom") << 2;
}

void tst_KeyboardNavigation::tabEntersOnTheNewestShownEntry()
{
    QFETCH(int, place);
    Window w;
    QVERIFY(w.settle());
    QScrollBar* bar = w.view->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(place == 0 ? 0 : place == 1 ? bar->maximum() / 2 : bar->maximum());
    // Taken before Tab: it decides which entry is expected, and its top is compared again at the
    // end to show that entering did not scroll.
    const QRect rows = w.shownRows();
    // The newest shown whole; only where none is, the newest shown at all.
    int whole = -1;
    int partly = -1;
    // Entries go from oldest to newest and each hit overwrites the last, so the loop ends with the
    // newest. If 3 to 5 are shown whole and 6 is cut off, `whole` is 5 and `partly` 6, and 5 is
    // expected.
    for (int i = 0; i < w.view->entryCount(); ++i) {
        const QRect r = w.view->entryRect(w.view->entryIdAt(i));
        if (rows.contains(r))
            whole = i;
        if (r.intersects(rows))
            partly = i;
    }
    const int expected = whole >= 0 ? whole : partly;
    QVERIFY(expected >= 0);
    QCOMPARE(w.focusEntry(), quint64(0));

    w.press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.widget));
    QCOMPARE(w.focusIndex(), expected);
    QCOMPARE(w.focusLink(), -1);
    QCOMPARE(w.view->verticalScrollBar()->value(), rows.top());
}

// Tab walks the targets of one entry and then leaves the widget, never going on to the next entry;
// that is for the arrow keys. The entry is remembered when the focus leaves, but the place in it
// depends on the way back in: Tab starts at the entry itself, Shift+Tab at its last target.
void tst_KeyboardNavigation::tabOrderLeavesTheWidget()
{
    Window w;
    QVERIFY(w.settle());
    QVERIFY(w.focusOn(LinkedMessage));
    QCOMPARE(w.focusLink(), -1);
    // Forwards: avatar, both links, then out to the line edit after.
    for (int link : {-2, 0, 1}) {
        w.press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.widget));
        QCOMPARE(w.focusLink(), link);
    }
    w.press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.after));

    // Back in: the last link of the same entry, then backwards out.
    w.press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.widget));
    QCOMPARE(w.focusIndex(), int(LinkedMessage));
    QCOMPARE(w.focusLink(), 1);
    // Backwards the entry itself is a stop too, so it takes one press more to get out before the
    // entry than it took from link 1 to get out behind it.
    for (int link : {0, -2, -1}) {
        w.press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.widget));
        QCOMPARE(w.focusLink(), link);
    }
    w.press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.before));

    // Forwards in again: the entry itself.
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusIndex(), int(LinkedMessage));
    QCOMPARE(w.focusLink(), -1);

    // An entry without targets lets Tab straight through.
    w.press(Qt::Key_Up);
    QCOMPARE(w.focusIndex(), int(EventEntry));
    // One press is enough here, where the linked message needed four: avatar, two links and out.
    w.press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.after));
}

void tst_KeyboardNavigation::navigationRows_data()
{
    QTest::addColumn<int>("start"); // -1: the last entry
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // -1: the last entry; -2: the entry a page below the start's middle;
    // -3: a page above.
    QTest::addColumn<int>("expected");

    // The number of entries is known only once the window is built, so the table uses -1 as start
    // and as expectation, and navigationRows() puts the real index in its place.
    const int last = -1;
    QTest::newRow("Down") << 0 << int(Qt::Key_Down) << 0 << 1;
    QTest::newRow("Up") << 2 << int(Qt::Key_Up) << 0 << 1;
    QTest::newRow("Up on the first") << 0 << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("Down on the last") << last << int(Qt::Key_Down) << 0 << last;
    QTest::newRow("Home") << 6 << int(Qt::Key_Home) << 0 << 0;
    QTest::newRow("Ctrl+Home") << 6 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0;
    QTest::newRow("End") << 1 << int(Qt::Key_End) << 0 << last;
    QTest::newRow("Ctrl+End") << 1 << int(Qt::Key_End) << int(Qt::ControlModifier) << last;
    QTest::newRow("PageDown") << 0 << int(Qt::Key_PageDown) << 0 << -2;
    QTest::newRow("PageUp") << last << int(Qt::Key_PageUp) << 0 << -3;
    // Starts at 5 + 12 - 2 = 15, one before the last index 16. A page goes past the end from there
    // and has to stop at the last entry.
    QTest::newRow("PageDown near the end") << FirstFiller + FillerCount - 2 << int(Qt::Key_PageDown) << 0 << last;
    QTest::newRow("PageUp near the start") << 1 << int(Qt::Key_PageUp) << 0 << 0;
    // Right only moves among the targets of an entry. The hint has none, and the key must not move
    // on to the next entry instead.
    QTest::newRow("Right keeps the entry") << 3 << int(Qt::Key_Right) << 0 << 3;
}

void tst_KeyboardNavigation::navigationRows()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);

    Window w;
    QVERIFY(w.settle());
    const int count = w.view->entryCount();
    // From here on `start` is a real index; `expected` gets the same treatment once the start's
    // rectangle is known.
    if (start < 0)
        start = count - 1;
    QVERIFY(w.focusOn(start));
    const QRect startRect = w.view->entryRect(w.view->entryIdAt(start));
    const int page = w.view->viewport()->height();
    if (expected == -1) {
        expected = count - 1;
    } else if (expected == -2 || expected == -3) {
        // A page is one viewport height, measured from the middle of the start entry. With the
        // middle at 500 and a height of 250, the entry holding 750 is expected for a page down and
        // the one holding 250 for a page up.
        const int y = startRect.center().y() + (expected == -2 ? page : -page);
        expected = entryHolding(*w.view, y);
        // Were the target the start entry itself, a key that does nothing would pass.
        QVERIFY(expected != start);
    }

    w.press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.widget));
    QCOMPARE(w.focusIndex(), expected);
    // Scrolled into view, whole (these entries are shorter than the view).
    const QRect focused = w.view->entryRect(w.focusEntry());
    QVERIFY2(w.shownRows().contains(focused), qPrintable(QStringLiteral("entry %1 not shown").arg(expected)));
    QScrollBar* bar = w.view->verticalScrollBar();
    // Home and End have to go to the very ends of the scroll bar. That the entry is shown whole,
    // checked above, would not be enough if there were room left beyond it.
    if (key == Qt::Key_Home)
        QCOMPARE(bar->value(), bar->minimum());
    if (key == Qt::Key_End)
        QCOMPARE(bar->value(), bar->maximum());
}

// The tall message sits at index 1 between two events, so both ways out of it can be seen: on to
// index 2 going down and to index 0 going up.
void tst_KeyboardNavigation::tallEntryIsReadThrough()
{
    Window w(true, [](LumBubbleBrowserView& view) {
        view.insertEventMsg(QStringLiteral("above"), true);
        LumBubbleInfo a = ann();
        view.beginMessage(&a);
        QStringList lines;
        for (int i = 0; i < TallLines; ++i)
            lines << QStringLiteral("line %1").arg(i);
        view.insertTextBlock(lines.join(QLatin1Char('\n')), false);
        view.endMessage(QString(), true);
        view.insertEventMsg(QStringLiteral("below"), true);
    });
    QVERIFY(w.settle());
    QVERIFY(w.focusOn(1));
    QScrollBar* bar = w.view->verticalScrollBar();
    const QRect tall = w.view->entryRect(w.focusEntry());
    // Without this the entry would fit and Down would leave it at once, with nothing to read
    // through.
    QVERIFY(tall.height() > w.view->viewport()->height());
    // Shown from its top.
    QCOMPARE(bar->value(), tall.top());

    int steps = 0;
    // While the focus stays on the entry, each Down has to scroll by exactly one single step, or
    // to the maximum if less is left. The limit on presses keeps a key that does nothing from
    // looping forever; the index check after the loop then fails.
    while (w.focusIndex() == 1 && steps < MaxPresses) {
        const int before = bar->value();
        w.press(Qt::Key_Down);
        ++steps;
        if (w.focusIndex() == 1)
            QCOMPARE(bar->value(), qMin(bar->maximum(), before + bar->singleStep()));
    }
    QCOMPARE(w.focusIndex(), 2);
    // It left only once its bottom was shown.
    QVERIFY(steps > 1);
    QVERIFY(w.shownRows().contains(w.view->entryRect(w.focusEntry())));

    // Upwards the same: back onto it, then through to its top.
    w.press(Qt::Key_Up);
    QCOMPARE(w.focusIndex(), 1);
    // `steps` goes on counting from the way down, so the limit is doubled to cover both ways
    // together.
    while (w.focusIndex() == 1 && steps < 2 * MaxPresses) {
        w.press(Qt::Key_Up);
        ++steps;
    }
    QCOMPARE(w.focusIndex(), 0);
    // The focus may leave upwards only once the view has reached the entry's top, the counterpart
    // of the check on the way down.
    QVERIFY(bar->value() <= tall.top());
}

void tst_KeyboardNavigation::leftAndRightMoveAmongTargets_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
}

void tst_KeyboardNavigation::leftAndRightMoveAmongTargets()
{
    QFETCH(bool, rightToLeft);
    Window w;
    if (rightToLeft)
        w.view->setLayoutDirection(Qt::RightToLeft);
    QVERIFY(w.settle());
    QVERIFY(w.focusOn(LinkedMessage));
    // Forwards follows the reading direction: with a right-to-left layout Left goes to the next
    // target and Right to the previous one, while the order of the targets stays the same.
    const int onwards = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
    const int back = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
    // The repeated 1 at the end is a press on the last target, which has to stay there and not
    // wrap round or go to the next entry.
    for (int link : {-2, 0, 1, 1}) {
        w.press(onwards);
        QCOMPARE(w.focusLink(), link);
        QCOMPARE(w.focusIndex(), int(LinkedMessage));
    }
    // Likewise the repeated -1: back on the entry itself, another press changes nothing.
    for (int link : {0, -2, -1, -1}) {
        w.press(back);
        QCOMPARE(w.focusLink(), link);
    }
    // An own message shows no avatar: its first target is its first link,
    // and this one has none.
    w.press(Qt::Key_Down);
    QCOMPARE(w.focusIndex(), int(OwnMessage));
    w.press(onwards);
    QCOMPARE(w.focusLink(), -1);
}

void tst_KeyboardNavigation::linkActivationIsAClick_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("link");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("isSystemInfo");
    QTest::newRow("message link by Enter") << int(LinkedMessage) << 0 << int(Qt::Key_Return)
                                           << QStringLiteral("example.org") << false;
    QTest::newRow("message link by Space") << int(LinkedMessage) << 1 << int(Qt::Key_Space)
                                           << QStringLiteral("lumbubble.test") << false;
    // The keypad's Enter has a key code of its own in Qt, apart from Return, so it needs its own
    // row. The value expected is the link's key, not its text.
    QTest::newRow("system information link by keypad Enter")
        << int(SystemInfoEntry) << 0 << int(Qt::Key_Enter) << QStringLiteral("retry-key") << true;
}

void tst_KeyboardNavigation::linkActivationIsAClick()
{
    QFETCH(int, entry);
    QFETCH(int, link);
    QFETCH(int, key);
    QFETCH(QString, value);
    QFETCH(bool, isSystemInfo);

    Window w;
    QVERIFY(w.settle());
    QVERIFY(w.focusOn(entry));
    QVERIFY(w.focusLinkOf(link));
    w.press(key);
    const QList<QPair<QString, bool>> byKey = w.view->clicks;
    // Exactly one call is expected, so a key that clicks both on press and on release would fail
    // here.
    QCOMPARE(byKey, (QList<QPair<QString, bool>>{qMakePair(value, isSystemInfo)}));

    // The pointer on the same link gives the same call.
    w.view->clicks.clear();
    const std::vector<QRect> rects = w.linkRects(entry, link);
    QVERIFY(!rects.empty());
    // The pointer events are sent to the widget directly; this makes sure the centre is a place a
    // user could really click.
    QVERIFY(w.shownRows().contains(rects.front()));
    const QPoint centre = rects.front().center();
    lumtest::sendMouse(w.widget, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    lumtest::sendMouse(w.widget, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(w.view->clicks, byKey);

    // On the entry itself the keys click nothing and go on.
    w.view->clicks.clear();
    w.press(Qt::Key_Down);
    w.press(key);
    QVERIFY(w.view->clicks.isEmpty());
}

// The other tests reach the history through the browser view. Here the widget sits in a plain
// scroll area and the test does the host's part: it sets the handler and passes on the sizes.
void tst_KeyboardNavigation::linkActivationInAHostsScrollArea()
{
    // A history widget in a scroll area of the host's, with its handlers.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* area = new QScrollArea(&window);
    layout->addWidget(before);
    layout->addWidget(area);
    // Created without a parent, as setWidget() hands it over to the scroll area, which deletes it.
    auto* widget = new LumBubbleHistoryWidget;
    area->setWidget(widget);
    area->setWidgetResizable(true);
    // A tab stop of its own otherwise, before the history (see the docs).
    area->setFocusPolicy(Qt::NoFocus);
    QList<QPair<QString, bool>> clicks;
    widget->setLinkHandler([&](const QString& value, bool isSystemInfo) { clicks << qMakePair(value, isSystemInfo); },
                           LumBubbleHistoryWidget::LinkHandler());
    widget->setKeyboardNavigation(true);
    widget->insertEventMsg(QStringLiteral("Today"), true);
    widget->beginSystemInfo(SeverityLevel::Warning);
    widget->insertTextBlock(QStringLiteral("update: "), true);
    widget->insertLinkBlock(QStringLiteral("now"), QStringLiteral("update-key"), true);
    widget->endSystemInfo(true);
    window.resize(WindowSize);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Done after the window is active, when the layout has given the scroll area its real size;
    // read earlier, the viewport size and page step could be those from before the layout.
    widget->resizeHistory(area->viewport()->size());
    widget->setScrollBarPageStep(area->verticalScrollBar()->pageStep());
    before->setFocus();

    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(widget));
    // The newest entry, the system information; onto its link.
    QCOMPARE(lumtest::HistoryWidgetAccess::keyboardFocusEntry(*widget), widget->entryIdAt(1));
    QTest::keyClick(widget, Qt::Key_Right);
    // One press of Right reaches link 0, as the system information has no avatar to stop at first.
    QCOMPARE(lumtest::HistoryWidgetAccess::keyboardFocusLink(*widget), 0);
    QTest::keyClick(widget, Qt::Key_Return);
    QCOMPARE(clicks, (QList<QPair<QString, bool>>{qMakePair(QStringLiteral("update-key"), true)}));

    LumBubbleHistory& history = lumtest::HistoryWidgetAccess::history(*widget);
    // The same search as Window::linkRects(), written out because that helper needs a browser
    // view.
    ILumBubbleItem* item = history.entries()[1].get();
    ILumBubbleItem::TextLinks links;
    item->searchTextLinks(links);
    std::vector<std::pair<int, QRect>> found;
    item->searchTextRects({links.front().first}, found);
    QVERIFY(!found.empty());
    const QPoint centre = found.front().second.translated(0, widget->entryRect(widget->entryIdAt(1)).top()).center();
    lumtest::sendMouse(widget, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    lumtest::sendMouse(widget, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(clicks.size(), 2);
    // The keyboard's click and the pointer's must match in both value and flag.
    QCOMPARE(clicks.at(1), clicks.at(0));
}

void tst_KeyboardNavigation::enterOnTheAvatarIsAnAvatarClick()
{
    Window w;
    QVERIFY(w.settle());
    QVERIFY(w.focusOn(LinkedMessage));
    QVERIFY(w.focusLinkOf(-2));
    // Set up only after the focus has walked to the avatar, so it counts nothing but what Enter
    // causes.
    QSignalSpy clicked(w.view, &LumBubbleBrowserView::onAvatarMouseClicked);
    w.press(Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).value<uint64_t>(), uint64_t(AnnId));

    const QPoint centre = w.avatarRect(LinkedMessage).center();
    lumtest::sendMouse(w.widget, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    lumtest::sendMouse(w.widget, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(clicked.count(), 2);
    // Compares the arguments of the two signals, so a pointer click that names another user would
    // fail.
    QCOMPARE(clicked.at(1), clicked.at(0));
}

void tst_KeyboardNavigation::menuKeysOpenTheHostsMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("value");
    QTest::newRow("Menu on the entry") << int(Qt::Key_Menu) << 0 << -1 << QString();
    QTest::newRow("Menu on the avatar") << int(Qt::Key_Menu) << 0 << -2 << QString();
    QTest::newRow("Menu on a link") << int(Qt::Key_Menu) << 0 << 1 << QStringLiteral("lumbubble.test");
    QTest::newRow("Shift+F10 on a link") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << 0
                                         << QStringLiteral("example.org");
}

// Each row opens the menu twice at the same target, first without and then with a selection. The
// handler notes what the signal passes and whether Copy, the first action, is enabled.
void tst_KeyboardNavigation::menuKeysOpenTheHostsMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, link);
    QFETCH(QString, value);

    Window w;
    QVERIFY(w.settle());
    struct Shown {
        quint64 entry;
        QString link;
        bool copyEnabled;
    };
    QList<Shown> shown;
    connect(w.view, &LumBubbleBrowserView::contextMenuAboutToShow, w.view,
            [&](QMenu* menu, quint64 entry, const QString& linkValue) {
                // Stored as values at this moment, as the link text is a reference and the menu
                // may change once it closes.
                shown << Shown{entry, linkValue, menu->actions().value(0)->isEnabled()};
                // Runs as soon as the event loop gets its turn, with the menu open. Otherwise the
                // menu would stay up and keep the input from the rest of the test.
                QTimer::singleShot(0, menu, &QMenu::close);
            });
    QVERIFY(w.focusOn(LinkedMessage));
    QVERIFY(w.focusLinkOf(link));
    w.press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].entry, w.view->entryIdAt(LinkedMessage));
    QCOMPARE(shown[0].link, value);
    QVERIFY(!shown[0].copyEnabled);

    // The focus is back on the history; with a selection, Copy is enabled.
    QVERIFY(w.reactivate());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.widget));
    w.view->selectAll();
    w.press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[1].copyEnabled);
}

// Nothing is connected to contextMenuAboutToShow here. The menu then has nothing to offer without
// a selection, so the key must not open it.
void tst_KeyboardNavigation::menuKeyWithoutHostNeedsASelection()
{
    Window w;
    QVERIFY(w.settle());
    // The menu is a child of the widget and there before it is first shown, so the counter can be
    // connected ahead of the first key.
    QMenu* menu = w.widget->findChild<QMenu*>();
    QVERIFY(menu);
    int opened = 0;
    connect(menu, &QMenu::aboutToShow, menu, [&] {
        ++opened;
        QTimer::singleShot(0, menu, &QMenu::close);
    });
    QVERIFY(w.focusOn(LinkedMessage));
    w.press(Qt::Key_Menu);
    QCOMPARE(opened, 0);
    w.view->selectAll();
    w.press(Qt::Key_Menu);
    QCOMPARE(opened, 1);
    // press() needs a focus widget, and closing the popup may have left the window inactive.
    QVERIFY(w.reactivate());
    w.press(Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(opened, 2);
}

void tst_KeyboardNavigation::copyWithoutSelectionCopiesTheFocusEntry_data()
{
    QTest::addColumn<int>("kind"); // 0 Ann's message with links, 1 an own message, 2 without copy header
    QTest::newRow("message with links") << 0;
    QTest::newRow("own message") << 1;
    QTest::newRow("message without copy header") << 2;
}

void tst_KeyboardNavigation::copyWithoutSelectionCopiesTheFocusEntry()
{
    QFETCH(int, kind);
    // Between two events, which copy nothing: a drag from one to the other
    // copies exactly the whole entry between them.
    Window w(true, [kind](LumBubbleBrowserView& view) {
        view.insertEventMsg(QStringLiteral("above"), true);
        // Kind 2 is Ann's message with its copy header cleared, kind 1 an own message, which
        // covers both headers and the lack of one.
        LumBubbleInfo info = kind == 1 ? me() : ann();
        if (kind == 2)
            info.copyHeader.clear();
        view.beginMessage(&info);
        view.insertTextBlock(QStringLiteral("first line"), false);
        view.insertTextBlock(QStringLiteral("\nsee "), false);
        view.insertLinkBlock(QStringLiteral("example.org"), QString(), false);
        view.insertTextBlock(QStringLiteral(" now"), false);
        view.endMessage(QString(), true);
        view.insertEventMsg(QStringLiteral("below"), true);
    });
    QVERIFY(w.settle());
    const QRect above = w.view->entryRect(w.view->entryIdAt(0));
    const QRect below = w.view->entryRect(w.view->entryIdAt(2));
    // What a drag over the whole entry copies serves as the expected result, so the test does not
    // spell out the HTML and editor forms. The text checks that follow make sure this reference is
    // not itself empty or missing its header.
    lumtest::dragWithLeftButton(w.widget, QPoint(2, above.center().y()), QPoint(2, below.center().y()));
    w.view->copySelected();
    const Copied dragged = clipboard();
    QVERIFY(dragged.text.contains(QStringLiteral("example.org")));
    QCOMPARE(dragged.text.startsWith(QStringLiteral("Ann 10:00")) || dragged.text.startsWith(QStringLiteral("Me 10:01")),
             kind != 2);

    // Without this the clipboard would still hold the dragged copy and the comparison below would
    // pass even if the key copied nothing.
    QGuiApplication::clipboard()->setText(Before);
    // A click clears the selection.
    lumtest::sendMouse(w.widget, QEvent::MouseButtonPress, QPoint(2, above.center().y()), Qt::LeftButton, Qt::LeftButton);
    lumtest::sendMouse(w.widget, QEvent::MouseButtonRelease, QPoint(2, above.center().y()), Qt::LeftButton,
                       Qt::NoButton);
    QVERIFY(!w.view->hasSelection());
    QVERIFY(w.focusOn(1));
    // Uses the platform's own copy shortcut instead of a fixed Ctrl+C.
    QTest::keySequence(w.widget, QKeySequence::Copy);
    QCOMPARE(clipboard(), dragged);
    // Nothing was left selected.
    QVERIFY(!w.view->hasSelection());
}

void tst_KeyboardNavigation::copyWithSelectionCopiesTheSelection()
{
    Window w;
    QVERIFY(w.settle());
    QVERIFY(w.focusOn(LinkedMessage));
    // With a focus entry and a selection both present, the selection has to win: the clipboard
    // must match what copySelected() gives for everything, not the one entry.
    w.view->selectAll();
    w.view->copySelected();
    const Copied all = clipboard();
    QGuiApplication::clipboard()->setText(Before);
    QTest::keySequence(w.widget, QKeySequence::Copy);
    QCOMPARE(clipboard(), all);

    // Off, copy without a selection copies nothing, as it always did.
    w.view->setKeyboardNavigation(false);
    // Clears the selection, without which the copy below would have something to copy.
    w.press(Qt::Key_Escape);
    QVERIFY(!w.view->hasSelection());
    QGuiApplication::clipboard()->setText(Before);
    // Goes to whatever holds the focus now, as switching navigation off may have moved it from the
    // widget.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Copy);
    QCOMPARE(clipboard().text, Before);
}

void tst_KeyboardNavigation::frameShowsWithKeyboardFocus_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<bool>("styled");
    QTest::newRow("on the entry") << -1 << true;
    QTest::newRow("on the avatar") << -2 << true;
    QTest::newRow("on a link") << 1 << true;
    QTest::newRow("host style without the key") << 0 << false;
}

void tst_KeyboardNavigation::frameShowsWithKeyboardFocus()
{
    QFETCH(int, link);
    QFETCH(bool, styled);
    // With an empty style value the frame falls back to the palette's highlight colour. The style
    // is changed before the window is built, so its first paint already uses it.
    if (!styled)
        lumhost::setStyleString("msg_bubble_focus_color", "");

    Window w;
    QVERIFY(w.settle());
    const QColor colour = styled ? ThemeFocus : w.widget->palette().color(QPalette::Highlight);
    QVERIFY(w.focusOn(LinkedMessage));
    QVERIFY(w.focusLinkOf(link));
    const QImage framed = w.shot();
    // The same place without the focus.
    w.before->setFocus();
    // Same scroll position and same entry, only the focus is elsewhere, so any difference between
    // the two images comes from the frame.
    const QImage plain = w.shot();
    QVERIFY(framed != plain);

    const QRect band = w.view->entryRect(w.focusEntry());
    // The entry's frame runs along its edge, so halfway down the leftmost column is a point on it,
    // away from the corners.
    const QPoint bandEdge(band.left(), band.center().y());
    QCOMPARE(w.pixelAt(framed, bandEdge), colour);
    // The unfocused image must have another colour there, or the check above could match the
    // background by chance.
    QVERIFY(w.pixelAt(plain, bandEdge) != colour);
    // An avatar or link gets a frame of its own one pixel outside its rectangle, in addition to
    // the entry's. A target with its left at 60 is checked at column 59.
    if (link != -1) {
        const QRect target = link == -2 ? w.avatarRect(LinkedMessage) : w.linkRects(LinkedMessage, link).front();
        // Just outside the target, on its left.
        const QPoint outside(target.left() - 1, target.center().y());
        QCOMPARE(w.pixelAt(framed, outside), colour);
        QVERIFY(w.pixelAt(plain, outside) != colour);
    }
    // Another entry has no frame.
    const QRect other = w.view->entryRect(w.view->entryIdAt(OwnMessage));
    const QPoint otherEdge(other.left(), other.center().y());
    // Compared with the plain image and not with a colour: whatever is painted there, the focus
    // must not change it.
    QCOMPARE(w.pixelAt(framed, otherEdge), w.pixelAt(plain, otherEdge));
}

void tst_KeyboardNavigation::clickHidesTheFrame()
{
    Window w;
    QVERIFY(w.settle());
    QVERIFY(w.focusOn(OwnMessage));
    const QRect band = w.view->entryRect(w.focusEntry());
    w.before->setFocus();
    // Taken with the focus on the line edit, as the reference without a frame. Tab then comes back
    // to the same entry without scrolling, so the image after the click can be compared with it
    // pixel by pixel.
    const QImage plain = w.shot();
    w.press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.widget));
    QVERIFY(w.shot() != plain);

    // A click on the entry (on nothing clickable) keeps the focus and hides
    // the frame: the pixels of the unfocused history.
    QTest::mouseClick(w.widget, Qt::LeftButton, Qt::NoModifier, QPoint(band.left() + 4, band.top() + 2));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.widget));
    // The click hides only the frame; the focus entry stays, which is why the Up below goes to the
    // entry before it.
    QCOMPARE(w.focusIndex(), int(OwnMessage));
    QCOMPARE(w.shot(), plain);

    // The next navigation key shows it again.
    w.press(Qt::Key_Up);
    QCOMPARE(w.focusIndex(), int(LinkedMessage));
    const QImage again = w.shot();
    const QRect up = w.view->entryRect(w.focusEntry());
    QCOMPARE(w.pixelAt(again, QPoint(up.left(), up.center().y())), ThemeFocus);
}

void tst_KeyboardNavigation::navigationOffPaintsAsBefore()
{
    // One window never switched on, one switched on and off again, both
    // taken through the same keys: the same pixels at the same place.
    struct Seen {
        QImage shot;
        int scroll = -1;
    };
    // Returns its result through `seen` because QVERIFY and QCOMPARE leave the function with a
    // plain return, which needs a void one. They end only the lambda, not the test: `scroll` then
    // keeps its -1 and the check after both runs fails.
    const auto through = [](bool switched, Seen& seen) {
        Window w(false);
        if (switched) {
            w.view->setKeyboardNavigation(true);
            w.view->setKeyboardNavigation(false);
        }
        QVERIFY(w.settle());
        w.press(Qt::Key_Tab);
        // With navigation off the focus stays on the view, so the keys that follow are handled by
        // its scroll area and only scroll.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.view));
        w.press(Qt::Key_Right);
        w.press(Qt::Key_End);
        w.press(Qt::Key_Up);
        QCOMPARE(w.focusEntry(), quint64(0));
        seen.scroll = w.view->verticalScrollBar()->value();
        seen.shot = w.shot();
    };
    Seen untouched;
    Seen switched;
    through(false, untouched);
    through(true, switched);
    // Shows that the keys really scrolled; two windows both left at the top would be equal without
    // proving anything.
    QVERIFY(untouched.scroll > 0);
    QCOMPARE(switched.scroll, untouched.scroll);
    QCOMPARE(switched.shot, untouched.shot);
}

void tst_KeyboardNavigation::removalMovesTheFocus()
{
    Window w;
    QVERIFY(w.settle());
    QVERIFY(w.focusOn(LinkedMessage));
    QVERIFY(w.focusLinkOf(0));
    // Read before the removal, which shifts the following entries down by one index; the id stays
    // the same.
    const quint64 next = w.view->entryIdAt(LinkedMessage + 1);
    QVERIFY(w.view->removeEntry(w.focusEntry()));
    QCOMPARE(w.focusEntry(), next);
    // The focus was on a link of the removed entry. On the new one it has to start at the entry
    // itself, as that may have no such link.
    QCOMPARE(w.focusLink(), -1);

    // The last entry gone: the one that is last now.
    w.press(Qt::Key_End);
    const quint64 last = w.focusEntry();
    QVERIFY(w.view->removeEntry(last));
    // There is no entry after the last one to move to, so the focus goes back to the one before
    // it.
    QCOMPARE(w.focusEntry(), w.view->entryIdAt(w.view->entryCount() - 1));

    // Everything gone: no focus entry.
    w.view->clearMessages();
    QCOMPARE(w.focusEntry(), quint64(0));
}

// Creates the QApplication that the widgets need and runs the tests. The class is declared in this
// source file and not in a header, hence the include of its moc output below.
QTEST_MAIN(tst_KeyboardNavigation)
#include "tst_keyboardnavigation.moc"
