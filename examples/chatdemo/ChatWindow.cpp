/*
 * Builds the demo's main window around one history view and connects it to a sample conversation.
 * User input, view signals and timers arrive in slots here; those that change messages go through
 * the conversation, which writes into the view, while search, scrolling and text scale go to the
 * view directly. The status bar reports the outcome of most actions. Construction has a fixed
 * order: actions before the header that shows them, the header before its spin box is coloured,
 * and the conversation last. On destruction the view has to go before the conversation.
 */
#include "ChatWindow.h"

#include "CardWidget.h"
#include "ChatView.h"
#include "DemoAssets.h"
#include "LumHostStyle.h"
#include "SampleConversation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int GroupAvatarSide = 40;
constexpr int MinimumTextScale = 50;
constexpr int MaximumTextScale = 200;
constexpr int TextScaleStep = 10;
// The view and the spin box both start from this value, so the number shown agrees with the scale
// in use.
constexpr int NominalTextScale = 100;
// Avatar files are checked for a change once a second, not at every paint.
constexpr int AvatarRecheckMs = 1000;
constexpr int ReplyDelayMs = 1200;
// Someone in the group writes now and then.
constexpr int ChatterIntervalMs = 25000;
constexpr int StatusTimeoutMs = 6000;
// Passes of the event loop that let the history fit its height, the scroll
// range follow and the embedded cards reach their places.
constexpr int SettlePasses = 4;

// The # selectors match the object names set in makeHeader(), makeFindBar() and makeComposer();
// renaming a widget there silently drops its rules in both sheets. The spin box gets only a font
// size here, as paintSpinBox() supplies its colours.
const char* const WindowStyle = R"(
QMainWindow { background: #f4f5f7; }
#header { background: #ffffff; border-bottom: 1px solid #e3e6eb; }
#title { color: #1f2329; font-size: 16px; font-weight: 600; }
#subtitle { color: #8a9099; font-size: 12px; }
#header QToolButton { color: #2f6fed; background: transparent; border: 1px solid #d5dcea;
                      border-radius: 14px; padding: 5px 12px; font-size: 12px; }
#header QToolButton:hover { background: #eef3ff; }
#header QToolButton:disabled { color: #a0a6b0; border-color: #e3e6eb; }
#header QLabel#scaleLabel { color: #5c6370; font-size: 12px; }
#header QSpinBox { font-size: 12px; }
#composer { background: #ffffff; border-top: 1px solid #e3e6eb; }
#findBar { background: #ffffff; border-bottom: 1px solid #e3e6eb; }
#findBar QLineEdit { border: 1px solid #d5d9e0; border-radius: 14px; padding: 5px 12px; font-size: 13px;
                     background: #f7f8fa; color: #1f2329; }
#findBar QLabel { color: #5c6370; font-size: 12px; }
#findBar QToolButton { color: #2f6fed; background: transparent; border: 1px solid #d5dcea;
                       border-radius: 12px; padding: 3px 10px; font-size: 12px; }
#composer QLineEdit#messageInput { border: 1px solid #d5d9e0; border-radius: 18px; padding: 8px 16px; font-size: 14px;
                      background: #f7f8fa; color: #1f2329; }
#composer QLineEdit#messageInput:focus { border-color: #2f6fed; background: #ffffff; }
#composer QPushButton { background: #2f6fed; color: #ffffff; border: none; border-radius: 18px;
                        padding: 9px 22px; font-size: 14px; font-weight: 600; }
#composer QPushButton:hover { background: #2a63d6; }
#composer QPushButton:disabled { background: #a9c1f5; }
#composer QPushButton#jumpButton { background: #eef3ff; color: #2f6fed; border: 1px solid #d5dcea; padding: 8px 14px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }
QScrollBar::handle:vertical { background: #c7ccd4; border-radius: 4px; min-height: 32px; }
QScrollBar::handle:vertical:hover { background: #a9b0ba; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QStatusBar { background: #ffffff; color: #5c6370; border-top: 1px solid #e3e6eb; font-size: 12px; }
QStatusBar QLabel { color: #2f6fed; font-size: 12px; padding-right: 8px; }
)";

// The same window in the colours of the built-in dark theme.
const char* const DarkWindowStyle = R"(
QMainWindow { background: #17191d; }
#header { background: #1f2227; border-bottom: 1px solid #2c3036; }
#title { color: #e6e8eb; font-size: 16px; font-weight: 600; }
#subtitle { color: #a3aab5; font-size: 12px; }
#header QToolButton { color: #8ab4f8; background: transparent; border: 1px solid #3a4150;
                      border-radius: 14px; padding: 5px 12px; font-size: 12px; }
#header QToolButton:hover { background: #262c38; }
#header QToolButton:disabled { color: #6b7280; border-color: #2c3036; }
#header QLabel#scaleLabel { color: #a3aab5; font-size: 12px; }
#header QSpinBox { font-size: 12px; }
#composer { background: #1f2227; border-top: 1px solid #2c3036; }
#findBar { background: #1f2227; border-bottom: 1px solid #2c3036; }
#findBar QLineEdit { border: 1px solid #3a3f47; border-radius: 14px; padding: 5px 12px; font-size: 13px;
                     background: #25282e; color: #e6e8eb; }
#findBar QLabel { color: #a3aab5; font-size: 12px; }
#findBar QToolButton { color: #8ab4f8; background: transparent; border: 1px solid #3a4150;
                       border-radius: 12px; padding: 3px 10px; font-size: 12px; }
#composer QLineEdit#messageInput { border: 1px solid #3a3f47; border-radius: 18px; padding: 8px 16px; font-size: 14px;
                      background: #25282e; color: #e6e8eb; }
#composer QLineEdit#messageInput:focus { border-color: #4c8dff; background: #2a2e35; }
#composer QPushButton { background: #285bd0; color: #ffffff; border: none; border-radius: 18px;
                        padding: 9px 22px; font-size: 14px; font-weight: 600; }
#composer QPushButton:hover { background: #2f6ae6; }
#composer QPushButton:disabled { background: #2c3a5c; color: #8f9bb3; }
#composer QPushButton#jumpButton { background: #1f2a40; color: #9ab8ff; border: 1px solid #34425e; padding: 8px 14px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }
QScrollBar::handle:vertical { background: #454b55; border-radius: 4px; min-height: 32px; }
QScrollBar::handle:vertical:hover { background: #5a616c; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QStatusBar { background: #1f2227; color: #a3aab5; border-top: 1px solid #2c3036; font-size: 12px; }
QStatusBar QLabel { color: #8ab4f8; font-size: 12px; padding-right: 8px; }
QMenu { background: #25282e; color: #e6e8eb; border: 1px solid #3a3f47; }
QMenu::item:selected { background: #2f3a52; }
QToolTip { background: #25282e; color: #e6e8eb; border: 1px solid #3a3f47; }
)";

// The local time as hours and minutes, for example 09:05, passed along with messages that are
// sent, received or edited.
QString now()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

} // namespace

// The view is created without a parent and gets one when it joins the central layout. It must
// exist before the make functions run, because makeComposer() connects a button to it.
ChatWindow::ChatWindow(const DemoAssets& assets, bool dark, const QString& themeFile, QWidget* parent)
    : QMainWindow(parent)
    , assets(assets)
    , themeFile(themeFile)
    , view(new ChatView(nullptr, NominalTextScale))
{
    // Whenever the host kit's theme changes, every history takes it.
    connect(lumhost::themeNotifier(), &lumhost::ThemeNotifier::themeChanged, this,
            [] { LumBubbleBrowserView::reloadStyle(); });
    // Pictures are decoded off the GUI thread; the window stays responsive
    // while a large one is read.
    view->setBackgroundImageDecoding(true);
    setWindowTitle(tr("Release crew \u2014 lumbubble chat demo"));
    // Resizing the window shows the visible messages at once; the rest are
    // laid out while idle.
    view->setIncrementalRelayout(true);
    // New messages are followed at the end and never move what the reader is
    // looking at elsewhere.
    view->setScrollAnchoring(true);
    // Tab reaches the messages; the arrows, Tab and Enter walk their links.
    view->setKeyboardNavigation(true);
    LumBubbleBrowserView::setAvatarRecheckInterval(AvatarRecheckMs);
    // Set before the conversation is built, since a card reads the shared look in its constructor
    // and does not follow later changes by itself.
    CardWidget::setDarkLook(dark);
    setStyleSheet(QString::fromUtf8(dark ? DarkWindowStyle : WindowStyle));

    darkAction = new QAction(tr("Dark theme"), this);
    darkAction->setCheckable(true);
    // Checked before toggled is connected, so that starting in the dark theme does not run
    // switchTheme() on a window that is still half built.
    darkAction->setChecked(dark);
    darkAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    // Adding the action to the window itself lets its shortcut work while no menu is open.
    addAction(darkAction);
    connect(darkAction, &QAction::toggled, this, &ChatWindow::switchTheme);

    loadEarlierAction = new QAction(tr("Load earlier"), this);
    loadEarlierAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    loadEarlierAction->setToolTip(tr("Show older messages above (Ctrl+L)"));
    addAction(loadEarlierAction);
    connect(loadEarlierAction, &QAction::triggered, this, &ChatWindow::loadEarlier);

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Needs both actions from above, and creates the text scale spin box that paintSpinBox() uses
    // below.
    column->addWidget(makeHeader());
    column->addWidget(makeFindBar());
    column->addWidget(view, 1);
    column->addWidget(makeComposer());
    setCentralWidget(central);
    // In light mode the spin box already has the application's palette, so only the dark start
    // needs this.
    if (dark)
        paintSpinBox(dark);

    hoverLabel = new QLabel;
    statusBar()->addPermanentWidget(hoverLabel);
    statusBar()->setSizeGripEnabled(false);

    connect(view, &ChatView::linkHovered, this, &ChatWindow::showHover);
    connect(view, &ChatView::linkClicked, this, &ChatWindow::showClick);
    connect(view, &LumBubbleBrowserView::onAvatarMouseClicked, this,
            [this](uint64_t userId) { showAvatarClick(userId); });
    connect(view, &LumBubbleBrowserView::contextMenuAboutToShow, this, &ChatWindow::fillContextMenu);
    // Scrolling up to the start brings the older messages.
    connect(view, &LumBubbleBrowserView::reachedTop, this, &ChatWindow::loadEarlier);
    // This connection alone decides when the jump button shows after its hidden start in
    // makeComposer().
    connect(view, &LumBubbleBrowserView::atBottomChanged, this,
            [this](bool atBottom) { jumpButton->setVisible(!atBottom); });

    auto* chatterTimer = new QTimer(this);
    chatterTimer->setInterval(ChatterIntervalMs);
    connect(chatterTimer, &QTimer::timeout, this, &ChatWindow::chatter);
    chatterTimer->start();

    // Slots connected above use the conversation without a null check, so it has to be in place
    // before the event loop next runs. The callback lets it report activities in the status bar.
    conversation = std::make_unique<SampleConversation>(view, assets,
                                                        [this](const QString& text) { showActivity(text); });
    conversation->buildToday();
    statusBar()->showMessage(tr("Hover over links and avatars; click them to see what the host receives."));
}

// Members are destroyed after this body but before the base class deletes the child widgets. Left
// to that order, the conversation would go first, hence the explicit delete; a deleted child also
// leaves its parent's list, so it is not deleted twice.
ChatWindow::~ChatWindow()
{
    // The history's entries use the cards the conversation owns: the view
    // goes first.
    delete view;
}

// Returns the header without a parent; the caller's layout gives it one. Sets textScale on the
// way.
QWidget* ChatWindow::makeHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    header->setAttribute(Qt::WA_StyledBackground);
    // The theme switch lives in the header's menu, so the window looks as it
    // always did.
    header->setContextMenuPolicy(Qt::ActionsContextMenu);
    header->addAction(darkAction);
    header->addAction(loadEarlierAction);
    header->setToolTip(tr("Right-click for the light or dark theme (Ctrl+Shift+D)"));

    auto* avatar = new QLabel;
    avatar->setPixmap(assets.groupAvatar(GroupAvatarSide));
    avatar->setFixedSize(GroupAvatarSide, GroupAvatarSide);

    auto* title = new QLabel(tr("Release crew"));
    title->setObjectName(QStringLiteral("title"));
    auto* subtitle = new QLabel(tr("Mara, Jonas, Li, Rafael and you"));
    subtitle->setObjectName(QStringLiteral("subtitle"));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(title);
    titles->addWidget(subtitle);

    auto* earlier = new QToolButton;
    // The button takes its text, tooltip and enabled state from the action, so disabling the
    // action in loadEarlier() greys the button too.
    earlier->setDefaultAction(loadEarlierAction);
    earlier->setCursor(Qt::PointingHandCursor);

    auto* scaleLabel = new QLabel(tr("Text"));
    scaleLabel->setObjectName(QStringLiteral("scaleLabel"));
    textScale = new QSpinBox;
    textScale->setObjectName(QStringLiteral("textScale"));
    // The range has to come before the value: a new spin box ends at 99 and would cut the starting
    // 100 down to that.
    textScale->setRange(MinimumTextScale, MaximumTextScale);
    textScale->setSingleStep(TextScaleStep);
    textScale->setValue(NominalTextScale);
    textScale->setSuffix(QStringLiteral(" %"));
    textScale->setToolTip(tr("Text size of new messages"));
    scaleLabel->setBuddy(textScale);
    // Connected after the starting value is set, so that building the header neither rescales the
    // view nor posts a status message.
    connect(textScale, QOverload<int>::of(&QSpinBox::valueChanged), this, &ChatWindow::changeTextScale);

    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    row->addWidget(avatar);
    row->addLayout(titles, 1);
    row->addWidget(earlier);
    row->addSpacing(6);
    row->addWidget(scaleLabel);
    row->addWidget(textScale);
    return header;
}

// Builds the hidden find bar and the window's Find action. Typing, Enter and the two buttons each
// move the view's search and then refresh the count label, so the label follows the current match.
QWidget* ChatWindow::makeFindBar()
{
    findBar = new QWidget;
    findBar->setObjectName(QStringLiteral("findBar"));
    findBar->setAttribute(Qt::WA_StyledBackground);
    findBar->setVisible(false);

    findInput = new QLineEdit;
    findInput->setPlaceholderText(tr("Find in the conversation"));
    findInput->setClearButtonEnabled(true);
    findCount = new QLabel;
    auto* older = new QToolButton;
    older->setText(tr("\u2191 Older"));
    older->setToolTip(tr("The match before (Enter)"));
    auto* newer = new QToolButton;
    newer->setText(tr("\u2193 Newer"));
    newer->setToolTip(tr("The match after (Shift+Enter)"));
    auto* close = new QToolButton;
    close->setText(tr("Done"));
    close->setToolTip(tr("Close the find bar (Escape)"));

    // Searches anew at every change of the text, including the one made by find().
    connect(findInput, &QLineEdit::textChanged, this, [this](const QString& text) {
        view->findText(text);
        showFindCount();
    });
    // Enter walks back through the conversation, Shift+Enter forward.
    connect(findInput, &QLineEdit::returnPressed, this, [this] {
        // returnPressed carries no modifiers, so the state of Shift is read from the application.
        if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
            view->findNext();
        else
            view->findPrevious();
        showFindCount();
    });
    connect(older, &QToolButton::clicked, this, [this] {
        view->findPrevious();
        showFindCount();
    });
    connect(newer, &QToolButton::clicked, this, [this] {
        view->findNext();
        showFindCount();
    });
    connect(close, &QToolButton::clicked, this, &ChatWindow::closeFind);
    auto* escape = new QAction(findBar);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape closes the bar only while the focus is inside it; elsewhere in the window the key
    // keeps its usual meaning.
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    findBar->addAction(escape);
    connect(escape, &QAction::triggered, this, &ChatWindow::closeFind);

    auto* findAction = new QAction(tr("Find"), this);
    findAction->setShortcut(QKeySequence::Find);
    // The action belongs to the window and not to the bar, because it has to work while the bar is
    // hidden.
    addAction(findAction);
    connect(findAction, &QAction::triggered, this, [this] {
        findBar->setVisible(true);
        findInput->setFocus();
        // The last search text stays in the field when the bar closes; with it selected, typing
        // replaces it at once.
        findInput->selectAll();
    });

    auto* row = new QHBoxLayout(findBar);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(8);
    row->addWidget(findInput, 1);
    row->addWidget(findCount);
    row->addWidget(older);
    row->addWidget(newer);
    row->addWidget(close);
    return findBar;
}

// Opens the bar and searches from code. Setting the text starts the search through textChanged,
// the same path as typing; a text equal to the one already there emits no such signal.
void ChatWindow::find(const QString& text)
{
    findBar->setVisible(true);
    findInput->setText(text);
    // Lets pending layout and paint events run, so the bar and the matches can be on screen when
    // the call returns.
    QApplication::processEvents();
}

void ChatWindow::showFindCount()
{
    const int count = view->findMatchCount();
    // Tested before the count, so that an empty field shows a blank label and not "No matches".
    if (findInput->text().isEmpty())
        findCount->clear();
    else if (count == 0)
        findCount->setText(tr("No matches"));
    else
        findCount->setText(tr("%1 of %2").arg(view->currentFindIndex() + 1).arg(count));
}

// Drops the matches but keeps the search text, then hands the focus to the message field so that
// the user can go on writing.
void ChatWindow::closeFind()
{
    view->clearFind();
    findBar->setVisible(false);
    input->setFocus();
}

// Builds the row with the jump button, the message field and the send button. Enter and the button
// both lead to send().
QWidget* ChatWindow::makeComposer()
{
    auto* composer = new QWidget;
    composer->setObjectName(QStringLiteral("composer"));
    composer->setAttribute(Qt::WA_StyledBackground);

    input = new QLineEdit;
    input->setObjectName(QStringLiteral("messageInput"));
    input->setPlaceholderText(tr("Write a message\u2026  (try :)  <3  (y)  or a web address)"));
    sendButton = new QPushButton(tr("Send"));
    sendButton->setObjectName(QStringLiteral("sendButton"));
    sendButton->setCursor(Qt::PointingHandCursor);
    // The field starts empty, and textChanged reports only later changes, so the first state is
    // set by hand.
    sendButton->setEnabled(false);
    connect(input, &QLineEdit::textChanged, this,
            [this](const QString& text) { sendButton->setEnabled(!text.trimmed().isEmpty()); });
    connect(input, &QLineEdit::returnPressed, this, &ChatWindow::send);
    connect(sendButton, &QPushButton::clicked, this, &ChatWindow::send);

    // Shown while the reader is away from the newest messages.
    jumpButton = new QPushButton(tr("\u2193 Newest"));
    jumpButton->setObjectName(QStringLiteral("jumpButton"));
    jumpButton->setCursor(Qt::PointingHandCursor);
    jumpButton->setToolTip(tr("Jump to the newest message"));
    jumpButton->setVisible(false);
    connect(jumpButton, &QPushButton::clicked, view, &LumBubbleBrowserView::scrollToBottom);

    auto* row = new QHBoxLayout(composer);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    row->addWidget(jumpButton);
    row->addWidget(input, 1);
    row->addWidget(sendButton);
    return composer;
}

// Brings a freshly filled history to rest at its end. Handling events can change the content
// height and so move the end, which is why every pass scrolls again after them; the last
// processEvents() handles what the final scroll left pending.
void ChatWindow::settleAtBottom()
{
    for (int i = 0; i < SettlePasses; ++i) {
        QApplication::processEvents();
        view->scrollToBottom();
    }
    QApplication::processEvents();
}

void ChatWindow::showKeyboardFocus()
{
    // As a user gets there: Tab into the history (onto the newest message),
    // Up to your own message before it and Right onto its link.
    QApplication::setActiveWindow(this);
    QWidget* history = view->widget();
    history->setFocus(Qt::TabFocusReason);
    // The keys go straight to the history widget, so they arrive wherever the system's focus is.
    // sendEvent() returns after the handler has run, which keeps Up ahead of Right and lets the
    // events live on the stack.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Right}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(history, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(history, &release);
    }
    QApplication::processEvents();
}

void ChatWindow::send()
{
    const QString text = input->text().trimmed();
    // Enter gets here even while the send button is disabled, so blank text has to be refused here
    // as well.
    if (text.isEmpty())
        return;
    // Clearing the field also disables the send button, through textChanged.
    input->clear();
    conversation->sendOwnMessage(text, now());
    // Your own message always brings the newest messages into view.
    view->scrollToBottom();
    // Each message starts its own timer, so three quick messages ask for three replies. With the
    // window as context, a pending reply is dropped when the window is destroyed.
    QTimer::singleShot(ReplyDelayMs, this, &ChatWindow::reply);
}

void ChatWindow::reply()
{
    // The view follows the conversation when the reader is at its end, and
    // stays where it is otherwise (scroll anchoring).
    conversation->receiveReply(now());
}

// Runs from the action, its header button and the view's reachedTop signal.
void ChatWindow::loadEarlier()
{
    // Disabling the action does not stop reachedTop, so scrolling to the start still comes here
    // when nothing older is left.
    if (!conversation->hasEarlier())
        return;
    // The messages the reader is looking at stay in place while older ones
    // appear above them (scroll anchoring).
    conversation->prependEarlier();
    // Asked again after the prepend, which may have used up the last older messages.
    loadEarlierAction->setEnabled(conversation->hasEarlier());
    statusBar()->showMessage(conversation->hasEarlier() ? tr("Loaded older messages")
                                                        : tr("This is the start of the conversation"),
                             StatusTimeoutMs);
}

// Changes the whole window's look in steps: the host kit's theme, the cards, the window's sheet
// and finally the spin box. Reached through the checkable action, so it runs once per change of
// its state.
void ChatWindow::switchTheme(bool dark)
{
    {
        // One notification for the whole change: the built-in theme, then
        // the window's theme file over it.
        const QSignalBlocker quiet(lumhost::themeNotifier());
        lumhost::loadBuiltinTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QString error;
        // An empty path means there is no theme file, and the built-in theme stands alone.
        if (!themeFile.isEmpty() && !lumhost::loadStyleTheme(themeFile, &error))
            statusBar()->showMessage(error, StatusTimeoutMs);
    }
    // Has to come after the block, where the blocker has ended; inside it the signal would be
    // swallowed and the histories would keep their old style.
    lumhost::notifyThemeChanged();
    // The flag comes first because updateLook() reads it.
    CardWidget::setDarkLook(dark);
    // The search covers all levels below the window, so it reaches cards that are children of the
    // history. Cards made later read the flag themselves.
    for (CardWidget* card : findChildren<CardWidget*>())
        card->updateLook();
    setStyleSheet(QString::fromUtf8(dark ? DarkWindowStyle : WindowStyle));
    // Once the new sheet has polished the window again.
    QTimer::singleShot(0, this, [this, dark] { paintSpinBox(dark); });
    statusBar()->showMessage(dark ? tr("Dark theme") : tr("Light theme"), StatusTimeoutMs);
}

// Starts from the application's palette for spin boxes and replaces six colours for the dark
// theme. For the light theme the untouched palette is set, which undoes an earlier dark one.
void ChatWindow::paintSpinBox(bool dark)
{
    // Styled by the sheet, a spin box loses its arrows: its colours come
    // from its palette instead.
    QPalette palette = QApplication::palette(textScale);
    if (dark) {
        palette.setColor(QPalette::Base, QColor(QStringLiteral("#25282e")));
        palette.setColor(QPalette::Text, QColor(QStringLiteral("#e6e8eb")));
        palette.setColor(QPalette::Button, QColor(QStringLiteral("#2a2e35")));
        palette.setColor(QPalette::ButtonText, QColor(QStringLiteral("#e6e8eb")));
        palette.setColor(QPalette::Window, QColor(QStringLiteral("#1f2227")));
        palette.setColor(QPalette::WindowText, QColor(QStringLiteral("#e6e8eb")));
    }
    textScale->setPalette(palette);
    // Its line edit took a palette of its own from an earlier sheet.
    for (QWidget* part : textScale->findChildren<QWidget*>())
        part->setPalette(palette);
}

// Called by the spin box, which keeps percent between 50 and 200.
void ChatWindow::changeTextScale(int percent)
{
    view->updateTextScale(percent);
    statusBar()->showMessage(tr("New messages use %1 % text").arg(percent), StatusTimeoutMs);
}

void ChatWindow::showHover(const QString& value, bool isSystemInfo)
{
    // An empty value means the pointer has left the link.
    if (value.isEmpty())
        hoverLabel->clear();
    else if (isSystemInfo)
        hoverLabel->setText(tr("Action: %1").arg(value));
    else
        hoverLabel->setText(value);
}

void ChatWindow::showClick(const QString& value, bool isSystemInfo)
{
    // For a system entry the value is an action key for the conversation to run, and the text it
    // returns is shown; a message link is only reported, not opened.
    if (isSystemInfo) {
        // An action may add an entry; the view follows it when the reader is
        // at the end.
        statusBar()->showMessage(conversation->runSystemAction(value), StatusTimeoutMs);
    } else
        statusBar()->showMessage(tr("Link clicked: %1").arg(value), StatusTimeoutMs);
}

// An id for which the conversation has no name is shown as unknown, with its number beside it.
void ChatWindow::showAvatarClick(quint64 userId)
{
    const QString name = conversation->nameOf(userId);
    statusBar()->showMessage(tr("Avatar clicked: %1 (user %2)").arg(name.isEmpty() ? tr("unknown") : name).arg(userId),
                             StatusTimeoutMs);
}

void ChatWindow::showActivity(const QString& text)
{
    statusBar()->showMessage(text, StatusTimeoutMs);
}

// Adds entries to the menu the view is about to show. What appears depends on the spot: a link can
// be copied, an entry with text can be copied, and only the user's own messages can be edited or
// deleted.
void ChatWindow::fillContextMenu(QMenu* menu, quint64 entryId, const QString& linkValue)
{
    // Read once while the menu is being filled; the copy action holds this text by value, as it
    // runs after this function has returned.
    const QString text = view->entryText(entryId);
    if (!linkValue.isEmpty()) {
        menu->addAction(tr("Copy link"), this, [linkValue] { QApplication::clipboard()->setText(linkValue); });
    }
    if (!text.isEmpty())
        menu->addAction(tr("Copy message text"), this, [text] { QApplication::clipboard()->setText(text); });
    if (!conversation->isOwn(entryId))
        return;
    menu->addSeparator();
    // Keeps the id and not the text, so editMessage() starts from the text the entry has when the
    // action is chosen.
    menu->addAction(tr("Edit\u2026"), this, [this, entryId] { editMessage(entryId); });
    menu->addAction(tr("Delete"), this, [this, entryId] {
        // Reports the deletion only when the conversation confirms it.
        if (conversation->removeOwn(entryId))
            statusBar()->showMessage(tr("Message deleted"), StatusTimeoutMs);
    });
}

// Asks for a new text and passes it to the conversation with the current time. The dialog runs its
// own event loop, so replies and chatter can still arrive while it is open; the message is
// therefore found by its id afterwards.
void ChatWindow::editMessage(quint64 entryId)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(this, tr("Edit message"), tr("Message:"), QLineEdit::Normal,
                                               view->entryText(entryId), &accepted)
                             .trimmed();
    // Cancelling, or leaving only spaces, keeps the message as it was; emptying the field does not
    // delete it.
    if (!accepted || text.isEmpty())
        return;
    if (conversation->editOwn(entryId, text, now()))
        statusBar()->showMessage(tr("Message edited"), StatusTimeoutMs);
}

// Runs on the repeating timer from the constructor, every 25 seconds, whether or not the user has
// written anything.
void ChatWindow::chatter()
{
    conversation->receiveChatter(now());
}
