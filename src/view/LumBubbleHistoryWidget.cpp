#include "LumBubbleHistoryWidget.h"

#include "CusShadowMenu.h"
#include "LumBubbleLink.h"
#include "LumUiBase.h"
#include "MultiLang.h"

#include <QAction>
#include <QPainter>

namespace {
QString copyActionText()
{
    return QString::fromUtf8(Utilities::MultiLang::get(0)->trans("Copy"));
}

// Fire whenever the event loop is idle, so drag-scrolling runs as fast as
// events allow.
constexpr int DragScrollInterval = 0;
} // namespace

LumBubbleHistoryWidget::LumBubbleHistoryWidget(QWidget* parent, int textScale)
    : QWidget(parent)
    , history(textScale)
    , pressedOnAvatar(false)
    , pressedUserId(0)
    , leftPressed(false)
    , dragging(false)
    , dragScrollSpeed(1)
    , dragDirection(0)
    , dragScrollStep(0)
    , scrollValue(0)
    , pageStep(0)
    , bottomHeight(0)
    , menu(nullptr)
{
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::NoFocus);

    bottomHeight = getStyleInt("msg_bubble_bottom_height");

    menu = new CusShadowMenu(this);
    menu->setWindowModality(Qt::WindowModal);
    auto* copyAction = new QAction(copyActionText(), menu);
    menu->addAction(copyAction);
    connect(menu, &QMenu::triggered, this, &LumBubbleHistoryWidget::onSelectionMenuTriggered);

    dragScrollTimer.setSingleShot(false);
    dragScrollTimer.setInterval(DragScrollInterval);
    connect(&dragScrollTimer, &QTimer::timeout, this, &LumBubbleHistoryWidget::doDragScroll);
}

LumBubbleHistoryWidget::~LumBubbleHistoryWidget() = default;

void LumBubbleHistoryWidget::beginMessage(LumBubbleInfo* info)
{
    history.beginMessage(info);
}

void LumBubbleHistoryWidget::beginSystemInfo(SeverityLevel level)
{
    history.beginSystemInfo(level);
}

void LumBubbleHistoryWidget::insertTextBlock(const QString& text, bool toSystemInfo)
{
    history.insertTextBlock(text, toSystemInfo);
}

void LumBubbleHistoryWidget::insertLinkBlock(const QString& text, const QString& key, bool toSystemInfo)
{
    history.insertLinkBlock(text, key, toSystemInfo);
}

void LumBubbleHistoryWidget::endMessage(const QString& text, bool append)
{
    history.endMessage(text, append);
    fitHeight(history.contentHeight() + bottomHeight);
    update();
}

void LumBubbleHistoryWidget::endSystemInfo(bool append)
{
    history.endSystemInfo(append);
    fitHeight(history.contentHeight() + bottomHeight);
    update();
}

void LumBubbleHistoryWidget::insertEmojiBlock(const QString& path)
{
    history.insertEmojiBlock(path);
}

void LumBubbleHistoryWidget::insertImageBlock(const QString& path)
{
    history.insertImageBlock(path);
}

void LumBubbleHistoryWidget::insertControlBlock(LumOleControlInterface* control)
{
    adoptControl(control);
    history.insertControlBlock(control);
}

void LumBubbleHistoryWidget::insertEventMsg(const QString& text, bool append)
{
    history.insertEventMsg(text, append);
}

void LumBubbleHistoryWidget::insertHintMsg(const QString& text, bool append)
{
    history.insertHintMsg(text, append);
}

void LumBubbleHistoryWidget::insertSystemInfoMsg(const QString& text, bool append)
{
    history.insertSystemInfoMsg(text, append);
}

void LumBubbleHistoryWidget::insertControlMsg(LumOleControlInterface* control, const LumBubbleInfo& info,
                                              const QString& timeText, bool append)
{
    adoptControl(control);
    history.insertControlMsg(control, info, timeText, append);
}

void LumBubbleHistoryWidget::insertStickerMsg(const QString&)
{
}

void LumBubbleHistoryWidget::insertDocumentMsg(const QString&)
{
}

// ### filled in with the building protocol
void LumBubbleHistoryWidget::adoptControl(LumOleControlInterface*)
{
}

void LumBubbleHistoryWidget::clearMessages()
{
    history.clearMessages();
    relayoutHost();
}

bool LumBubbleHistoryWidget::clearFirstMessage()
{
    const bool removed = history.clearFirstMessage();
    relayoutHost();
    return removed;
}

bool LumBubbleHistoryWidget::clearSecondMessage()
{
    const bool removed = history.clearSecondMessage();
    relayoutHost();
    return removed;
}

// ### filled in with the clipboard formats
void LumBubbleHistoryWidget::copySelected()
{
}

void LumBubbleHistoryWidget::updateTextScale(int scale)
{
    history.updateTextScale(scale);
}

int LumBubbleHistoryWidget::resizeHistory(QSize size)
{
    const int h = history.relayout(size.width()) + bottomHeight;
    fitHeight(h);
    update();
    return h;
}

void LumBubbleHistoryWidget::changeScrollValue(int value)
{
    scrollValue = value;
}

void LumBubbleHistoryWidget::setScrollBarPageStep(int step)
{
    pageStep = step;
}

void LumBubbleHistoryWidget::setLinkHandler(LinkHandler onClick, LinkHandler onHover)
{
    linkClickHandler = onClick;
    linkHoverHandler = onHover;
}

void LumBubbleHistoryWidget::relayoutHost()
{
    Q_EMIT onUpdate();
}

void LumBubbleHistoryWidget::fitHeight(int height)
{
    // Setting an unchanged minimum would still post a layout request.
    if (height != this->height())
        setMinimumHeight(height);
}

void LumBubbleHistoryWidget::paintEvent(QPaintEvent*)
{
    fitHeight(history.relayout(width()) + bottomHeight);
    QPainter painter(this);
    history.paint(&painter, scrollValue, scrollValue + 2 * pageStep);
}

// ### filled in with the pointer interaction
void LumBubbleHistoryWidget::doDragScroll()
{
}

// ### filled in with the pointer interaction
void LumBubbleHistoryWidget::onSelectionMenuTriggered(QAction*)
{
}

// ### filled in with the pointer interaction
void LumBubbleHistoryWidget::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
}

// ### filled in with the pointer interaction
void LumBubbleHistoryWidget::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
}

// ### filled in with the pointer interaction
void LumBubbleHistoryWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    QWidget::mouseDoubleClickEvent(e);
}

// ### filled in with the pointer interaction
void LumBubbleHistoryWidget::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
}

// ### filled in with the pointer interaction
void LumBubbleHistoryWidget::keyPressEvent(QKeyEvent*)
{
}

// ### filled in with the pointer interaction
void LumBubbleHistoryWidget::processHoveredLink(std::unique_ptr<LumBubbleLink>&)
{
}

// ### filled in with the pointer interaction
void LumBubbleHistoryWidget::processClickedLink(std::unique_ptr<LumBubbleLink>&)
{
}
