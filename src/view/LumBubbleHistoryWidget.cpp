#include "LumBubbleHistoryWidget.h"

#include "CusShadowMenu.h"
#include "LumBubbleAccessibleEvents.h"
#include "LumBubbleAccessibleHistory.h"
#include "LumBubbleBrowserView.h"
#include "LumBubbleCopyFormats.h"
#include "LumBubbleFileStamp.h"
#include "LumBubbleImageCache.h"
#include "LumBubbleKeyboard.h"
#include "LumBubbleLayoutDisposal.h"
#include "LumBubbleLink.h"
#include "LumBubbleScrollAnchor.h"
#include "LumBubbleScrollAnchoring.h"
#include "LumBubbleStyleNotifier.h"
#include "LumUiBase.h"
#include "MultiLang.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <cstdlib>
#include <limits>

namespace {
QString copyActionText()
{
    return QString::fromUtf8(Utilities::MultiLang::get(0)->trans("Copy"));
}

// Drag-scrolling ticks at about the display's rate: faster would scroll
// by more than can be seen and keep a core busy.
constexpr int DragScrollInterval = 16;
// The most a tick scrolls, however far past the edge the pointer is.
constexpr int MaxDragScrollStep = 100;
// One idle layout step: well inside a frame, so input and paints between
// steps are not held up.
constexpr int IdleLayoutSliceMs = 8;

enum DragDirection {
    DragUp = 0,
    DragDown = 1,
    DragNone = 2,
};

int withinInt(qint64 value)
{
    return int(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

// The content height with the band below it, kept within int.
int withBottomBand(int contentHeight, int bottomHeight)
{
    return withinInt(qint64(contentHeight) + bottomHeight);
}

// The bottom of the painted band: the scroll value plus two page steps, both
// given by the host, kept within int.
int bandBottom(int scrollValue, int pageStep)
{
    return withinInt(qint64(scrollValue) + 2 * qint64(pageStep));
}
} // namespace

// For its scope the history may call embedded controls, which may ask for a
// relayout; such a request waits until the outermost scope has ended, and is
// then answered from the event loop (or by the next paint, if that comes
// first), once for all requests made meanwhile.
class LumBubbleHistoryWidget::CallingOut {
public:
    explicit CallingOut(LumBubbleHistoryWidget& widget)
        : widget(widget)
        , outer(widget.callingOut)
    {
        widget.callingOut = true;
    }

    ~CallingOut()
    {
        widget.callingOut = outer;
        if (outer || !widget.relayoutDeferred)
            return;
        // Queued, not at once: the owner's answer lays the history out, and a
        // control asking at every layout would otherwise recurse without end.
        QMetaObject::invokeMethod(
            &widget, [w = &widget] { w->honourDeferredRelayout(); }, Qt::QueuedConnection);
    }

    CallingOut(const CallingOut&) = delete;
    CallingOut& operator=(const CallingOut&) = delete;

private:
    LumBubbleHistoryWidget& widget;
    const bool outer;
};

LumBubbleHistoryWidget::LumBubbleHistoryWidget(QWidget* parent, int textScale)
    : QWidget(parent)
    , history(textScale)
    , pressedOnAvatar(false)
    , callingOut(false)
    , relayoutDeferred(false)
    , nextPageQueued(false)
    , pressedUserId(0)
    , leftPressed(false)
    , dragging(false)
    , doubleClickHeld(false)
    , idleLayoutQueued(false)
    , decodesInBackground(false)
    , dragScrollSpeed(1)
    , dragDirection(0)
    , dragScrollStep(0)
    , scrollValue(0)
    , pageStep(0)
    , fittedHeight(-1)
    , bottomHeight(0)
    , lastPaintedScroll(0)
    , menu(nullptr)
    , hoveredLinkType(LumBubbleLink::NoneKind)
{
    // Lets hosts spy on or queue onAvatarMouseClicked(uint64_t) without
    // registering the type themselves.
    qRegisterMetaType<uint64_t>("uint64_t");
    LumBubbleAccessibleHistory::installFactory();
    // First among the children, where the widget looks it up.
    new LumBubbleKeyboard(this);

    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::NoFocus);

    bottomHeight = getStyleInt("msg_bubble_bottom_height");
    // A drag then costs what it changes, not what it covers; every entry is
    // marked before anything shows or copies it.
    history.setDeferredWholeSelection(true);
    // Inherited from the parent or the application; changes come as events.
    history.setMirrored(isRightToLeft());

    menu = new CusShadowMenu(this);
    menu->setWindowModality(Qt::WindowModal);
    auto* copyAction = new QAction(copyActionText(), menu);
    menu->addAction(copyAction);
    connect(menu, &QMenu::triggered, this, &LumBubbleHistoryWidget::onSelectionMenuTriggered);

    dragScrollTimer.setSingleShot(false);
    dragScrollTimer.setInterval(DragScrollInterval);
    connect(&dragScrollTimer, &QTimer::timeout, this, &LumBubbleHistoryWidget::doDragScroll);
    connect(&LumBubbleStyleNotifier::instance(), &LumBubbleStyleNotifier::onStyleReloaded, this,
            [this] { restyle(); });
}

LumBubbleHistoryWidget::~LumBubbleHistoryWidget()
{
    // Releasing the entries calls into their controls, which may ask for a
    // relayout: nothing is left to lay out.
    callingOut = true;
    // Before the base class takes the focus away: nothing of the history is
    // left to answer the events that sends.
    delete LumBubbleKeyboard::of(this);
    LumBubbleAccessibleEvents::widgetGoing(*this);
}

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
    // The open message is laid out again, with any controls it holds.
    CallingOut out(*this);
    history.insertTextBlock(text, toSystemInfo);
    LumBubbleAccessibleEvents::entryGrew(*this);
}

void LumBubbleHistoryWidget::insertLinkBlock(const QString& text, const QString& key, bool toSystemInfo)
{
    // The open message is laid out again, with any controls it holds.
    CallingOut out(*this);
    history.insertLinkBlock(text, key, toSystemInfo);
    LumBubbleAccessibleEvents::entryGrew(*this);
}

void LumBubbleHistoryWidget::endMessage(const QString& text, bool append)
{
    {
        CallingOut out(*this);
        history.endMessage(text, append);
    }
    fitHeight(withBottomBand(history.contentHeight(), bottomHeight));
    update();
    LumBubbleAccessibleEvents::entriesListed(*this);
    LumBubbleAccessibleEvents::entryGrew(*this);
}

void LumBubbleHistoryWidget::endSystemInfo(bool append)
{
    {
        CallingOut out(*this);
        history.endSystemInfo(append);
    }
    fitHeight(withBottomBand(history.contentHeight(), bottomHeight));
    update();
    LumBubbleAccessibleEvents::entriesListed(*this);
}

void LumBubbleHistoryWidget::insertEmojiBlock(const QString& path)
{
    // The open message is laid out again, with any controls it holds.
    CallingOut out(*this);
    LumBubbleImageCache::Scope images(this, decodesInBackground);
    history.insertEmojiBlock(path);
    LumBubbleAccessibleEvents::entryGrew(*this);
}

void LumBubbleHistoryWidget::insertImageBlock(const QString& path)
{
    // The open message is laid out again, with any controls it holds.
    CallingOut out(*this);
    LumBubbleImageCache::Scope images(this, decodesInBackground);
    history.insertImageBlock(path);
    LumBubbleAccessibleEvents::entryGrew(*this);
}

void LumBubbleHistoryWidget::insertControlBlock(LumOleControlInterface* control)
{
    CallingOut out(*this);
    adoptControl(control);
    history.insertControlBlock(control);
    LumBubbleAccessibleEvents::entryGrew(*this);
}

void LumBubbleHistoryWidget::insertEventMsg(const QString& text, bool append)
{
    history.insertEventMsg(text, append);
    LumBubbleAccessibleEvents::entriesListed(*this);
}

void LumBubbleHistoryWidget::insertHintMsg(const QString& text, bool append)
{
    history.insertHintMsg(text, append);
    LumBubbleAccessibleEvents::entriesListed(*this);
}

void LumBubbleHistoryWidget::insertSystemInfoMsg(const QString& text, bool append)
{
    history.insertSystemInfoMsg(text, append);
    LumBubbleAccessibleEvents::entriesListed(*this);
}

void LumBubbleHistoryWidget::insertControlMsg(LumOleControlInterface* control, const LumBubbleInfo& info,
                                              const QString& timeText, bool append)
{
    CallingOut out(*this);
    adoptControl(control);
    history.insertControlMsg(control, info, timeText, append);
    LumBubbleAccessibleEvents::entriesListed(*this);
}

void LumBubbleHistoryWidget::insertStickerMsg(const QString&)
{
}

void LumBubbleHistoryWidget::insertDocumentMsg(const QString&)
{
}

void LumBubbleHistoryWidget::adoptControl(LumOleControlInterface* control)
{
    if (!control)
        return;
    if (QWidget* w = control->widget())
        w->setParent(this);
    control->setHost(this);
}

void LumBubbleHistoryWidget::clearMessages()
{
    {
        // Hides the controls; this request answers whatever they ask.
        CallingOut out(*this);
        history.clearMessages();
    }
    LumBubbleAccessibleEvents::entriesRemoved(*this);
    relayoutHost();
}

void LumBubbleHistoryWidget::setBackgroundImageDecoding(bool on)
{
    decodesInBackground = on;
}

bool LumBubbleHistoryWidget::backgroundImageDecoding() const
{
    return decodesInBackground;
}

bool LumBubbleHistoryWidget::clearFirstMessage()
{
    completeLayout();
    const quint64 going = history.entryIdAt(0);
    bool removed = false;
    {
        CallingOut out(*this);
        removed = history.clearFirstMessage();
    }
    LumBubbleAccessibleEvents::entryRemoved(*this, going);
    relayoutHost();
    return removed;
}

bool LumBubbleHistoryWidget::clearSecondMessage()
{
    completeLayout();
    const quint64 going = history.entryIdAt(1);
    bool removed = false;
    {
        CallingOut out(*this);
        removed = history.clearSecondMessage();
    }
    LumBubbleAccessibleEvents::entryRemoved(*this, going);
    relayoutHost();
    return removed;
}

quint64 LumBubbleHistoryWidget::lastEntryId() const
{
    return history.lastEntryId();
}

int LumBubbleHistoryWidget::entryCount() const
{
    return history.entryCount();
}

quint64 LumBubbleHistoryWidget::entryIdAt(int index) const
{
    return history.entryIdAt(index);
}

int LumBubbleHistoryWidget::entryIndex(quint64 id) const
{
    return history.entryIndex(id);
}

QString LumBubbleHistoryWidget::entryText(quint64 id) const
{
    return history.entryText(id);
}

QRect LumBubbleHistoryWidget::entryRect(quint64 id) const
{
    return history.entryRect(id);
}

quint64 LumBubbleHistoryWidget::entryAt(const QPoint& pos) const
{
    return history.entryAt(pos);
}

bool LumBubbleHistoryWidget::removeEntry(quint64 id)
{
    completeLayout();
    bool removed = false;
    {
        CallingOut out(*this);
        removed = history.removeEntry(id);
    }
    LumBubbleAccessibleEvents::entryRemoved(*this, id);
    // Unlike clearFirstMessage(), nothing to lay out when nothing went.
    if (removed)
        relayoutHost();
    return removed;
}

bool LumBubbleHistoryWidget::replaceEntry(quint64 oldId, quint64 newId)
{
    completeLayout();
    bool replaced = false;
    {
        CallingOut out(*this);
        replaced = history.replaceEntry(oldId, newId);
    }
    LumBubbleAccessibleEvents::entryRemoved(*this, oldId);
    if (replaced)
        relayoutHost();
    return replaced;
}

void LumBubbleHistoryWidget::selectAll()
{
    completeLayout();
    selectionRects.clear();
    {
        CallingOut out(*this);
        history.selectAll(selectionRects);
    }
    // Not offered as the primary selection: that would copy the whole
    // history at once.
    update();
    LumBubbleAccessibleEvents::selectionChanged(*this);
}

void LumBubbleHistoryWidget::selectBetween(const QPoint& a, const QPoint& b)
{
    completeLayout();
    selectionRects.clear();
    {
        CallingOut out(*this);
        history.selectDragRange(a, b, selectionRects);
    }
    update();
    LumBubbleAccessibleEvents::selectionChanged(*this);
}

bool LumBubbleHistoryWidget::settleSelection()
{
    if (!history.selectsEntries())
        return false;
    CallingOut out(*this);
    history.resolveDeferredSelection();
    return true;
}

bool LumBubbleHistoryWidget::hasSelection() const
{
    return history.selectsEntries();
}

void LumBubbleHistoryWidget::copySelected()
{
    completeLayout();
    if (QMimeData* mime = selectionMimeData())
        QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

QMimeData* LumBubbleHistoryWidget::selectionMimeData()
{
    CallingOut out(*this);
    QMimeData* mime = history.selectedMimeData();
    if (mime->text().isEmpty()) {
        delete mime;
        return nullptr;
    }
    // The plain text stays the document's own: rebuilding it from the HTML
    // without styles would double every empty line, since the export marks
    // empty paragraphs only in a style attribute.
    LumBubbleCopyFormats::addFormats(*mime);
    return mime;
}

void LumBubbleHistoryWidget::publishPrimarySelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return;
    if (QMimeData* mime = selectionMimeData())
        clipboard->setMimeData(mime, QClipboard::Selection);
}

void LumBubbleHistoryWidget::setAvatarRecheckInterval(int milliseconds)
{
    LumBubbleFileStamp::setRecheckInterval(milliseconds);
}

int LumBubbleHistoryWidget::avatarRecheckInterval()
{
    return LumBubbleFileStamp::recheckInterval();
}

void LumBubbleHistoryWidget::updateTextScale(int scale)
{
    history.updateTextScale(scale);
}

int LumBubbleHistoryWidget::findText(const QString& text, QTextDocument::FindFlags flags)
{
    const bool marked = history.findCount() > 0;
    const int count = history.findText(text, flags);
    if (marked || count > 0)
        update();
    return count;
}

bool LumBubbleHistoryWidget::findNext()
{
    if (!history.findNext())
        return false;
    update();
    return true;
}

bool LumBubbleHistoryWidget::findPrevious()
{
    if (!history.findPrevious())
        return false;
    update();
    return true;
}

void LumBubbleHistoryWidget::clearFind()
{
    const bool marked = history.findCount() > 0;
    history.clearFind();
    if (marked)
        update();
}

int LumBubbleHistoryWidget::findMatchCount() const
{
    return history.findCount();
}

int LumBubbleHistoryWidget::currentFindIndex() const
{
    return history.currentFind();
}

QRect LumBubbleHistoryWidget::currentFindRect()
{
    if (history.currentFind() < 0)
        return QRect();
    completeLayout();
    return history.currentFindRect();
}

int LumBubbleHistoryWidget::resizeHistory(QSize size)
{
    if (!history.incrementalRelayout()) {
        CallingOut out(*this);
        const int h = withBottomBand(history.relayout(size.width()), bottomHeight);
        fitHeight(h);
        update();
        return h;
    }
    // Entries laid out at every relayout may change height above the view:
    // the entry at its top stays where it is on screen.
    const LumBubbleScrollAnchor anchor(history, scrollValue);
    int h = 0;
    {
        CallingOut out(*this);
        h = withBottomBand(relayoutForView(size.width()), bottomHeight);
    }
    fitHeight(h);
    keepAnchor(anchor);
    update();
    scheduleIdleLayout();
    return h;
}

int LumBubbleHistoryWidget::relayoutForView(int width)
{
    return history.relayoutBand(width, scrollValue, bandBottom(scrollValue, pageStep));
}

void LumBubbleHistoryWidget::setIncrementalRelayout(bool on)
{
    if (!on)
        completeLayout();
    history.setIncrementalRelayout(on);
}

bool LumBubbleHistoryWidget::incrementalRelayout() const
{
    return history.incrementalRelayout();
}

bool LumBubbleHistoryWidget::completeLayout()
{
    if (!history.layoutPending())
        return false;
    layOutPendingKeepingView(QDeadlineTimer(QDeadlineTimer::Forever));
    return true;
}

int LumBubbleHistoryWidget::layOutPendingKeepingView(const QDeadlineTimer& deadline)
{
    const LumBubbleScrollAnchor anchor(history, scrollValue);
    {
        // Pending entries hold no embedded controls; held for any that come.
        CallingOut out(*this);
        history.layOutPending(deadline);
    }
    fitHeight(withBottomBand(history.contentHeight(), bottomHeight));
    const int moved = keepAnchor(anchor);
    update();
    return moved;
}

int LumBubbleHistoryWidget::keepAnchor(const LumBubbleScrollAnchor& anchor)
{
    LumBubbleScrollAnchoring* const anchoring = LumBubbleScrollAnchoring::anchoringFor(this);
    qint64 restored = anchor.scrollValue();
    if (!anchoring && !anchor.restoredValue(history, restored))
        return 0;
    const qint64 shift = restored - anchor.scrollValue();
    if (!anchoring && shift == 0)
        return 0;
    QScrollBar* bar = dragScrollBar();
    if (!bar)
        return 0;
    // The range must follow the new height before the bar can move that far.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(holdingArea(), &request);
    int before = bar->value();
    if (anchoring) {
        // The view keeps the place it had (at the bottom, or this entry
        // where it was), measured from where this work began.
        before = anchor.scrollValue();
        anchoring->settle();
    } else {
        bar->setValue(withinInt(qint64(before) + shift));
    }
    const int moved = bar->value() - before;
    // A drag under way keeps its start on what it was pressed on.
    if (leftPressed)
        pressPos.ry() = withinInt(qint64(pressPos.y()) + moved);
    return moved;
}

void LumBubbleHistoryWidget::scheduleIdleLayout()
{
    if (idleLayoutQueued || !history.layoutPending())
        return;
    idleLayoutQueued = true;
    // Bound to the widget: nothing runs once it is gone.
    QTimer::singleShot(0, this, [this] { idleLayoutStep(); });
}

void LumBubbleHistoryWidget::idleLayoutStep()
{
    idleLayoutQueued = false;
    if (!history.layoutPending())
        return;
    // Inside a control's callback (a dialog it runs, say) the history is
    // being walked: later.
    if (!callingOut)
        layOutPendingKeepingView(QDeadlineTimer(IdleLayoutSliceMs));
    scheduleIdleLayout();
}

void LumBubbleHistoryWidget::completeLayoutFor(QMouseEvent* e)
{
    if (!history.layoutPending())
        return;
    // A hover over an entry laid out at this width hits what is painted
    // there, exactly as it would after the rest: it needs nothing more.
    const bool hover = e->type() == QEvent::MouseMove && e->buttons() == Qt::NoButton;
    if (hover && !history.isPendingAt(e->pos().y()))
        return;
    const int moved = layOutPendingKeepingView(QDeadlineTimer(QDeadlineTimer::Forever));
    if (moved != 0)
        e->setLocalPos(e->localPos() + QPointF(0, moved));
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
    if (callingOut) {
        relayoutDeferred = true;
        return;
    }
    // Answers any deferred request as well.
    relayoutDeferred = false;
    Q_EMIT onUpdate();
}

void LumBubbleHistoryWidget::reloadStyle()
{
    LumBubbleStyleNotifier::reload();
}

void LumBubbleHistoryWidget::restyle()
{
    bottomHeight = getStyleInt("msg_bubble_bottom_height");
    history.reloadStyle();
    // The paint lays every entry out anew; the scroll area holding the
    // widget fits it to the new heights.
    update();
    relayoutHost();
}

void LumBubbleHistoryWidget::honourDeferredRelayout()
{
    // Also reached from the event loop inside a control's callback (a dialog
    // it runs, say); the scope's end queues it again.
    if (!relayoutDeferred || callingOut)
        return;
    relayoutDeferred = false;
    Q_EMIT onUpdate();
}

void LumBubbleHistoryWidget::fitHeight(int height)
{
    // The scroll area sizes the widget from its minimum; a widget that already
    // has the wanted height needs no new one. Past QWIDGETSIZE_MAX the widget
    // never has it (Qt caps the minimum, with a warning each time it is given
    // such a value): there only a change of the wanted height is news. Qt
    // takes QWIDGETSIZE_MAX itself to mean no minimum at all, so the capping
    // is left to it.
    const bool pastLimit = height > QWIDGETSIZE_MAX;
    if (height == (pastLimit ? fittedHeight : this->height()))
        return;
    setMinimumHeight(height);
    fittedHeight = height;
}

void LumBubbleHistoryWidget::paintEvent(QPaintEvent* e)
{
    // A request from the last paint, or from a press, comes first: the owner
    // lays the history out for it, and this paint shows the result.
    honourDeferredRelayout();
    CallingOut out(*this);
    // Layouts this paint releases are freed after it.
    LumBubbleLayoutDisposal::Painting painting;
    fitHeight(withBottomBand(relayoutForView(width()), bottomHeight));
    scheduleIdleLayout();
    QPainter painter(this);
    LumBubbleImageCache::Scope images(this, decodesInBackground);
    // The band reaches a page below the view; what lies outside the exposed
    // rows would be clipped anyway.
    const QRect exposed = e->rect();
    history.paint(&painter, scrollValue, bandBottom(scrollValue, pageStep), exposed.top(),
                  exposed.isEmpty() ? exposed.top() : exposed.bottom() + 1);
    // Over the entries, where the keyboard is.
    if (LumBubbleKeyboard* keyboard = LumBubbleKeyboard::of(this)) {
        painter.resetTransform();
        keyboard->paintFrame(&painter);
    }
    const int direction = scrollValue < lastPaintedScroll ? -1 : scrollValue > lastPaintedScroll ? 1 : 0;
    lastPaintedScroll = scrollValue;
    scheduleNextPage(direction);
}

void LumBubbleHistoryWidget::scheduleNextPage(int direction)
{
    if (direction == 0 || nextPageQueued || pageStep <= 0)
        return;
    nextPageQueued = true;
    QTimer::singleShot(0, this, [this, direction] { buildNextPage(direction); });
}

void LumBubbleHistoryWidget::buildNextPage(int direction)
{
    nextPageQueued = false;
    // Pending steps come first; a paint after them asks again.
    if (callingOut || history.layoutPending())
        return;
    const int bottom = bandBottom(scrollValue, pageStep);
    if (direction < 0)
        history.buildKeptLayouts(withinInt(qint64(scrollValue) - pageStep), scrollValue, scrollValue, bottom);
    else
        history.buildKeptLayouts(bottom, withinInt(qint64(bottom) + pageStep), scrollValue, bottom);
}

void LumBubbleHistoryWidget::clearDragSelection()
{
    CallingOut out(*this);
    history.clearSelection();
    selectionRects.clear();
    update();
    LumBubbleAccessibleEvents::selectionChanged(*this);
}

void LumBubbleHistoryWidget::mousePressEvent(QMouseEvent* e)
{
    completeLayoutFor(e);
    const QPoint p = e->pos();
    doubleClickHeld = false;
    if (LumBubbleKeyboard* keyboard = LumBubbleKeyboard::of(this))
        keyboard->pointerPressed(p);
    if (e->button() == Qt::LeftButton) {
        clearDragSelection();
        leftPressed = true;
        pressPos = p;
        // The timer starts only once a drag leaves the view.
        dragDirection = DragNone;
    } else if (e->button() == Qt::RightButton) {
        const bool onSelection = rightClickOnSelection(p);
        if (!onSelection)
            clearDragSelection();
        LumBubbleBrowserView* view = hostingView();
        const quint64 entry = view && view->wantsContextMenu() ? history.entryAt(p) : 0;
        if (entry) {
            if (!execHostMenu(*view, p, entry, onSelection))
                return;
        } else if (onSelection)
            menu->exec(mapToGlobal(p));
    }

    pressedOnAvatar = history.avatarAt(p, pressedUserId);
    QWidget::mousePressEvent(e);
}

void LumBubbleHistoryWidget::mouseMoveEvent(QMouseEvent* e)
{
    completeLayoutFor(e);
    const QPoint p = e->pos();
    if (leftPressed) {
        if (std::llabs(qint64(p.x()) - pressPos.x()) + std::llabs(qint64(p.y()) - pressPos.y())
            >= QApplication::startDragDistance())
            dragging = true;
        if (dragging) {
            selectionRects.clear();
            {
                CallingOut out(*this);
                history.selectDragRange(pressPos, p, selectionRects);
            }
            update();
            LumBubbleAccessibleEvents::selectionChanged(*this);
            updateDragDirection(p);
        }
    } else {
        std::unique_ptr<LumBubbleLink> link = history.linkAt(p);
        processHoveredLink(link);
    }

    quint64 id = 0;
    if (history.avatarAt(p, id)) {
        setCursor(Qt::PointingHandCursor);
        return;
    }
    // Leaving the avatar with the button held cancels the avatar click.
    if (pressedOnAvatar)
        setCursor(Qt::ArrowCursor);
    pressedOnAvatar = false;
}

void LumBubbleHistoryWidget::updateDragDirection(const QPoint& p)
{
    QWidget* view = parentWidget();
    if (!view) {
        dragDirection = DragNone;
    } else {
        // In 64 bits: the pointer may be reported anywhere. The step grows
        // with the distance past the edge, up to its cap.
        const qint64 y = mapToParent(p).y();
        const qint64 cap = MaxDragScrollStep;
        if (y <= 0) {
            dragDirection = DragUp;
            dragScrollStep = int(qMin(-y * dragScrollSpeed, cap));
        } else if (y >= view->height()) {
            dragDirection = DragDown;
            dragScrollStep = int(qMin((y - view->height()) * dragScrollSpeed, cap));
        } else {
            dragDirection = DragNone;
        }
    }

    // Only while a tick would move the view; the next move past an edge
    // starts it again.
    if (!dragScrollCanMove())
        dragScrollTimer.stop();
    else if (!dragScrollTimer.isActive())
        dragScrollTimer.start();
}

QScrollBar* LumBubbleHistoryWidget::dragScrollBar() const
{
    QAbstractScrollArea* area = holdingArea();
    return area ? area->verticalScrollBar() : nullptr;
}

bool LumBubbleHistoryWidget::dragScrollCanMove() const
{
    if (dragScrollStep <= 0)
        return false;
    const QScrollBar* bar = dragScrollBar();
    if (!bar)
        return false;
    if (dragDirection == DragDown)
        return bar->value() < bar->maximum();
    if (dragDirection == DragUp)
        return bar->value() > bar->minimum();
    return false;
}

void LumBubbleHistoryWidget::doDragScroll()
{
    QScrollBar* bar = dragScrollBar();
    if (!bar)
        return;
    if (dragDirection == DragDown)
        bar->setValue(int(qMin<qint64>(qint64(bar->value()) + dragScrollStep, bar->maximum())));
    else if (dragDirection == DragUp)
        bar->setValue(int(qMax<qint64>(qint64(bar->value()) - dragScrollStep, bar->minimum())));
    // At the end of the range there is nothing left to scroll to.
    if (!dragScrollCanMove())
        dragScrollTimer.stop();
}

bool LumBubbleHistoryWidget::rightClickOnSelection(const QPoint& p)
{
    if (!history.hasSelection())
        return false;
    CallingOut out(*this);
    std::unique_ptr<QMimeData> mime(history.selectedMimeData());
    return !mime->text().isEmpty() && history.dragRectsContain(selectionRects, p);
}

QAbstractScrollArea* LumBubbleHistoryWidget::holdingArea() const
{
    QWidget* viewport = parentWidget();
    return qobject_cast<QAbstractScrollArea*>(viewport ? viewport->parentWidget() : nullptr);
}

LumBubbleBrowserView* LumBubbleHistoryWidget::hostingView() const
{
    return qobject_cast<LumBubbleBrowserView*>(holdingArea());
}

bool LumBubbleHistoryWidget::execHostMenu(LumBubbleBrowserView& view, const QPoint& p, quint64 entry,
                                          bool onSelection)
{
    std::unique_ptr<LumBubbleLink> link = history.linkAt(p);
    const bool linked = link->type() == LumBubbleLink::LinkKind || link->type() == LumBubbleLink::SystemInfoKind;
    const QString linkValue = linked ? link->value() : QString();
    return execHostMenuAt(view, p, entry, linkValue, onSelection);
}

bool LumBubbleHistoryWidget::execHostMenuAt(LumBubbleBrowserView& view, const QPoint& p, quint64 entry,
                                            const QString& linkValue, bool copyEnabled)
{
    // A menu of its own each time: the host's actions are for this entry.
    QPointer<CusShadowMenu> hostMenu = new CusShadowMenu(this);
    hostMenu->setWindowModality(Qt::WindowModal);
    QAction* copyAction = hostMenu->addAction(copyActionText());
    copyAction->setEnabled(copyEnabled);
    connect(copyAction, &QAction::triggered, this, &LumBubbleHistoryWidget::copySelected);
    const QPointer<LumBubbleHistoryWidget> self(this);
    view.announceContextMenu(hostMenu, entry, linkValue);
    // The host may have taken the view down, or the menu, from its slot.
    if (self && hostMenu)
        hostMenu->exec(mapToGlobal(p));
    if (hostMenu)
        hostMenu->deleteLater();
    return !self.isNull();
}

bool LumBubbleHistoryWidget::execKeyboardMenu(const QPoint& p, quint64 entry, const QString& linkValue)
{
    bool copies = false;
    if (history.hasSelection()) {
        CallingOut out(*this);
        const std::unique_ptr<QMimeData> mime(history.selectedMimeData());
        copies = !mime->text().isEmpty();
    }
    LumBubbleBrowserView* view = hostingView();
    if (view && view->wantsContextMenu())
        return execHostMenuAt(*view, p, entry, linkValue, copies);
    if (!copies)
        return true;
    const QPointer<LumBubbleHistoryWidget> self(this);
    menu->exec(mapToGlobal(p));
    return !self.isNull();
}

void LumBubbleHistoryWidget::copyEntry(int index)
{
    completeLayout();
    std::vector<QRect> rects;
    {
        CallingOut out(*this);
        history.selectEntry(index, rects);
    }
    QMimeData* mime = selectionMimeData();
    clearDragSelection();
    if (mime)
        QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

void LumBubbleHistoryWidget::mouseReleaseEvent(QMouseEvent* e)
{
    completeLayoutFor(e);
    const QPoint p = e->pos();
    dragScrollTimer.stop();
    releasePos = p;
    leftPressed = false;

    if (dragging) {
        selectionRects.clear();
        {
            CallingOut out(*this);
            history.selectDragRange(pressPos, releasePos, selectionRects);
        }
        update();
        LumBubbleAccessibleEvents::selectionChanged(*this);
        publishPrimarySelection();
    } else if (e->button() == Qt::LeftButton && !doubleClickHeld) {
        // The press before the double click was a click already; its
        // second release is not another.
        std::unique_ptr<LumBubbleLink> link = history.linkAt(p);
        processClickedLink(link);
    }
    dragging = false;
    if (e->button() == Qt::LeftButton)
        doubleClickHeld = false;

    if (pressedOnAvatar) {
        quint64 id = 0;
        if (history.avatarAt(p, id) && id == pressedUserId) {
            pressedOnAvatar = false;
            Q_EMIT onAvatarMouseClicked(id);
        }
    }
}

void LumBubbleHistoryWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    completeLayoutFor(e);
    if (e->button() != Qt::LeftButton)
        return;
    doubleClickHeld = true;
    {
        CallingOut out(*this);
        history.selectWordAt(e->pos());
    }
    update();
    LumBubbleAccessibleEvents::selectionChanged(*this);
    publishPrimarySelection();
}

quint64 LumBubbleHistoryWidget::keyboardFocusEntry() const
{
    const LumBubbleKeyboard* keyboard = LumBubbleKeyboard::of(this);
    return keyboard ? keyboard->focusEntry() : 0;
}

int LumBubbleHistoryWidget::keyboardFocusLink() const
{
    const LumBubbleKeyboard* keyboard = LumBubbleKeyboard::of(this);
    return keyboard ? keyboard->focusLink() : LumBubbleKeyboard::EntryTarget;
}

void LumBubbleHistoryWidget::setKeyboardNavigation(bool on)
{
    if (LumBubbleKeyboard* keyboard = LumBubbleKeyboard::of(this))
        keyboard->setNavigation(on);
}

bool LumBubbleHistoryWidget::keyboardNavigation() const
{
    const LumBubbleKeyboard* keyboard = LumBubbleKeyboard::of(this);
    return keyboard && keyboard->navigation();
}

void LumBubbleHistoryWidget::keyPressEvent(QKeyEvent* e)
{
    // The keys of the history; any other goes on to the scroll area holding
    // the widget, which scrolls with the page keys and the arrows. Without
    // one, every key stays taken here, as it always was.
    LumBubbleKeyboard* keyboard = LumBubbleKeyboard::of(this);
    const bool taken = keyboard && keyboard->keyPress(e);
    if (!taken && holdingArea())
        e->ignore();
}

void LumBubbleHistoryWidget::onSelectionMenuTriggered(QAction* action)
{
    if (action && action->text() == copyActionText())
        copySelected();
}

void LumBubbleHistoryWidget::processHoveredLink(std::unique_ptr<LumBubbleLink>& link)
{
    const int type = link->type();
    switch (type) {
    case LumBubbleLink::TextKind:
        setCursor(Qt::IBeamCursor);
        break;
    case LumBubbleLink::LinkKind:
    case LumBubbleLink::ImageKind:
    case LumBubbleLink::SystemInfoKind:
        setCursor(Qt::PointingHandCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }

    const bool clickable = type == LumBubbleLink::LinkKind || type == LumBubbleLink::SystemInfoKind;
    if (clickable) {
        if (type == hoveredLinkType && link->value() == hoveredLinkValue)
            return;
        hoveredLinkType = type;
        hoveredLinkValue = link->value();
        if (linkHoverHandler)
            linkHoverHandler(hoveredLinkValue, type == LumBubbleLink::SystemInfoKind);
    } else {
        leaveHoveredLink();
    }
}

void LumBubbleHistoryWidget::leaveHoveredLink()
{
    if (hoveredLinkType == LumBubbleLink::NoneKind)
        return;
    hoveredLinkType = LumBubbleLink::NoneKind;
    hoveredLinkValue.clear();
    if (linkHoverHandler)
        linkHoverHandler(QString(), false);
}

void LumBubbleHistoryWidget::leaveEvent(QEvent* e)
{
    // The pointer may leave straight from a link; no move over the widget
    // would tell the host otherwise.
    leaveHoveredLink();
    QWidget::leaveEvent(e);
}

void LumBubbleHistoryWidget::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LayoutDirectionChange) {
        history.setMirrored(isRightToLeft());
        update();
    }
    QWidget::changeEvent(e);
}

void LumBubbleHistoryWidget::processClickedLink(std::unique_ptr<LumBubbleLink>& link)
{
    if (!linkClickHandler)
        return;
    if (link->type() == LumBubbleLink::LinkKind)
        linkClickHandler(link->value(), false);
    else if (link->type() == LumBubbleLink::SystemInfoKind)
        linkClickHandler(link->value(), true);
}
