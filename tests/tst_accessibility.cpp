// What assistive technologies read of a history, asked in-process as a
// screen reader's bridge asks: the list and its items for every kind of
// entry, their names, roles and states, the text of each entry with its
// offsets and rectangles against the layout, links and avatars that a press
// activates exactly as a click, the selection both ways, and the events the
// history sends while an assistive technology is active.

#include "AccessibilitySwitch.h"
#include "AccessibleEventLog.h"
#include "HistoryWidgetAccess.h"
#include "ILumBubbleItem.h"
#include "ImageFixtures.h"
#include "LumBubbleAccessibleHistory.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleHistory.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleInfo.h"
#include "LumHostLang.h"
#include "LumHostStyle.h"
#include "MultiLang.h"
#include "MouseEvents.h"
#include "TestControl.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using lumtest::AccessibilitySwitch;
using lumtest::AccessibleEventLog;

namespace {

const QSize ViewSize(420, 320);
// Narrow enough that a long message wraps onto several lines.
const QSize NarrowViewSize(220, 320);
const QSize EmojiSize(16, 16);
// Comes back as the first argument of the avatar's click signal, which avatarPressIsAClick
// compares with this value.
constexpr quint64 AliceId = 41;
// Long enough histories for the list's own work to show.
constexpr int ManyEntries = 1000;

// A browser view that records the link clicks it is told of.
class RecordingView : public LumBubbleBrowserView {
public:
    using LumBubbleBrowserView::LumBubbleBrowserView;
    // One pair for each call, in call order: the link's value and whether it stood in a system
    // information entry. linkPressIsAClick relies on the order to compare the mouse click, at 0,
    // with the press, at 1.
    QList<QPair<QString, bool>> clicks;

protected:
    // The base method is not called, so a click ends here as a record and whatever the base would
    // do with a link does not run during a test.
    void linkClickEvent(const QString& value, bool isSystemInfo) override
    {
        clicks.append(qMakePair(value, isSystemInfo));
    }
};

LumBubbleInfo alice()
{
    LumBubbleInfo info;
    info.name = QStringLiteral("Alice");
    info.userId = AliceId;
    return info;
}

// The name differs on purpose from the "You" the tests expect: if an entry were read out with the
// name from its info, "Me myself: Hi" would fail the comparison with "You: Hi".
LumBubbleInfo own()
{
    LumBubbleInfo info;
    info.isSelf = true;
    info.name = QStringLiteral("Me myself");
    return info;
}

// Gives null when the view holds another kind of widget. The tests use the result unchecked, so
// they depend on the view having its history widget from the start.
LumBubbleHistoryWidget* historyOf(LumBubbleBrowserView& view)
{
    return qobject_cast<LumBubbleHistoryWidget*>(view.widget());
}

// Handling one round of events can post further ones, such as a layout that asks for a paint, so a
// single round would not be enough before rectangles and states are read.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The result has to be checked by the caller with QVERIFY, because that macro leaves just the
// function it stands in. Rectangles, visible regions and mouse positions are read after this, when
// the window is exposed and has its final size.
bool showView(LumBubbleBrowserView& view, const QSize& size = ViewSize)
{
    view.resize(size);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    settle();
    return true;
}

// `info` is a copy, so its address can be handed to beginMessage() without touching the caller's
// object. The message stays open after endMessage(): text inserted before the next beginMessage()
// still joins it, which openMessageGrowingAnnouncesItsName uses.
void addMessage(LumBubbleBrowserView& view, LumBubbleInfo info, const QString& text,
                const QString& time = QString())
{
    view.beginMessage(&info);
    view.insertTextBlock(text, false);
    view.endMessage(time, true);
}

// Asks for the interface of the inner widget, not of the view. Qt keeps one interface for each
// object, so repeated calls in a test give the same pointer and pointer comparisons hold.
QAccessibleInterface* listOf(LumBubbleBrowserView& view)
{
    return QAccessible::queryAccessibleInterface(historyOf(view));
}

// The rectangles the layout gives for found-text ranges of an entry, in
// screen coordinates, as one rectangle per range.
QRect layoutRect(LumBubbleHistoryWidget& widget, quint64 id, int start, int end)
{
    // The expected rectangle comes from the entry's own search for text ranges and not from the
    // accessible interface, so the two sides of a comparison are computed along different paths.
    LumBubbleHistory& history = lumtest::HistoryWidgetAccess::history(widget);
    ILumBubbleItem* item = history.entries()[widget.entryIndex(id)].get();
    std::vector<std::pair<int, QRect>> rects;
    item->searchTextRects({{start, end}}, rects);
    QRect united;
    // A range that wraps comes back in several rectangles, which grow into one here. The first is
    // taken as it is, so the result starts from real geometry and not from the empty start value.
    for (const auto& r : rects)
        united = united.isNull() ? r.second : united.united(r.second);
    // A range without rectangles must leave as a plain QRect(). Translating it first would shift
    // its corners, and it would no longer equal the QRect() that characterRect() gives for the
    // same place.
    if (united.isNull())
        return united;
    // The rectangles count their y from the top of the entry. Adding the entry's top makes them
    // widget coordinates, and mapToGlobal() then gives the screen coordinates that accessible
    // interfaces speak in. The x values need no such shift.
    united.translate(0, widget.entryRect(id).top());
    return QRect(widget.mapToGlobal(united.topLeft()), united.size());
}

// The clipboard is shared by the whole process and keeps its content between tests, so this tells
// something about a selection just after a copySelected().
QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace

// Each test builds its own view, fills it, shows it and then asks through listOf(). What the tests
// share is process-wide: the count of entry interfaces, the host's translations and the switch
// that makes accessibility active. init() and cleanup() bring the switch and the sender's word
// back to a known state, so tests don't depend on their order.
class tst_Accessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void viewHoldsTheList();
    void entryKinds_data();
    void entryKinds();
    void ownSenderName_data();
    void ownSenderName();
    void severityWords_data();
    void severityWords();
    void controlMessageHoldsTheControl();
    void childrenAreMadeWhenAsked();
    void interfacesGoWithTheirEntries();
    void eachRemovalDropsItsEntryOnly_data();
    void eachRemovalDropsItsEntryOnly();
    void interfacesGoWithTheWidget_data();
    void interfacesGoWithTheWidget();
    void childAtFindsTheEntry();

    void textIsTheEntryText_data();
    void textIsTheEntryText();
    void characterRectsFollowTheLayout_data();
    void characterRectsFollowTheLayout();
    void linesFollowTheLayout();
    void wordsByOffset_data();
    void wordsByOffset();

    void linkPressIsAClick_data();
    void linkPressIsAClick();
    void avatarPressIsAClick();

    void userSelectionIsTheEntrySelection();
    void dragSelectionIsTheEntrySelection();
    void selectionFromTheClientSelectsInTheView_data();
    void selectionFromTheClientSelectsInTheView();
    void selectionFromTheClientInRightToLeftText_data();
    void selectionFromTheClientInRightToLeftText();
    void removingTheSelectionClearsTheView();

    void entriesOutsideTheViewportAreOffscreen();
    void selectedEntriesAreSelected();

    void listingAnnouncesCreation();
    void removingAnnouncesDestruction();
    void openMessageGrowingAnnouncesItsName();
    void selectionChangesAreAnnounced();
    void nothingIsMadeWhileInactive();
    void keyboardFocusIsAnnouncedAndFocused();

private:
    QTemporaryDir dir;
    // Set in initTestCase() to a file inside `dir`, so it is valid as long as the test object
    // lives.
    QString emojiPath;
};

// Runs once before the tests. A failed check here keeps Qt Test from running any of them, which is
// right for the missing directory, picture or accessibility object, since the tests would then
// fail for reasons of their environment.
void tst_Accessibility::initTestCase()
{
    QVERIFY(dir.isValid());
    emojiPath = dir.filePath(QStringLiteral("emoji.png"));
    QVERIFY(lumtest::writeFilledPng(emojiPath, EmojiSize, Qt::yellow));
    QVERIFY2(AccessibilitySwitch::available(), "the platform has no accessibility object to switch on");
    // Messages show their time (read once, before the first message).
    lumhost::setStyleInt("msg_bubble_show_time", 1);
}

// Runs before each test and each data row. ownSenderName leaves its own translation behind, and
// the other tests expect names that start with "You: ".
void tst_Accessibility::init()
{
    lumhost::setTranslation("lumbubble_you", QStringLiteral("You"));
}

// Runs after each test and each data row, also after a failed one. A test may return with the
// switch still on, so it goes off here. By now the test's local view is destroyed, and a count
// above 0 means that an entry interface outlived its entry.
void tst_Accessibility::cleanup()
{
    AccessibilitySwitch::setActive(false);
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 0);
}

void tst_Accessibility::viewHoldsTheList()
{
    RecordingView view;
    addMessage(view, alice(), QStringLiteral("Hello"));
    QVERIFY(showView(view));

    QAccessibleInterface* viewInterface = QAccessible::queryAccessibleInterface(&view);
    QAccessibleInterface* list = listOf(view);
    QVERIFY(viewInterface && list);
    QCOMPARE(list->role(), QAccessible::List);
    // The list stands below the view's own interface (through its viewport).
    QAccessibleInterface* up = list->parent();
    // The number of interfaces between the list and the view is left open: the walk goes up until
    // it meets the view's object or runs out of parents. A null `up` then means that the list
    // hangs outside the view's tree.
    while (up && up->object() != &view)
        up = up->parent();
    QVERIFY(up);
    // The view and its inner widget are two objects with an interface each. This fails if the
    // history's interface were made for the view too, which would put the list in the tree twice.
    QVERIFY(!dynamic_cast<LumBubbleAccessibleHistory*>(viewInterface));
    QCOMPARE(list->childCount(), 1);
    QCOMPARE(list->child(0)->parent(), list);
    QCOMPARE(list->indexOfChild(list->child(0)), 0);
}

void tst_Accessibility::entryKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QList<int>>("childRoles");
    QTest::addColumn<QStringList>("childNames");

    // entryKinds() switches on these values as bare numbers, with Error, 8, as its default case. A
    // kind inserted in the middle shifts the later ones, so both places have to change together.
    enum { OtherMessage, OwnMessage, LinkMessage, HiddenAvatar, Event, Hint, Info, Warning, Error };
    // The time given to endMessage() is expected as the description, apart from the name. The
    // avatar is the sole child and carries the sender's name, so a client can press it.
    QTest::newRow("other user's message with time")
        << int(OtherMessage) << int(QAccessible::ListItem) << QStringLiteral("Alice: Hello there")
        << QStringLiteral("12:30") << QList<int>{QAccessible::Button} << QStringList{QStringLiteral("Alice")};
    QTest::newRow("own message") << int(OwnMessage) << int(QAccessible::ListItem)
                                 << QStringLiteral("You: On my way") << QString() << QList<int>{}
                                 << QStringList{};
    // The name is the sender followed by the blocks run together, "see " + "example.org" + " or "
    // + "docs", with no mark for the links. The children come as the avatar first, then the links
    // in text order.
    QTest::newRow("message with two links")
        << int(LinkMessage) << int(QAccessible::ListItem) << QStringLiteral("Alice: see example.org or docs")
        << QString() << QList<int>{QAccessible::Button, QAccessible::Link, QAccessible::Link}
        << QStringList{QStringLiteral("Alice"), QStringLiteral("example.org"), QStringLiteral("docs")};
    QTest::newRow("message without avatar") << int(HiddenAvatar) << int(QAccessible::ListItem)
                                            << QStringLiteral("Alice: quiet") << QString() << QList<int>{}
                                            << QStringList{};
    QTest::newRow("event") << int(Event) << int(QAccessible::StaticText) << QStringLiteral("Bob joined")
                           << QString() << QList<int>{} << QStringList{};
    QTest::newRow("hint") << int(Hint) << int(QAccessible::StaticText) << QStringLiteral("Yesterday")
                          << QString() << QList<int>{} << QStringList{};
    // System information has no sender, so its name is the bare text and its link is child 0. The
    // description carries the word for the severity, in English here because these rows set no
    // translation for it.
    QTest::newRow("information with a link")
        << int(Info) << int(QAccessible::StaticText) << QStringLiteral("Call ended. Call back")
        << QStringLiteral("Information") << QList<int>{QAccessible::Link} << QStringList{QStringLiteral("Call back")};
    QTest::newRow("warning") << int(Warning) << int(QAccessible::StaticText) << QStringLiteral("Slow network")
                             << QStringLiteral("Warning") << QList<int>{} << QStringList{};
    // Of the rows here this is the one that expects an alert role; the warning and the information
    // stay static text and differ by their description.
    QTest::newRow("error") << int(Error) << int(QAccessible::AlertMessage) << QStringLiteral("Not delivered")
                           << QStringLiteral("Error") << QList<int>{} << QStringList{};
}

void tst_Accessibility::entryKinds()
{
    QFETCH(int, kind);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QList<int>, childRoles);
    QFETCH(QStringList, childNames);

    RecordingView view;
    LumBubbleInfo info = alice();
    switch (kind) {
    case 0:
        addMessage(view, info, QStringLiteral("Hello there"), QStringLiteral("12:30"));
        break;
    case 1:
        addMessage(view, own(), QStringLiteral("On my way"));
        break;
    case 2:
        view.beginMessage(&info);
        view.insertTextBlock(QStringLiteral("see "), false);
        view.insertLinkBlock(QStringLiteral("example.org"), QString(), false);
        view.insertTextBlock(QStringLiteral(" or "), false);
        view.insertLinkBlock(QStringLiteral("docs"), QString(), false);
        view.endMessage(QString(), true);
        break;
    case 3:
        // Without an avatar the message must lose its button child, while the name still starts
        // with the sender.
        info.hideAvatar = true;
        addMessage(view, info, QStringLiteral("quiet"));
        break;
    case 4:
        view.insertEventMsg(QStringLiteral("Bob joined"), true);
        break;
    case 5:
        view.insertHintMsg(QStringLiteral("Yesterday"), true);
        break;
    case 6:
        view.beginSystemInfo(SeverityLevel::Info);
        view.insertTextBlock(QStringLiteral("Call ended. "), true);
        view.insertLinkBlock(QStringLiteral("Call back"), QStringLiteral("callback"), true);
        view.endSystemInfo(true);
        break;
    case 7:
        view.beginSystemInfo(SeverityLevel::Warning);
        view.insertTextBlock(QStringLiteral("Slow network"), true);
        view.endSystemInfo(true);
        break;
    default:
        view.beginSystemInfo(SeverityLevel::Error);
        view.insertTextBlock(QStringLiteral("Not delivered"), true);
        view.endSystemInfo(true);
        break;
    }
    QVERIFY(showView(view));

    QAccessibleInterface* list = listOf(view);
    QCOMPARE(list->childCount(), 1);
    QAccessibleInterface* entry = list->child(0);
    QVERIFY(entry && entry->isValid());
    QCOMPARE(int(entry->role()), role);
    QCOMPARE(entry->text(QAccessible::Name), name);
    QCOMPARE(entry->text(QAccessible::Description), description);
    // Checked before the loop, so that `childNames` and `childRoles` are walked over exactly the
    // children that exist.
    QCOMPARE(entry->childCount(), childRoles.size());
    for (int i = 0; i < childRoles.size(); ++i) {
        QAccessibleInterface* child = entry->child(i);
        QVERIFY(child);
        QCOMPARE(int(child->role()), childRoles[i]);
        QCOMPARE(child->text(QAccessible::Name), childNames[i]);
        // Parent and index have to agree with child(): a client walks the tree both ways, and an
        // inconsistent answer would lose it or send it round in circles.
        QCOMPARE(child->parent(), entry);
        QCOMPARE(entry->indexOfChild(child), i);
        // Asked again, the same interface.
        QCOMPARE(entry->child(i), child);
    }
    // One past the last child must give null. For an entry without children this is child(0), so
    // the rows with empty lists test something here too.
    QVERIFY(!entry->child(childRoles.size()));
}

// Two ways of having no translation, the key handed back and an empty string, are both expected to
// end in the English "You".
void tst_Accessibility::ownSenderName_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("name");

    QTest::newRow("the host's word") << QStringLiteral("Du") << QStringLiteral("Du: Hi");
    QTest::newRow("a table without the key") << QStringLiteral("lumbubble_you") << QStringLiteral("You: Hi");
    QTest::newRow("an empty translation") << QString() << QStringLiteral("You: Hi");
}

// The translation has to be set before the name is read. It is not put back here, since init()
// sets "You" again before the next row or test.
void tst_Accessibility::ownSenderName()
{
    QFETCH(QString, translation);
    QFETCH(QString, name);

    // A table that does not know a key hands the key back.
    lumhost::setTranslation("lumbubble_you", translation);
    RecordingView view;
    addMessage(view, own(), QStringLiteral("Hi"));
    QVERIFY(showView(view));
    QCOMPARE(listOf(view)->child(0)->text(QAccessible::Name), name);
}

// Three levels with three translations each make nine rows. The expected text is either the host's
// word or the English one, never the raw key.
void tst_Accessibility::severityWords_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("description");

    const struct {
        const char* tag;
        SeverityLevel level;
        const char* key;
        const char* english;
    } levels[] = {
        {"info", SeverityLevel::Info, "lumbubble_severity_info", "Information"},
        {"warning", SeverityLevel::Warning, "lumbubble_severity_warning", "Warning"},
        {"error", SeverityLevel::Error, "lumbubble_severity_error", "Error"},
    };
    for (const auto& l : levels) {
        const QByteArray tag(l.tag);
        // The number of the level is part of the made-up word, so a lookup that took the key of
        // another level would show up as a different text. The tag is built in a temporary, which
        // is fine because newRow() copies it.
        QTest::newRow((tag + ", the host's word").constData())
            << int(l.level) << QByteArray(l.key) << QStringLiteral("Stufe %1").arg(int(l.level))
            << QStringLiteral("Stufe %1").arg(int(l.level));
        QTest::newRow((tag + ", a table without the key").constData())
            << int(l.level) << QByteArray(l.key) << QString::fromLatin1(l.key) << QString::fromLatin1(l.english);
        QTest::newRow((tag + ", an empty translation").constData())
            << int(l.level) << QByteArray(l.key) << QString() << QString::fromLatin1(l.english);
    }
}

void tst_Accessibility::severityWords()
{
    QFETCH(int, level);
    QFETCH(QByteArray, key);
    QFETCH(QString, translation);
    QFETCH(QString, description);

    // Kept to be put back at the end, as init() restores just the sender's word and entryKinds
    // expects the English severity words.
    const QString before = QString::fromUtf8(Utilities::MultiLang::get(0)->trans(key.constData()));
    lumhost::setTranslation(key.constData(), translation);
    RecordingView view;
    view.beginSystemInfo(SeverityLevel(level));
    view.insertTextBlock(QStringLiteral("Call ended"), true);
    view.endSystemInfo(true);
    QVERIFY(showView(view));
    // Read while the row's translation is in force, into a copy that outlives the change back.
    const QString read = listOf(view)->child(0)->text(QAccessible::Description);
    // Put back before the comparison, because a failing QCOMPARE returns from the function at once
    // and the lines after it would not run.
    lumhost::setTranslation(key.constData(), before);
    QCOMPARE(read, description);
}

void tst_Accessibility::controlMessageHoldsTheControl()
{
    // Before the view, which calls it as the entry goes.
    lumtest::TestControl control;
    RecordingView view;
    control.widget()->setAccessibleName(QStringLiteral("Voice call"));
    view.insertControlMsg(&control, alice(), QStringLiteral("09:15"), true);
    QVERIFY(showView(view));

    QAccessibleInterface* entry = listOf(view)->child(0);
    QCOMPARE(entry->role(), QAccessible::ListItem);
    QCOMPARE(entry->text(QAccessible::Description), QStringLiteral("09:15"));
    // The name is the one the control's own widget gives, without the sender in front, unlike a
    // message of text.
    QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("Voice call"));
    QCOMPARE(entry->childCount(), 1);
    QAccessibleInterface* child = entry->child(0);
    // The child is the interface Qt already has for the widget, so a client sees the control
    // itself with its own role and actions, and not a second object for the same thing.
    QCOMPARE(child, QAccessible::queryAccessibleInterface(control.widget()));
    QCOMPARE(entry->indexOfChild(child), 0);
    // An entry made of a control alone still has a text interface, with no characters. A control
    // inside a message is different: characterRectsFollowTheLayout expects it to count as one
    // character there.
    QCOMPARE(entry->textInterface()->characterCount(), 0);
}

// A history can hold many entries, so counting them must not make an interface for each. The count
// of interfaces is followed step by step: 0 after childCount() with 1000 entries, 1 after asking
// for number 500, and still 1 after asking for it again or for its index.
void tst_Accessibility::childrenAreMadeWhenAsked()
{
    RecordingView view;
    for (int i = 0; i < ManyEntries; ++i)
        addMessage(view, alice(), QStringLiteral("Message %1").arg(i));
    QVERIFY(showView(view));

    QAccessibleInterface* list = listOf(view);
    QCOMPARE(list->childCount(), ManyEntries);
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 0);
    QAccessibleInterface* middle = list->child(ManyEntries / 2);
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 1);
    QCOMPARE(middle->text(QAccessible::Name), QStringLiteral("Alice: Message %1").arg(ManyEntries / 2));
    QCOMPARE(list->child(ManyEntries / 2), middle);
    QCOMPARE(list->indexOfChild(middle), ManyEntries / 2);
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 1);
    // An index outside the list, 1000 or -1 here, gives null and leaves no interface behind, which
    // the count after these two lines confirms.
    QVERIFY(!list->child(ManyEntries));
    QVERIFY(!list->child(-1));
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 1);
}

void tst_Accessibility::interfacesGoWithTheirEntries()
{
    RecordingView view;
    LumBubbleInfo info = alice();
    view.beginMessage(&info);
    view.insertTextBlock(QStringLiteral("a "), false);
    view.insertLinkBlock(QStringLiteral("link"), QString(), false);
    view.endMessage(QString(), true);
    addMessage(view, alice(), QStringLiteral("second"));
    addMessage(view, alice(), QStringLiteral("third"));
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);

    QAccessibleInterface* list = listOf(view);
    QAccessibleInterface* first = list->child(0);
    // Child 0 is the avatar, so the link is child 1.
    QAccessibleInterface* link = first->child(1);
    // The ids are taken while the interfaces live. After the removal the pointers `first` and
    // `link` must not be touched, but an id can still be looked up and gives null when its
    // interface is gone.
    const QAccessible::Id firstId = QAccessible::uniqueId(first);
    const QAccessible::Id linkId = QAccessible::uniqueId(link);
    QAccessibleInterface* second = list->child(1);
    // Two entries were asked for. The link's interface exists as well but is not in this number,
    // which counts interfaces of entries and not of their children.
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 2);

    QVERIFY(view.clearFirstMessage());
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 1);
    QVERIFY(!QAccessible::accessibleInterface(firstId));
    QVERIFY(!QAccessible::accessibleInterface(linkId));
    // The entry moved from index 1 to 0 and must keep its interface: a client that holds the
    // pointer goes on reading the same message, and just the index changes.
    QCOMPARE(list->child(0), second);
    QCOMPARE(list->indexOfChild(second), 0);

    // Index 1 is now "third", which nobody asked for, so its removal finds no interface to drop
    // and the count stays at 1, the one of "second".
    QVERIFY(widget->removeEntry(widget->entryIdAt(1)));
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 1);
    view.clearMessages();
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 0);
    QCOMPARE(list->childCount(), 0);
}

// The calls that remove one entry.
enum RemovalCall { ClearFirst, ClearSecond, RemoveThird, ReplaceSecondByLast };

// Four ways to remove one entry, each with accessibility off and on, make eight rows. Both states
// matter because interfaces that were handed out have to go in either case, also when no event is
// sent.
void tst_Accessibility::eachRemovalDropsItsEntryOnly_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("gone"); // index of the entry that goes, of four
    QTest::addColumn<bool>("active");

    for (const bool active : {false, true}) {
        const QByteArray state = active ? ", active" : ", inactive";
        QTest::newRow(("clearFirstMessage" + state).constData()) << int(ClearFirst) << 0 << active;
        QTest::newRow(("clearSecondMessage" + state).constData()) << int(ClearSecond) << 1 << active;
        QTest::newRow(("removeEntry" + state).constData()) << int(RemoveThird) << 2 << active;
        QTest::newRow(("replaceEntry" + state).constData()) << int(ReplaceSecondByLast) << 1 << active;
    }
}

void tst_Accessibility::eachRemovalDropsItsEntryOnly()
{
    QFETCH(int, call);
    QFETCH(int, gone);
    QFETCH(bool, active);

    RecordingView view;
    for (int i = 0; i < 4; ++i)
        addMessage(view, alice(), QStringLiteral("message %1").arg(i));
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);
    // Switched on after the entries were added, so their listing announces nothing and the
    // interfaces come from the loop below. cleanup() switches it off again.
    AccessibilitySwitch::setActive(active);
    QAccessibleInterface* list = listOf(view);
    std::vector<QAccessible::Id> ids;
    // Asks for all four entries, so that each has an interface to lose or keep. The ids serve for
    // the lookups after the removal, when one of the pointers is dead.
    for (int i = 0; i < 4; ++i)
        ids.push_back(QAccessible::uniqueId(list->child(i)));

    switch (RemovalCall(call)) {
    case ClearFirst:
        QVERIFY(view.clearFirstMessage());
        break;
    case ClearSecond:
        QVERIFY(widget->clearSecondMessage());
        break;
    case RemoveThird:
        QVERIFY(widget->removeEntry(widget->entryIdAt(2)));
        break;
    case ReplaceSecondByLast:
        // The second entry goes and the last one takes part under its own id, so four entries
        // become three and the interface of the last must survive, while that of the second is
        // dropped.
        QVERIFY(widget->replaceEntry(widget->entryIdAt(1), widget->entryIdAt(3)));
        break;
    }
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 3);
    // Exactly the interface at `gone` may be missing; the other three ids must still be found.
    // With `gone` at 1 the lookups are expected to give true, false, true, true.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(QAccessible::accessibleInterface(ids[size_t(i)]) != nullptr, i != gone);
    QCOMPARE(list->childCount(), 3);
}

void tst_Accessibility::interfacesGoWithTheWidget_data()
{
    QTest::addColumn<bool>("active");

    QTest::newRow("nothing active") << false;
    // The log reads every event's interface as the widget goes.
    QTest::newRow("an assistive technology listening") << true;
}

void tst_Accessibility::interfacesGoWithTheWidget()
{
    QFETCH(bool, active);

    // The switch and the log stand outside the inner block, so both are still at work while the
    // view is destroyed at its end. That is the moment under test: events sent then must not lead
    // to interfaces of entries already gone.
    AccessibilitySwitch on(active);
    AccessibleEventLog log;
    QAccessible::Id entryId = 0;
    QAccessible::Id avatarId = 0;
    {
        RecordingView view;
        addMessage(view, alice(), QStringLiteral("Hello"));
        QVERIFY(showView(view));
        QAccessibleInterface* entry = listOf(view)->child(0);
        entryId = QAccessible::uniqueId(entry);
        avatarId = QAccessible::uniqueId(entry->child(0));
        QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 1);
    }
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 0);
    QVERIFY(!QAccessible::accessibleInterface(entryId));
    QVERIFY(!QAccessible::accessibleInterface(avatarId));
    // Events are expected exactly when accessibility was active. This also shows that the log was
    // really listening in the active row.
    QCOMPARE(log.events.isEmpty(), !active);
}

void tst_Accessibility::childAtFindsTheEntry()
{
    RecordingView view;
    for (int i = 0; i < 3; ++i)
        addMessage(view, alice(), QStringLiteral("Message %1").arg(i));
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);
    QAccessibleInterface* list = listOf(view);
    for (int i = 0; i < 3; ++i) {
        const QRect band = widget->entryRect(widget->entryIdAt(i));
        // entryRect() is in the widget's coordinates, but childAt() and rect() speak in screen
        // coordinates, hence the mapping of the point here and of the corner below.
        const QPoint at = widget->mapToGlobal(band.center());
        QCOMPARE(list->childAt(at.x(), at.y()), list->child(i));
        QCOMPARE(list->child(i)->rect(), QRect(widget->mapToGlobal(band.topLeft()), band.size()));
    }
}

void tst_Accessibility::textIsTheEntryText_data()
{
    QTest::addColumn<QStringList>("content");

    // "t:" text, "l:" link, "n" line break, "e" emoji.
    QTest::newRow("plain text") << QStringList{QStringLiteral("t:Hello world")};
    QTest::newRow("two lines") << QStringList{QStringLiteral("t:first"), QStringLiteral("n"), QStringLiteral("t:second")};
    QTest::newRow("emoji inside") << QStringList{QStringLiteral("t:ab"), QStringLiteral("e"), QStringLiteral("t:cd")};
    QTest::newRow("link between text")
        << QStringList{QStringLiteral("t:go to "), QStringLiteral("l:example.org"), QStringLiteral("t: now")};
    // The emoji character takes two UTF-16 units, so the text has 4 characters by the count used
    // here, and text(1, 3) returns exactly the pair.
    QTest::newRow("surrogate pairs") << QStringList{QStringLiteral("t:x\U0001F600y")};
}

void tst_Accessibility::textIsTheEntryText()
{
    QFETCH(QStringList, content);

    RecordingView view;
    LumBubbleInfo info = alice();
    view.beginMessage(&info);
    for (const QString& part : content) {
        if (part.startsWith(QLatin1String("t:")))
            view.insertTextBlock(part.mid(2), false);
        else if (part.startsWith(QLatin1String("l:")))
            view.insertLinkBlock(part.mid(2), QString(), false);
        else if (part == QLatin1String("n"))
            view.insertTextBlock(QStringLiteral("\n"), false);
        else
            view.insertEmojiBlock(emojiPath);
    }
    view.endMessage(QString(), true);
    QVERIFY(showView(view));

    LumBubbleHistoryWidget* widget = historyOf(view);
    // The entry's text as the widget itself gives it is the measure, so the row need not say how
    // an emoji picture is written. The check for an empty text keeps the comparisons below from
    // passing on nothing.
    const QString expected = widget->entryText(widget->entryIdAt(0));
    QVERIFY(!expected.isEmpty());
    QAccessibleTextInterface* text = listOf(view)->child(0)->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), expected.size());
    QCOMPARE(text->text(0, text->characterCount()), expected);
    // The end offset is exclusive: text(1, 3) is the two characters at 1 and 2.
    QCOMPARE(text->text(1, 3), expected.mid(1, 2));
    // Offsets outside the text are cut to it, so -5 to 1000 reads as 0 to the count.
    QCOMPARE(text->text(-5, 1000), expected);
    // An end of -1 stands for the end of the text.
    QCOMPARE(text->text(2, -1), expected.mid(2));
}

void tst_Accessibility::characterRectsFollowTheLayout_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<QString>("plain");
    // Where each plain character stands in the found text.
    QTest::addColumn<QList<int>>("found");

    QTest::newRow("text only") << QString() << false << QStringLiteral("abcd") << QList<int>{0, 1, 2, 3};
    // The layout counts the emoji picture as one place, which the accessible text leaves out. So
    // "a" and "b" stand at 0 and 1 in both, while "c" and "d", at 2 and 3 in the plain text, stand
    // at 3 and 4 in the found text.
    QTest::newRow("an emoji shifts the found text")
        << QStringLiteral("emoji") << false << QStringLiteral("abcd") << QList<int>{0, 1, 3, 4};
    QTest::newRow("right to left history")
        << QStringLiteral("emoji") << true << QStringLiteral("abcd") << QList<int>{0, 1, 3, 4};
    // The control takes a place in both texts, written as the object replacement character, so the
    // offsets run in step and "c" is at 3 in each.
    QTest::newRow("a control stands in both texts")
        << QStringLiteral("control") << false << QStringLiteral("ab\uFFFCcd") << QList<int>{0, 1, 2, 3, 4};
}

void tst_Accessibility::characterRectsFollowTheLayout()
{
    QFETCH(QString, between);
    QFETCH(bool, mirrored);
    QFETCH(QString, plain);
    QFETCH(QList<int>, found);

    // Before the view, which calls it as the entry goes.
    lumtest::TestControl control(QSizeF(30, 20));
    RecordingView view;
    if (mirrored)
        view.setLayoutDirection(Qt::RightToLeft);
    // A first entry pushes the tested one down, so that an interface which forgot to add the
    // entry's top would give wrong rectangles. It also serves at the end as a place outside the
    // entry.
    addMessage(view, alice(), QStringLiteral("Above"));
    LumBubbleInfo info = alice();
    view.beginMessage(&info);
    view.insertTextBlock(QStringLiteral("ab"), false);
    if (between == QLatin1String("emoji"))
        view.insertEmojiBlock(emojiPath);
    else if (between == QLatin1String("control"))
        view.insertControlBlock(&control);
    view.insertTextBlock(QStringLiteral("cd"), false);
    view.endMessage(QString(), true);
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);
    const quint64 id = widget->entryIdAt(1);

    QAccessibleTextInterface* text = listOf(view)->child(1)->textInterface();
    QCOMPARE(text->text(0, text->characterCount()), plain);
    QCOMPARE(text->characterCount(), found.size());
    for (int i = 0; i < found.size(); ++i) {
        // The range of one character in found-text offsets. For "c" behind an emoji, `i` is 2 and
        // the range is 3 to 4.
        const QRect expected = layoutRect(*widget, id, found[i], found[i] + 1);
        QCOMPARE(text->characterRect(i), expected);
        // The layout gives text its rectangles (a control, none).
        if (plain.at(i).isLetter()) {
            QVERIFY(!expected.isEmpty());
            // The way back: the middle of a character's rectangle must lead to the same offset,
            // also in the mirrored history.
            QCOMPARE(text->offsetAtPoint(expected.center()), i);
        }
    }
    // The count itself is already past the last character, and like -1 it gives an empty
    // rectangle.
    QCOMPARE(text->characterRect(found.size()), QRect());
    QCOMPARE(text->characterRect(-1), QRect());
    const QRect band = widget->entryRect(widget->entryIdAt(0));
    // A point in another entry belongs to no character of this one, so the answer is -1 and not
    // the nearest offset.
    QCOMPARE(text->offsetAtPoint(widget->mapToGlobal(band.center())), -1);
}

void tst_Accessibility::linesFollowTheLayout()
{
    RecordingView view;
    addMessage(view, alice(),
               QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen fourteen"));
    QVERIFY(showView(view, NarrowViewSize));
    LumBubbleHistoryWidget* widget = historyOf(view);
    QAccessibleTextInterface* text = listOf(view)->child(0)->textInterface();
    const int count = text->characterCount();

    QString joined;
    int lines = 0;
    int offset = 0;
    // Walks the text line by line, each step starting where the last line ended. The check that
    // `end` is past `start` also keeps the loop from standing still on an empty line.
    while (offset < count) {
        int start = -1;
        int end = -1;
        const QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, offset);
        QVERIFY(end > start);
        QCOMPARE(line, text->text(start, end));
        // Every character of the line stands on the layout's line of its first.
        const int top = text->characterRect(start).top();
        for (int i = start; i < end; ++i)
            QCOMPARE(text->characterRect(i).top(), top);
        // A character that starts the next line must stand lower. Together with the equal tops
        // above, this proves that the reported line ends where the layout breaks and not earlier.
        if (end < count)
            QVERIFY(text->characterRect(end).top() > top);
        // The first line has none before it. For the others, the line before must end exactly
        // where this one starts.
        if (lines > 0) {
            int before = -1;
            int beforeEnd = -1;
            text->textBeforeOffset(offset, QAccessible::LineBoundary, &before, &beforeEnd);
            QCOMPARE(beforeEnd, start);
        }
        int after = -1;
        int afterEnd = -1;
        text->textAfterOffset(offset, QAccessible::LineBoundary, &after, &afterEnd);
        // Behind the last line there is nothing, which is reported as a start of -1.
        QCOMPARE(after, end < count ? end : -1);
        joined += line;
        offset = end;
        ++lines;
    }
    // The lines put together give the whole text, so none leaves a gap or overlaps its neighbour,
    // and the spaces at the breaks belong to one of them.
    QCOMPARE(joined, widget->entryText(widget->entryIdAt(0)));
    QVERIFY2(lines > 1, "the message should wrap at the narrow width");
}

// In "Hello world" the words take 0 to 5 and 6 to 11, with exclusive ends. Offset 8 is the "r", so
// the word found starts before the offset asked for.
void tst_Accessibility::wordsByOffset_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("start");

    QTest::newRow("first word") << 0 << QStringLiteral("Hello") << 0;
    QTest::newRow("inside the second") << 8 << QStringLiteral("world") << 6;
}

void tst_Accessibility::wordsByOffset()
{
    QFETCH(int, offset);
    QFETCH(QString, word);
    QFETCH(int, start);

    RecordingView view;
    addMessage(view, alice(), QStringLiteral("Hello world"));
    QVERIFY(showView(view));
    QAccessibleTextInterface* text = listOf(view)->child(0)->textInterface();
    int from = -1;
    int to = -1;
    QCOMPARE(text->textAtOffset(offset, QAccessible::WordBoundary, &from, &to), word);
    QCOMPARE(from, start);
    QCOMPARE(to, start + word.size());
    // The same offset with a character boundary gives the single character there, "H" for 0 and
    // "r" for 8.
    QCOMPARE(text->textAtOffset(offset, QAccessible::CharBoundary, &from, &to),
             QStringLiteral("Hello world").mid(offset, 1));
}

void tst_Accessibility::linkPressIsAClick_data()
{
    QTest::addColumn<bool>("systemInfo");

    QTest::newRow("message link") << false;
    QTest::newRow("system information link") << true;
}

void tst_Accessibility::linkPressIsAClick()
{
    QFETCH(bool, systemInfo);

    RecordingView view;
    if (systemInfo) {
        view.beginSystemInfo(SeverityLevel::Info);
        view.insertTextBlock(QStringLiteral("Missed call. "), true);
        view.insertLinkBlock(QStringLiteral("Call back"), QStringLiteral("callback:7"), true);
        view.endSystemInfo(true);
    } else {
        LumBubbleInfo info = alice();
        // Takes the avatar out of the children, so that the link is child 0 here as it is in
        // system information.
        info.hideAvatar = true;
        view.beginMessage(&info);
        view.insertTextBlock(QStringLiteral("see "), false);
        view.insertLinkBlock(QStringLiteral("https://example.org/a"), QString(), false);
        view.endMessage(QString(), true);
    }
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);

    QAccessibleInterface* link = listOf(view)->child(0)->child(0);
    QVERIFY(link);
    QCOMPARE(link->role(), QAccessible::Link);
    QAccessibleActionInterface* action = link->actionInterface();
    QVERIFY(action);
    QCOMPARE(action->actionNames(), QStringList(QAccessibleActionInterface::pressAction()));

    // A click on the link with the mouse, then a press through the interface.
    const QRect shown = link->rect();
    QVERIFY(!shown.isEmpty());
    // The offsets come from the texts: "Missed call. " has 13 characters and "Call back" 9, so 13
    // to 22; "see " has 4 and the address 21, so 4 to 25.
    QCOMPARE(shown, layoutRect(*widget, widget->entryIdAt(0), systemInfo ? 13 : 4, systemInfo ? 22 : 25));
    const QPoint at = widget->mapFromGlobal(shown.center());
    // A click is a press and a release at the same point. On release no button is held any more,
    // so the last argument is NoButton while the one before still names the left button.
    lumtest::sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    lumtest::sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(view.clicks.size(), 1);
    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(view.clicks.size(), 2);
    // Value and flag of the press must equal those of the mouse click, so the host cannot tell the
    // two apart. The flag alone is then held against the row, as two equal but wrong records would
    // pass this line.
    QCOMPARE(view.clicks[1], view.clicks[0]);
    QCOMPARE(view.clicks[1].second, systemInfo);
    // Other actions do nothing.
    action->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(view.clicks.size(), 2);
}

void tst_Accessibility::avatarPressIsAClick()
{
    RecordingView view;
    addMessage(view, alice(), QStringLiteral("Hello"));
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);
    // Watches the signal at the widget, so the mouse click and the press are counted at the same
    // place.
    QSignalSpy clicked(widget, &LumBubbleHistoryWidget::onAvatarMouseClicked);

    QAccessibleInterface* avatar = listOf(view)->child(0)->child(0);
    QCOMPARE(avatar->role(), QAccessible::Button);
    const QPoint at = widget->mapFromGlobal(avatar->rect().center());
    lumtest::sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    lumtest::sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(clicked.size(), 1);
    avatar->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.size(), 2);
    // The whole argument lists are compared, and the next line then ties the first argument to the
    // sender's id, as two equal lists could both carry a wrong one.
    QCOMPARE(clicked[1], clicked[0]);
    QCOMPARE(clicked[1].at(0).value<uint64_t>(), uint64_t(AliceId));
}

void tst_Accessibility::userSelectionIsTheEntrySelection()
{
    RecordingView view;
    addMessage(view, alice(), QStringLiteral("first message"));
    view.insertEventMsg(QStringLiteral("an event"), true);
    addMessage(view, own(), QStringLiteral("second message"));
    QVERIFY(showView(view));
    QAccessibleInterface* list = listOf(view);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(list->child(i)->textInterface()->selectionCount(), 0);

    view.selectAll();
    int start = -1;
    int end = -1;
    // The two messages. Each must report its own whole text as one selection, with offsets that
    // start at 0 in each entry and not at the start of the history. The event between them is left
    // out of this check.
    for (int i : {0, 2}) {
        QAccessibleTextInterface* text = list->child(i)->textInterface();
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, text->characterCount());
    }
}

void tst_Accessibility::dragSelectionIsTheEntrySelection()
{
    RecordingView view;
    addMessage(view, alice(), QStringLiteral("select part of this text"));
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);
    QAccessibleTextInterface* text = listOf(view)->child(0)->textInterface();

    // A drag from the middle of "part" to the middle of "this".
    const QPoint from = widget->mapFromGlobal(text->characterRect(9).center());
    const QPoint to = widget->mapFromGlobal(text->characterRect(17).center());
    lumtest::dragWithLeftButton(widget, from, to);
    QVERIFY(widget->hasSelection());
    widget->copySelected();
    const QString copied = clipboardText();
    QVERIFY(!copied.isEmpty());
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end), copied);

    // A double click selects a word.
    const QPoint word = widget->mapFromGlobal(text->characterRect(1).center());
    // Replaces the dragged selection. Here the result is known beforehand: offset 1 lies in
    // "select", so the whole word is expected in the entry's selection and on the clipboard.
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, word);
    widget->copySelected();
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end), clipboardText());
    QCOMPARE(text->text(start, end), QStringLiteral("select"));
}

// The text is "first", a line break at 5, then "second xy" from 6 to 15. So 3 to 9 is "st", the
// break and "sec"; 11 to 4 must select the same as 4 to 11; and 10 to 99 ends at 15.
void tst_Accessibility::selectionFromTheClientSelectsInTheView_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    QTest::newRow("one character") << 0 << 1;
    QTest::newRow("a middle stretch") << 4 << 11;
    QTest::newRow("across the line break") << 3 << 9;
    QTest::newRow("to the end") << 6 << 15;
    QTest::newRow("all") << 0 << 15;
    QTest::newRow("backwards") << 11 << 4;
    QTest::newRow("past the end") << 10 << 99;
}

void tst_Accessibility::selectionFromTheClientSelectsInTheView()
{
    QFETCH(int, start);
    QFETCH(int, end);

    RecordingView view;
    addMessage(view, alice(), QStringLiteral("above"));
    // "first\nsecond xy": 15 characters.
    LumBubbleInfo info = alice();
    view.beginMessage(&info);
    view.insertTextBlock(QStringLiteral("first\nsecond xy"), false);
    view.endMessage(QString(), true);
    addMessage(view, alice(), QStringLiteral("below"));
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);
    QAccessibleTextInterface* text = listOf(view)->child(1)->textInterface();
    const QString shown = widget->entryText(widget->entryIdAt(1));
    QCOMPARE(text->characterCount(), 15);

    text->setSelection(0, start, end);
    // The expected range is put in order and cut at the end of the text: 11 and 4 become 4 and 11,
    // and 10 and 99 become 10 and 15.
    const int from = qMin(start, end);
    const int to = qMin(qMax(start, end), shown.size());
    QVERIFY(widget->hasSelection());
    int s = -1;
    int e = -1;
    text->selection(0, &s, &e);
    QCOMPARE(s, from);
    QCOMPARE(e, to);
    widget->copySelected();
    // The copy goes through the view's own selection, so this shows that the text is really
    // selected there and not merely remembered by the interface.
    QCOMPARE(clipboardText(), shown.mid(from, to - from));
    // The entries around hold nothing of it.
    QCOMPARE(listOf(view)->child(0)->textInterface()->selectionCount(), 0);
    QCOMPARE(listOf(view)->child(2)->textInterface()->selectionCount(), 0);
}

// Offsets count in reading order: 0 to 4 is the first word, 2 to 7 takes its last two letters, the
// space and two letters of the second word, and 8 to 9 is the last letter, which stands at the far
// left.
void tst_Accessibility::selectionFromTheClientInRightToLeftText_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    QTest::newRow("the first word") << 0 << 4;
    QTest::newRow("a middle stretch") << 2 << 7;
    QTest::newRow("the last character") << 8 << 9;
}

void tst_Accessibility::selectionFromTheClientInRightToLeftText()
{
    QFETCH(int, start);
    QFETCH(int, end);

    RecordingView view;
    // Hebrew: "shalom olam", 9 characters.
    addMessage(view, alice(), QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d"));
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);
    QAccessibleTextInterface* text = listOf(view)->child(0)->textInterface();
    const QString shown = widget->entryText(widget->entryIdAt(0));
    QCOMPARE(text->characterCount(), 9);
    // The first character stands at the right.
    QVERIFY(text->characterRect(0).left() > text->characterRect(1).left());

    // The text is drawn from right to left, so a larger offset lies at a smaller x. If the range
    // were turned into positions as for left-to-right text, it would come back mirrored, as other
    // offsets or as an empty range.
    text->setSelection(0, start, end);
    int s = -1;
    int e = -1;
    text->selection(0, &s, &e);
    QCOMPARE(s, start);
    QCOMPARE(e, end);
    widget->copySelected();
    QCOMPARE(clipboardText(), shown.mid(start, end - start));
}

void tst_Accessibility::removingTheSelectionClearsTheView()
{
    RecordingView view;
    addMessage(view, alice(), QStringLiteral("some text"));
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);
    QAccessibleTextInterface* text = listOf(view)->child(0)->textInterface();
    text->setSelection(0, 2, 6);
    QVERIFY(widget->hasSelection());
    text->removeSelection(0);
    QVERIFY(!widget->hasSelection());
    QCOMPARE(text->selectionCount(), 0);
    // With nothing selected, adding a selection works like setting one: 1 to 3 of "some text" is
    // "om".
    text->addSelection(1, 3);
    widget->copySelected();
    QCOMPARE(clipboardText(), QStringLiteral("om"));
    // An empty range is not kept as a selection of no length; it clears the one that "om" left
    // behind.
    text->setSelection(0, 4, 4);
    QVERIFY(!widget->hasSelection());
}

void tst_Accessibility::entriesOutsideTheViewportAreOffscreen()
{
    RecordingView view;
    for (int i = 0; i < 40; ++i)
        addMessage(view, alice(), QStringLiteral("Message %1").arg(i));
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);
    // Scrolled to the bottom, so that the first entry is out of view and the last is in it. The
    // calls of settle() after it let the widget move before its visible region is read.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    settle();

    QAccessibleInterface* list = listOf(view);
    // The region is in the widget's coordinates, like entryRect(), so the two can be intersected
    // without mapping.
    const QRect shown = widget->visibleRegion().boundingRect();
    QVERIFY(!shown.isEmpty());
    int visible = 0;
    for (int i = 0; i < list->childCount(); ++i) {
        // An entry that is partly visible counts as inside: touching the visible part is enough,
        // so the entry cut by the upper edge is not reported as offscreen.
        const bool inside = widget->entryRect(widget->entryIdAt(i)).intersects(shown);
        const QAccessible::State state = list->child(i)->state();
        QCOMPARE(bool(state.offscreen), !inside);
        QCOMPARE(bool(state.invisible), !inside);
        visible += inside ? 1 : 0;
    }
    // Keeps the loop from passing with every entry outside.
    QVERIFY(visible > 0);
    QVERIFY(list->child(0)->state().offscreen);
    QVERIFY(!list->child(list->childCount() - 1)->state().offscreen);

    view.hide();
    // The last entry was visible a moment ago and the scroll position did not change, so this
    // state has to come from the hidden view.
    QVERIFY(list->child(list->childCount() - 1)->state().invisible);
}

void tst_Accessibility::selectedEntriesAreSelected()
{
    RecordingView view;
    addMessage(view, alice(), QStringLiteral("one"));
    addMessage(view, alice(), QStringLiteral("two"));
    QVERIFY(showView(view));
    QAccessibleInterface* list = listOf(view);
    QVERIFY(!list->child(0)->state().selected);
    QVERIFY(list->child(0)->state().selectable);
    // Selects two characters of the second entry. A part of its text is enough for an entry to be
    // reported as selected, and the entry beside it must stay unselected.
    list->child(1)->textInterface()->setSelection(0, 0, 2);
    QVERIFY(!list->child(0)->state().selected);
    QVERIFY(list->child(1)->state().selected);
    view.selectAll();
    QVERIFY(list->child(0)->state().selected);
}

void tst_Accessibility::listingAnnouncesCreation()
{
    lumtest::TestControl control;
    RecordingView view;
    addMessage(view, alice(), QStringLiteral("before"));
    QVERIFY(showView(view));
    // Switched on after "before" was listed, so that entry sends no event and the log starts with
    // "after".
    AccessibilitySwitch on;
    QVERIFY(QAccessible::isActive());
    AccessibleEventLog log;

    addMessage(view, alice(), QStringLiteral("after"));
    // Inserted at the top, unlike the others, so its event must carry index 0 while entries
    // already stand in the list.
    view.insertEventMsg(QStringLiteral("Bob left"), false);
    view.insertHintMsg(QStringLiteral("Today"), true);
    view.beginSystemInfo(SeverityLevel::Error);
    view.insertTextBlock(QStringLiteral("Failed"), true);
    view.endSystemInfo(true);
    view.insertControlMsg(&control, alice(), QString(), true);

    const QList<AccessibleEventLog::Event> created = log.ofType(QAccessible::ObjectCreated);
    // One event each for the message, the event, the hint, the error and the control message, in
    // the order they were inserted.
    QCOMPARE(created.size(), 5);
    QCOMPARE(created[0].name, QStringLiteral("Alice: after"));
    // The index is that of the moment of the event: "after" stood second then, behind "before",
    // and moved to 2 when "Bob left" came in at the top.
    QCOMPARE(created[0].index, 1);
    QCOMPARE(created[1].name, QStringLiteral("Bob left"));
    QCOMPARE(created[1].index, 0);
    QCOMPARE(created[2].name, QStringLiteral("Today"));
    QCOMPARE(created[3].role, QAccessible::AlertMessage);
    // The final order is "Bob left", "before", "after", "Today", "Failed" and the control, which
    // puts the control at 5.
    QCOMPARE(created[4].index, 5);
    QAccessibleInterface* list = listOf(view);
    for (const AccessibleEventLog::Event& e : created)
        QCOMPARE(list->indexOfChild(QAccessible::accessibleInterface(e.id)) >= 0, true);
    // Ending the open message again lists nothing new.
    log.clear();
    view.endMessage(QString(), true);
    QCOMPARE(log.ofType(QAccessible::ObjectCreated).size(), 0);
}

void tst_Accessibility::removingAnnouncesDestruction()
{
    RecordingView view;
    for (int i = 0; i < 4; ++i)
        addMessage(view, alice(), QStringLiteral("Message %1").arg(i));
    QVERIFY(showView(view));
    AccessibilitySwitch on;
    AccessibleEventLog log;
    LumBubbleHistoryWidget* widget = historyOf(view);
    QAccessibleInterface* list = listOf(view);
    // Interfaces are made for the entries 0 and 2 and not for 1 and 3, which matters for the count
    // of events below.
    const QAccessible::Id first = QAccessible::uniqueId(list->child(0));
    const QAccessible::Id third = QAccessible::uniqueId(list->child(2));

    QVERIFY(widget->removeEntry(widget->entryIdAt(2)));
    QList<AccessibleEventLog::Event> destroyed = log.ofType(QAccessible::ObjectDestroyed);
    QCOMPARE(destroyed.size(), 1);
    QCOMPARE(destroyed[0].id, third);
    // The log reads the name as the event arrives. An empty one shows that the entry's text can no
    // longer be asked for at that time, while the id still tells the client which object goes.
    QCOMPARE(destroyed[0].name, QString());
    QVERIFY(!QAccessible::accessibleInterface(third));

    log.clear();
    view.clearMessages();
    destroyed = log.ofType(QAccessible::ObjectDestroyed);
    // Three entries go here but just one event is sent: the other two were not asked for, so a
    // client knows nothing of them that would have to be withdrawn.
    QCOMPARE(destroyed.size(), 1);
    QCOMPARE(destroyed[0].id, first);
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 0);
}

void tst_Accessibility::openMessageGrowingAnnouncesItsName()
{
    RecordingView view;
    QVERIFY(showView(view));
    AccessibilitySwitch on;
    AccessibleEventLog log;
    LumBubbleInfo info = alice();
    view.beginMessage(&info);
    view.insertTextBlock(QStringLiteral("Typing"), false);
    // The message is not listed before endMessage(), so its growing text is no change of a name
    // that anyone could have read.
    QCOMPARE(log.ofType(QAccessible::NameChanged).size(), 0);
    view.endMessage(QString(), true);
    log.clear();

    view.insertTextBlock(QStringLiteral(" more"), false);
    QList<AccessibleEventLog::Event> changed = log.ofType(QAccessible::NameChanged);
    // One event for each inserted block, carrying the whole new name and not just the added part.
    // The log is not cleared before the link goes in, so the next count is 2.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0].name, QStringLiteral("Alice: Typing more"));
    QCOMPARE(changed[0].index, 0);
    view.insertLinkBlock(QStringLiteral(" site"), QString(), false);
    changed = log.ofType(QAccessible::NameChanged);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed[1].name, QStringLiteral("Alice: Typing more site"));

    // The next message closes it: nothing grows.
    LumBubbleInfo next = alice();
    view.beginMessage(&next);
    log.clear();
    view.insertTextBlock(QStringLiteral("new"), false);
    QCOMPARE(log.ofType(QAccessible::NameChanged).size(), 0);
}

void tst_Accessibility::selectionChangesAreAnnounced()
{
    RecordingView view;
    addMessage(view, alice(), QStringLiteral("Hello world"));
    addMessage(view, alice(), QStringLiteral("Second"));
    QVERIFY(showView(view));
    AccessibilitySwitch on;
    QAccessibleInterface* list = listOf(view);
    QAccessibleTextInterface* text = list->child(0)->textInterface();
    // The result is not needed: the call makes the interface of the second entry before the log
    // starts, so that both entries can be told of changes.
    list->child(1);
    AccessibleEventLog log;

    text->setSelection(0, 6, 11);
    QList<AccessibleEventLog::Event> changed = log.ofType(QAccessible::TextSelectionChanged);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0].id, QAccessible::uniqueId(list->child(0)));
    QCOMPARE(changed[0].selectionStart, 6);
    QCOMPARE(changed[0].selectionEnd, 11);

    log.clear();
    view.selectAll();
    changed = log.ofType(QAccessible::TextSelectionChanged);
    // Both entries change: the first from 6 to 11 to its whole text, the second from nothing to
    // its whole text.
    QCOMPARE(changed.size(), 2);
    for (const AccessibleEventLog::Event& e : changed)
        QCOMPARE(e.selectionStart, 0);

    log.clear();
    // Asked of the first entry, but the selection belongs to the whole view, so the second entry
    // loses its part too and both are told.
    text->removeSelection(0);
    changed = log.ofType(QAccessible::TextSelectionChanged);
    QCOMPARE(changed.size(), 2);
    for (const AccessibleEventLog::Event& e : changed)
        QCOMPARE(e.selectionEnd, 0);

    // A double click on "world", then a drag within the second entry: each
    // entry is told when its part changes, and only then.
    LumBubbleHistoryWidget* widget = historyOf(view);
    log.clear();
    // Offset 8 is the "r" of "world", so the selection ends as 6 to 11. A double click may report
    // steps on the way, which is why the last event is checked and not the count.
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, widget->mapFromGlobal(text->characterRect(8).center()));
    changed = log.ofType(QAccessible::TextSelectionChanged);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().id, QAccessible::uniqueId(list->child(0)));
    QCOMPARE(changed.last().selectionStart, 6);
    QCOMPARE(changed.last().selectionEnd, 11);
    log.clear();
    QAccessibleTextInterface* second = list->child(1)->textInterface();
    lumtest::dragWithLeftButton(widget, widget->mapFromGlobal(second->characterRect(0).center()),
                                widget->mapFromGlobal(second->characterRect(2).center()));
    changed = log.ofType(QAccessible::TextSelectionChanged);
    QVERIFY(!changed.isEmpty());
    // The new drag takes the selection away from the first entry, and that entry has to hear of it
    // before the second reports its own part. An end of 0 is the empty selection.
    QCOMPARE(changed.first().id, QAccessible::uniqueId(list->child(0)));
    QCOMPARE(changed.first().selectionEnd, 0);
    QCOMPARE(changed.last().id, QAccessible::uniqueId(list->child(1)));
    int start = -1;
    int end = -1;
    second->selection(0, &start, &end);
    // How far the drag reaches depends on the fonts, so the last event is compared with what the
    // entry reports and not with fixed numbers.
    QVERIFY(start < end);
    QCOMPARE(changed.last().selectionStart, start);
    QCOMPARE(changed.last().selectionEnd, end);
    // Many mouse moves leave the selection as it was. Two neighbouring events that agree in entry,
    // start and end would mean that such a move was announced.
    for (int i = 1; i < changed.size(); ++i)
        QVERIFY(changed[i].selectionStart != changed[i - 1].selectionStart
                || changed[i].selectionEnd != changed[i - 1].selectionEnd || changed[i].id != changed[i - 1].id);
}

void tst_Accessibility::nothingIsMadeWhileInactive()
{
    // Qt makes the widget's own interface as it is shown; no entry gets one
    // while no assistive technology asks.
    RecordingView view;
    QVERIFY(showView(view));
    // The premise of the test: if the platform had accessibility active from outside, the entries
    // below would get interfaces and the count would say nothing.
    QVERIFY(!QAccessible::isActive());
    for (int i = 0; i < 10; ++i)
        addMessage(view, alice(), QStringLiteral("Message %1").arg(i));
    view.insertEventMsg(QStringLiteral("event"), true);
    view.selectAll();
    view.clearFirstMessage();
    view.insertTextBlock(QStringLiteral("more"), false);
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 0);

    // The same with one active makes one for each entry it announces.
    AccessibilitySwitch on;
    addMessage(view, alice(), QStringLiteral("announced"));
    // Of the entries present, just the one added with the switch on has an interface; those from
    // before stay without one.
    QCOMPARE(LumBubbleAccessibleHistory::entryInterfaceCount(), 1);
}

void tst_Accessibility::keyboardFocusIsAnnouncedAndFocused()
{
    RecordingView view;
    addMessage(view, alice(), QStringLiteral("older"));
    LumBubbleInfo info = alice();
    view.beginMessage(&info);
    view.insertTextBlock(QStringLiteral("read "), false);
    view.insertLinkBlock(QStringLiteral("this"), QString(), false);
    view.endMessage(QString(), true);
    view.setKeyboardNavigation(true);
    QVERIFY(showView(view));
    LumBubbleHistoryWidget* widget = historyOf(view);
    // A widget has the keyboard focus just while its window is the active one, so the window is
    // activated first. The check of hasFocus() then stops the test early, before the keys would go
    // nowhere.
    view.activateWindow();
    widget->setFocus(Qt::TabFocusReason);
    settle();
    QVERIFY(widget->hasFocus());
    // Switched on after the widget took the focus, so the log holds what the keys cause and
    // nothing of the change of window.
    AccessibilitySwitch on;
    AccessibleEventLog log;
    QAccessibleInterface* list = listOf(view);

    // The newest entry takes the focus at the first key; Up moves it to the
    // older one.
    QTest::keyClick(widget, Qt::Key_Up);
    QList<AccessibleEventLog::Event> focus = log.ofType(QAccessible::Focus);
    QVERIFY(!focus.isEmpty());
    // How many events the first key causes is left open; what counts is that the last one names
    // the older entry and that, by the loop below, no object besides the two entries was named.
    QCOMPARE(focus.last().id, QAccessible::uniqueId(list->child(0)));
    for (const AccessibleEventLog::Event& e : focus)
        QVERIFY(e.id == QAccessible::uniqueId(list->child(0)) || e.id == QAccessible::uniqueId(list->child(1)));
    QVERIFY(list->child(0)->state().focused);
    QVERIFY(!list->child(1)->state().focused);
    // The list answers with the entry that holds the focus, although for Qt the focus stays in the
    // one history widget.
    QCOMPARE(list->focusChild(), list->child(0));

    // Down, then the links of the entry: its avatar first, then its link.
    log.clear();
    QTest::keyClick(widget, Qt::Key_Down);
    QTest::keyClick(widget, Qt::Key_Right);
    QTest::keyClick(widget, Qt::Key_Right);
    focus = log.ofType(QAccessible::Focus);
    // One event for each key: the newer entry, its avatar, its link. An extra event would make a
    // screen reader speak twice.
    QCOMPARE(focus.size(), 3);
    QAccessibleInterface* entry = list->child(1);
    QCOMPARE(focus[0].id, QAccessible::uniqueId(entry));
    QCOMPARE(focus[1].role, QAccessible::Button);
    QCOMPARE(focus[1].id, QAccessible::uniqueId(entry->child(0)));
    QCOMPARE(focus[2].role, QAccessible::Link);
    QCOMPARE(focus[2].name, QStringLiteral("this"));
    QCOMPARE(focus[2].id, QAccessible::uniqueId(entry->child(1)));
    QVERIFY(entry->child(1)->state().focused);
    QVERIFY(!entry->child(0)->state().focused);
    // With a link focused the list names the link itself and not the entry around it.
    QCOMPARE(list->focusChild(), entry->child(1));
}

// Makes the application object and runs the slots. The class stands in a .cpp, so its moc output
// has to be included below, or its meta-object would be undefined when linking.
QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
