// The keys every history takes, whatever the keyboard navigation: with the
// focus on the browser view, on its history widget, or on a history widget in
// a host's own scroll area. Copy, select all, Home/End and Escape are the
// history's; every other key reaches the scroll area, which scrolls as a
// QScrollArea does.

#include "LumBubbleBrowserView.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "SenderInfo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Small enough that the thirty messages overflow it. settle() reports failure when nothing can be
// scrolled, so a much larger size or far fewer messages would stop the tests at their first check.
const QSize ViewSize(420, 200);
// Messages are numbered from 0, so the last is "message number 29". The copy test looks for that
// literal text, so change the two together.
constexpr int MessageCount = 30;
// Put on the clipboard as a marker: a test that still finds it there knows that no copy took
// place.
const QString Before = QStringLiteral("before");

// A template because the browser view and the history widget are filled through the same three
// calls. Even messages pass true to senderInfo() and odd ones false, so both cases alternate.
template <class Target>
void fill(Target& t)
{
    for (int i = 0; i < MessageCount; ++i) {
        LumBubbleInfo info = lumtest::senderInfo(i % 2 == 0);
        t.beginMessage(&info);
        t.insertTextBlock(QStringLiteral("message number %1 with a few words").arg(i), false);
        t.endMessage(QString(), true);
    }
}

// A window that records the keys reaching it, for those the history passes on.
class RecordingWindow : public QWidget {
public:
    // In order of arrival. Qt hands a key press that a widget ignores on to its parent, so an
    // empty list means that something below the window accepted the key.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Key clicks with modifiers press the modifier keys first.
        if (e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift)
            keys << e->key();
    }
};

// Where the focus lies for a row.
enum class Holder {
    View,          // the browser view itself
    WidgetInView,  // its history widget, given the focus by the host
    WidgetInArea,  // a history widget in a host's QScrollArea, given the focus
};

// A window holding a history in the way a row asks, shown and active.
struct Shown {
    // Owns all the widgets below as its children, so the raw pointers need no deleting. Exactly
    // one of view and area is set, and bar() depends on that.
    RecordingWindow window;
    LumBubbleBrowserView* view = nullptr;
    QScrollArea* area = nullptr;
    LumBubbleHistoryWidget* widget = nullptr;

    explicit Shown(Holder holder)
    {
        auto* layout = new QVBoxLayout(&window);
        if (holder == Holder::WidgetInArea) {
            area = new QScrollArea(&window);
            // Made without a parent, since setWidget() on the next line passes ownership to the
            // scroll area.
            widget = new LumBubbleHistoryWidget;
            area->setWidget(widget);
            area->setWidgetResizable(true);
            fill(*widget);
            layout->addWidget(area);
        } else {
            view = new LumBubbleBrowserView(&window);
            widget = qobject_cast<LumBubbleHistoryWidget*>(view->widget());
            fill(*view);
            layout->addWidget(view);
        }
        window.resize(ViewSize);
        window.show();
        // Keyboard focus belongs to the active window, so the later focus checks depend on this
        // request. settle() waits until it has taken effect.
        QApplication::setActiveWindow(&window);
    }

    // Call once after construction and before using the scroll bar. Returns false if the window
    // does not become active or if the history fits without scrolling, and the tests verify the
    // result before going on.
    bool settle()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        if (area) {
            // A host's own arrangement: the widget follows its area.
            widget->resizeHistory(area->viewport()->size());
            // Delivers events already posted, such as layout requests from the resize, so that the
            // page step read next belongs to the new layout.
            QCoreApplication::sendPostedEvents();
            widget->setScrollBarPageStep(bar()->pageStep());
            QObject::connect(bar(), &QScrollBar::valueChanged, widget, &LumBubbleHistoryWidget::changeScrollValue);
        }
        QCoreApplication::processEvents();
        return bar()->maximum() > 0;
    }

    // The cast gives both branches of the conditional one common base type, without which a view
    // pointer and a QScrollArea pointer would not combine.
    QScrollBar* bar() const { return (view ? static_cast<QAbstractScrollArea*>(view) : area)->verticalScrollBar(); }

    QWidget* focusTarget(Holder holder) const
    {
        return holder == Holder::View ? static_cast<QWidget*>(view) : widget;
    }
};

// Gives an empty string when the clipboard offers no data object, so callers can compare without a
// null check.
QString clipboardText()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime ? mime->text() : QString();
}

} // namespace

// Lets Qt Test store a Holder in a data column and fetch it again. It stands outside the namespace
// because it specialises a Qt template.
Q_DECLARE_METATYPE(Holder)

class tst_Keys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    // Qt Test runs a slot ending in _data first, then the slot of the same name once for each row
    // it added.
    void scrollingKeys_data();
    void scrollingKeys();
    void copyWithFocusOnTheView_data();
    void copyWithFocusOnTheView();
    void clickLeavesTheFocusWhereCopyWorks();
    void selectAllKey_data();
    void selectAllKey();
    void escapeClearsSelectionAndFindMarks_data();
    void escapeClearsSelectionAndFindMarks();
    void escapeWithNothingToClearGoesOn_data();
    void escapeWithNothingToClearGoesOn();
    void copyIsTakenBeforeTheWindowsShortcut();
};

// Runs before each test function and again before each data row, so no row sees text copied by an
// earlier one.
void tst_Keys::init()
{
    QGuiApplication::clipboard()->setText(Before);
}

void tst_Keys::scrollingKeys_data()
{
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // What the key does to the scroll bar, from the middle of the range.
    QTest::addColumn<int>("action");

    // Negative so as not to collide with the slider actions in the same column, whose values start
    // at 0. scrollingKeys() compares with -1 and -2 directly, so keep them in step.
    enum { ToTop = -1, ToBottom = -2 };
    const struct {
        const char* name;
        Holder holder;
    } holders[] = {{"view", Holder::View}, {"widget in the view", Holder::WidgetInView},
                   {"widget in a host's area", Holder::WidgetInArea}};
    const struct {
        const char* name;
        int key;
        int modifiers;
        int action;
    } keys[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier, ToTop},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, ToTop},
        {"End", Qt::Key_End, Qt::NoModifier, ToBottom},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, ToBottom},
        {"PageUp", Qt::Key_PageUp, Qt::NoModifier, QAbstractSlider::SliderPageStepSub},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier, QAbstractSlider::SliderPageStepAdd},
        {"Up", Qt::Key_Up, Qt::NoModifier, QAbstractSlider::SliderSingleStepSub},
        {"Down", Qt::Key_Down, Qt::NoModifier, QAbstractSlider::SliderSingleStepAdd},
    };
    // Crosses three holders with eight keys for 24 rows, named like "view: Ctrl+Home".
    for (const auto& h : holders) {
        for (const auto& k : keys)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(h.name, k.name)))
                << h.holder << k.key << k.modifiers << k.action;
    }
}

void tst_Keys::scrollingKeys()
{
    QFETCH(Holder, holder);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, action);

    Shown shown(holder);
    QVERIFY(shown.settle());
    QScrollBar* bar = shown.bar();
    // Starting halfway leaves room in both directions, so a step up and a step down both show.
    const int middle = bar->maximum() / 2;
    bar->setValue(middle);

    // What a scroll bar of the same range does with the action.
    int expected = 0;
    if (action == -1) {
        expected = bar->minimum();
    } else if (action == -2) {
        expected = bar->maximum();
    } else {
        // The range goes in before the value, which a slider clamps to its range. With a range of
        // 0 to 1000, a page step of 180 and a middle of 500, PageDown gives 680 and PageUp 320.
        QScrollBar reference(Qt::Vertical);
        reference.setRange(bar->minimum(), bar->maximum());
        reference.setPageStep(bar->pageStep());
        reference.setSingleStep(bar->singleStep());
        reference.setValue(middle);
        reference.triggerAction(QAbstractSlider::SliderAction(action));
        expected = reference.value();
    }
    // If the expected value were the starting one, the comparison at the end would pass even for a
    // key that did nothing.
    QVERIFY(expected != middle);

    QWidget* target = shown.focusTarget(holder);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(bar->value(), expected);
    // Taken by the history or the scroll area: nothing reaches the window.
    QVERIFY(shown.window.keys.isEmpty());
}

void tst_Keys::copyWithFocusOnTheView_data()
{
    QTest::addColumn<Holder>("holder");
    QTest::newRow("view") << Holder::View;
    QTest::newRow("widget in the view") << Holder::WidgetInView;
    QTest::newRow("widget in a host's area") << Holder::WidgetInArea;
}

// The direct call to copySelected() supplies the expected text. The marker then goes back on the
// clipboard, so only a copy made by the key can produce that text again.
void tst_Keys::copyWithFocusOnTheView()
{
    QFETCH(Holder, holder);
    Shown shown(holder);
    QVERIFY(shown.settle());
    shown.widget->selectAll();
    shown.widget->copySelected();
    const QString expected = clipboardText();
    QVERIFY(expected.contains(QStringLiteral("message number 29")));
    QGuiApplication::clipboard()->setText(Before);

    QWidget* target = shown.focusTarget(holder);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keySequence(target, QKeySequence::Copy);
    QCOMPARE(clipboardText(), expected);
}

void tst_Keys::clickLeavesTheFocusWhereCopyWorks()
{
    // As a user does it: a click in the history, a selection, the copy key
    // to whatever has the focus.
    Shown shown(Holder::View);
    QVERIFY(shown.settle());
    // The point is in the widget's own coordinates, and the widget is shifted up by the scroll
    // value. With the bar at 300, y is 310, which lies 10 pixels below the visible top.
    QTest::mouseClick(shown.widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, shown.bar()->value() + 10));
    QTRY_VERIFY(QApplication::focusWidget() != nullptr);
    // The click lands on the widget, yet the focus must be on the view around it.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(shown.view));
    shown.view->selectAll();
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Copy);
    QVERIFY(clipboardText().contains(QStringLiteral("message number 0")));
}

void tst_Keys::selectAllKey_data()
{
    copyWithFocusOnTheView_data();
}

void tst_Keys::selectAllKey()
{
    QFETCH(Holder, holder);
    Shown shown(holder);
    QVERIFY(shown.settle());
    // Without this, a selection that was there from the start would pass for the key's work.
    QVERIFY(!shown.widget->hasSelection());
    QWidget* target = shown.focusTarget(holder);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keySequence(target, QKeySequence::SelectAll);
    QVERIFY(shown.widget->hasSelection());

    // The same selection as selectAll() makes: the same copy.
    shown.widget->copySelected();
    // Kept aside because the second copy overwrites the clipboard.
    const QString byKey = clipboardText();
    shown.widget->selectAll();
    shown.widget->copySelected();
    QCOMPARE(byKey, clipboardText());
}

// Three holders with three states give nine rows. The state with neither selection nor marks has
// its own test, since Escape is then passed on.
void tst_Keys::escapeClearsSelectionAndFindMarks_data()
{
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("find");
    const struct {
        const char* name;
        Holder holder;
    } holders[] = {{"view", Holder::View}, {"widget in the view", Holder::WidgetInView},
                   {"widget in a host's area", Holder::WidgetInArea}};
    for (const auto& h : holders) {
        QTest::newRow(qPrintable(QStringLiteral("%1: selection").arg(h.name))) << h.holder << true << false;
        QTest::newRow(qPrintable(QStringLiteral("%1: find marks").arg(h.name))) << h.holder << false << true;
        QTest::newRow(qPrintable(QStringLiteral("%1: both").arg(h.name))) << h.holder << true << true;
    }
}

void tst_Keys::escapeClearsSelectionAndFindMarks()
{
    QFETCH(Holder, holder);
    QFETCH(bool, select);
    QFETCH(bool, find);
    Shown shown(holder);
    QVERIFY(shown.settle());
    if (select)
        shown.widget->selectAll();
    // The marks must exist beforehand, or the count of 0 checked below would prove nothing about
    // Escape.
    if (find)
        QVERIFY(shown.widget->findText(QStringLiteral("number")) > 0);

    QWidget* target = shown.focusTarget(holder);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!shown.widget->hasSelection());
    QCOMPARE(shown.widget->findMatchCount(), 0);
    QCOMPARE(shown.widget->currentFindIndex(), -1);
    QVERIFY(shown.window.keys.isEmpty());
    // Nothing left to copy.
    shown.widget->copySelected();
    // init() left the marker on the clipboard, so finding it unchanged shows that copying without
    // a selection writes nothing.
    QCOMPARE(clipboardText(), Before);
}

void tst_Keys::escapeWithNothingToClearGoesOn_data()
{
    copyWithFocusOnTheView_data();
}

void tst_Keys::escapeWithNothingToClearGoesOn()
{
    QFETCH(Holder, holder);
    Shown shown(holder);
    QVERIFY(shown.settle());
    QWidget* target = shown.focusTarget(holder);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Escape);
    // The history ignores Escape here, so it travels up through the parents to the window.
    QCOMPARE(shown.window.keys, QList<int>{Qt::Key_Escape});
    // A key the history has no use for goes on as well.
    QTest::keyClick(target, Qt::Key_F5);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(shown.window.keys, (QList<int>{Qt::Key_Escape, Qt::Key_F5}));
}

// Qt offers a key to the focus widget as a shortcut override before it triggers a shortcut. A
// widget that accepts the offer gets the ordinary key press instead, and the action stays quiet.
void tst_Keys::copyIsTakenBeforeTheWindowsShortcut()
{
    Shown shown(Holder::View);
    QVERIFY(shown.settle());
    QAction windowCopy;
    windowCopy.setShortcuts(QKeySequence::Copy);
    windowCopy.setShortcutContext(Qt::WindowShortcut);
    // The shortcut works in this window only once the action belongs to one of its widgets.
    shown.window.addAction(&windowCopy);
    QSignalSpy triggered(&windowCopy, &QAction::triggered);
    shown.view->selectAll();
    shown.view->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(shown.view));
    QTest::keySequence(shown.view, QKeySequence::Copy);
    // Zero triggers alone would also fit a key that got lost, so the clipboard check after it
    // shows that the history did the copying.
    QCOMPARE(triggered.count(), 0);
    QVERIFY(clipboardText().contains(QStringLiteral("message number 0")));
}

QTEST_MAIN(tst_Keys)
#include "tst_keys.moc"
