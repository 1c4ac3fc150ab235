#include "ChatWindow.h"

#include "ChatView.h"
#include "DemoAssets.h"
#include "SampleConversation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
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
constexpr int NominalTextScale = 100;
// Avatar files are checked for a change once a second, not at every paint.
constexpr int AvatarRecheckMs = 1000;
constexpr int ReplyDelayMs = 1200;
// Someone in the group writes now and then.
constexpr int ChatterIntervalMs = 25000;
constexpr int StatusTimeoutMs = 6000;
// A view this close to the bottom follows new messages.
constexpr int FollowTolerance = 5;
// Passes of the event loop that let the history fit its height, the scroll
// range follow and the embedded cards reach their places.
constexpr int SettlePasses = 4;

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
#composer QLineEdit#messageInput { border: 1px solid #d5d9e0; border-radius: 18px; padding: 8px 16px; font-size: 14px;
                      background: #f7f8fa; color: #1f2329; }
#composer QLineEdit#messageInput:focus { border-color: #2f6fed; background: #ffffff; }
#composer QPushButton { background: #2f6fed; color: #ffffff; border: none; border-radius: 18px;
                        padding: 9px 22px; font-size: 14px; font-weight: 600; }
#composer QPushButton:hover { background: #2a63d6; }
#composer QPushButton:disabled { background: #a9c1f5; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px 2px 2px 0; }
QScrollBar::handle:vertical { background: #c7ccd4; border-radius: 4px; min-height: 32px; }
QScrollBar::handle:vertical:hover { background: #a9b0ba; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QStatusBar { background: #ffffff; color: #5c6370; border-top: 1px solid #e3e6eb; font-size: 12px; }
QStatusBar QLabel { color: #2f6fed; font-size: 12px; padding-right: 8px; }
)";

QString now()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

} // namespace

ChatWindow::ChatWindow(const DemoAssets& assets, QWidget* parent)
    : QMainWindow(parent)
    , assets(assets)
    , view(new ChatView(nullptr, NominalTextScale))
{
    // Pictures are decoded off the GUI thread; the window stays responsive
    // while a large one is read.
    view->setBackgroundImageDecoding(true);
    setWindowTitle(tr("Release crew \u2014 lumbubble chat demo"));
    // Resizing the window shows the visible messages at once; the rest are
    // laid out while idle.
    view->setIncrementalRelayout(true);
    LumBubbleBrowserView::setAvatarRecheckInterval(AvatarRecheckMs);
    setStyleSheet(QString::fromUtf8(WindowStyle));

    loadEarlierAction = new QAction(tr("Load earlier"), this);
    loadEarlierAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    loadEarlierAction->setToolTip(tr("Show older messages above (Ctrl+L)"));
    addAction(loadEarlierAction);
    connect(loadEarlierAction, &QAction::triggered, this, &ChatWindow::loadEarlier);

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(view, 1);
    column->addWidget(makeComposer());
    setCentralWidget(central);

    hoverLabel = new QLabel;
    statusBar()->addPermanentWidget(hoverLabel);
    statusBar()->setSizeGripEnabled(false);

    connect(view, &ChatView::linkHovered, this, &ChatWindow::showHover);
    connect(view, &ChatView::linkClicked, this, &ChatWindow::showClick);
    connect(view, &LumBubbleBrowserView::onAvatarMouseClicked, this,
            [this](uint64_t userId) { showAvatarClick(userId); });
    connect(view, &LumBubbleBrowserView::contextMenuAboutToShow, this, &ChatWindow::fillContextMenu);

    auto* chatterTimer = new QTimer(this);
    chatterTimer->setInterval(ChatterIntervalMs);
    connect(chatterTimer, &QTimer::timeout, this, &ChatWindow::chatter);
    chatterTimer->start();

    conversation = std::make_unique<SampleConversation>(view, assets,
                                                        [this](const QString& text) { showActivity(text); });
    conversation->buildToday();
    statusBar()->showMessage(tr("Hover over links and avatars; click them to see what the host receives."));
}

ChatWindow::~ChatWindow()
{
    // The history's entries use the cards the conversation owns: the view
    // goes first.
    delete view;
}

QWidget* ChatWindow::makeHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    header->setAttribute(Qt::WA_StyledBackground);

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
    earlier->setDefaultAction(loadEarlierAction);
    earlier->setCursor(Qt::PointingHandCursor);

    auto* scaleLabel = new QLabel(tr("Text"));
    scaleLabel->setObjectName(QStringLiteral("scaleLabel"));
    textScale = new QSpinBox;
    textScale->setObjectName(QStringLiteral("textScale"));
    textScale->setRange(MinimumTextScale, MaximumTextScale);
    textScale->setSingleStep(TextScaleStep);
    textScale->setValue(NominalTextScale);
    textScale->setSuffix(QStringLiteral(" %"));
    textScale->setToolTip(tr("Text size of new messages"));
    scaleLabel->setBuddy(textScale);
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
    sendButton->setEnabled(false);
    connect(input, &QLineEdit::textChanged, this,
            [this](const QString& text) { sendButton->setEnabled(!text.trimmed().isEmpty()); });
    connect(input, &QLineEdit::returnPressed, this, &ChatWindow::send);
    connect(sendButton, &QPushButton::clicked, this, &ChatWindow::send);

    auto* row = new QHBoxLayout(composer);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    row->addWidget(input, 1);
    row->addWidget(sendButton);
    return composer;
}

void ChatWindow::settleAtBottom()
{
    for (int i = 0; i < SettlePasses; ++i) {
        QApplication::processEvents();
        view->scrollToBottom();
    }
    QApplication::processEvents();
}

void ChatWindow::send()
{
    const QString text = input->text().trimmed();
    if (text.isEmpty())
        return;
    input->clear();
    conversation->sendOwnMessage(text, now());
    // Your own message always brings the newest messages into view.
    view->scrollToBottom();
    QTimer::singleShot(ReplyDelayMs, this, &ChatWindow::reply);
}

void ChatWindow::reply()
{
    // Follow the conversation only when the reader is at its end.
    const bool follow = view->isScrollInBottom(FollowTolerance);
    conversation->receiveReply(now());
    if (follow)
        view->scrollToBottom();
}

void ChatWindow::loadEarlier()
{
    // Keep the messages the reader is looking at in place while older ones
    // appear above them.
    QScrollBar* bar = view->verticalScrollBar();
    const int before = view->getContentHeight();
    const int value = bar->value();
    conversation->prependEarlier();
    bar->setValue(value + view->getContentHeight() - before);
    loadEarlierAction->setEnabled(conversation->hasEarlier());
    statusBar()->showMessage(conversation->hasEarlier() ? tr("Loaded older messages")
                                                        : tr("This is the start of the conversation"),
                             StatusTimeoutMs);
}

void ChatWindow::changeTextScale(int percent)
{
    view->updateTextScale(percent);
    statusBar()->showMessage(tr("New messages use %1 % text").arg(percent), StatusTimeoutMs);
}

void ChatWindow::showHover(const QString& value, bool isSystemInfo)
{
    if (value.isEmpty())
        hoverLabel->clear();
    else if (isSystemInfo)
        hoverLabel->setText(tr("Action: %1").arg(value));
    else
        hoverLabel->setText(value);
}

void ChatWindow::showClick(const QString& value, bool isSystemInfo)
{
    if (isSystemInfo) {
        // An action may add an entry; follow it when the reader is at the end.
        const bool follow = view->isScrollInBottom(FollowTolerance);
        statusBar()->showMessage(conversation->runSystemAction(value), StatusTimeoutMs);
        if (follow)
            view->scrollToBottom();
    } else
        statusBar()->showMessage(tr("Link clicked: %1").arg(value), StatusTimeoutMs);
}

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

void ChatWindow::fillContextMenu(QMenu* menu, quint64 entryId, const QString& linkValue)
{
    const QString text = view->entryText(entryId);
    if (!linkValue.isEmpty()) {
        menu->addAction(tr("Copy link"), this, [linkValue] { QApplication::clipboard()->setText(linkValue); });
    }
    if (!text.isEmpty())
        menu->addAction(tr("Copy message text"), this, [text] { QApplication::clipboard()->setText(text); });
    if (!conversation->isOwn(entryId))
        return;
    menu->addSeparator();
    menu->addAction(tr("Edit\u2026"), this, [this, entryId] { editMessage(entryId); });
    menu->addAction(tr("Delete"), this, [this, entryId] {
        if (conversation->removeOwn(entryId))
            statusBar()->showMessage(tr("Message deleted"), StatusTimeoutMs);
    });
}

void ChatWindow::editMessage(quint64 entryId)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(this, tr("Edit message"), tr("Message:"), QLineEdit::Normal,
                                               view->entryText(entryId), &accepted)
                             .trimmed();
    if (!accepted || text.isEmpty())
        return;
    if (conversation->editOwn(entryId, text, now()))
        statusBar()->showMessage(tr("Message edited"), StatusTimeoutMs);
}

void ChatWindow::chatter()
{
    const bool follow = view->isScrollInBottom(FollowTolerance);
    conversation->receiveChatter(now());
    if (follow)
        view->scrollToBottom();
}
