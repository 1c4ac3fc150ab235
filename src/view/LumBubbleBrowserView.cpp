#include "LumBubbleBrowserView.h"

#include "LumBubbleHistoryWidget.h"
#include "LumBubbleKeyboard.h"
#include "LumBubbleScrollAnchoring.h"
#include "LumBubbleScrollTarget.h"
#include "LumBubbleStyleNotifier.h"
#include "LumUiBase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaMethod>
#include <QScrollBar>
#include <QVariant>

#include <boost/bind/bind.hpp>

#include <cstdlib>

namespace {
// A view this close to the bottom stays there when the content changes.
constexpr int StickToBottomTolerance = LumBubbleScrollAnchoring::BottomTolerance;
} // namespace

LumBubbleBrowserView::LumBubbleBrowserView(QWidget* parent, int textScale)
    : QScrollArea(parent)
    , historyWidget(new LumBubbleHistoryWidget(this, textScale))
{
    historyWidget->setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(historyWidget);
    setWidgetResizable(true);
    // setWidget() makes the widget fill its background with the palette; the
    // history's background is the view's style sheet, painted by the viewport.
    historyWidget->setAutoFillBackground(false);
    readStyleSheet();
    setFrameShape(QFrame::NoFrame);

    // Bound to this view and dispatched virtually, so a subclass's overrides
    // receive the calls.
    using namespace boost::placeholders;
    historyWidget->setLinkHandler(boost::bind(&LumBubbleBrowserView::linkClickEvent, this, _1, _2),
                                  boost::bind(&LumBubbleBrowserView::linkHoverEvent, this, _1, _2));
    syncScrollState();

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LumBubbleBrowserView::onScrollbarValueChanged);
    connect(historyWidget, &LumBubbleHistoryWidget::onUpdate, this, &LumBubbleBrowserView::onBubbleHistoryWidgetUpdate);
    connect(historyWidget, &LumBubbleHistoryWidget::onAvatarMouseClicked, this, &LumBubbleBrowserView::onAvatarMouseClicked);
    // Connects to the scroll bar after the view has.
    new LumBubbleScrollAnchoring(this, historyWidget);
    // The view's keys are the history's: copy, select all, Home, End, Escape.
    LumBubbleKeyboard::of(historyWidget)->watchView(this);
    // After the history widget's own connection: its entries take the new
    // style, and its relayout request refits the view, before the sheet.
    connect(&LumBubbleStyleNotifier::instance(), &LumBubbleStyleNotifier::onStyleReloaded, this,
            [this] { readStyleSheet(); });
}

void LumBubbleBrowserView::readStyleSheet()
{
    setStyleSheet(QString::fromUtf8(getStyleString("msg_bubble_bg_style").c_str()));
}

void LumBubbleBrowserView::reloadStyle()
{
    LumBubbleStyleNotifier::reload();
}

LumBubbleBrowserView::~LumBubbleBrowserView()
{
    // Going, the view hides the widgets of the controls it shows, and a
    // control may ask for a relayout then: there is no view left to answer.
    disconnect(historyWidget, nullptr, this, nullptr);
    // The base classes send events as they go (the focus leaving, say).
    if (LumBubbleKeyboard* keyboard = LumBubbleKeyboard::of(historyWidget))
        keyboard->watchView(nullptr);
}

namespace {
// The view whose refit is running. The scroll range update may show or hide
// the scroll bar and so resize the viewport, which comes straight back into
// resizeEvent(); that nested refit is skipped.
const LumBubbleBrowserView* refittingView = nullptr;

// The view whose own geometry is changing (resize, show): its refit lets the
// scroll area lay itself out in full.
const LumBubbleBrowserView* reframingView = nullptr;

// Set on a view to have every refit take the scroll area's full layout, even
// where setting the range directly gives the same; tests compare the two.
const char* const FullScrollLayoutProperty = "lumbubbleFullScrollLayout";

// Set on a view while it keeps its vertical bar shown because the content
// needs the bar at the full width but not at the width the bar leaves
// (pictures shrink with the line). Without that, showing and hiding the bar
// would relay each other out for ever.
const char* const PinnedBarProperty = "lumbubbleBarPinned";

// Whether the view carries the flag. Looking a name up goes through every
// property of the class hierarchy first; a view without dynamic properties,
// the usual case at every refit, is answered without that.
bool hasFlag(const QObject* object, const char* name)
{
    return !object->dynamicPropertyNames().isEmpty() && object->property(name).toBool();
}
} // namespace

void LumBubbleBrowserView::refit()
{
    if (refittingView == this)
        return;
    const LumBubbleBrowserView* const outer = refittingView;
    refittingView = this;
    if (hasFlag(this, PinnedBarProperty)) {
        // Removed rather than cleared, so that later refits find no flags.
        setProperty(PinnedBarProperty, QVariant());
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    if (!fitAtViewportWidth() && !fitAtViewportWidth()) {
        setProperty(PinnedBarProperty, true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        fitAtViewportWidth();
    }
    refittingView = outer;
}

// The refit for a change of the view's own geometry, which the scroll area
// answers with its full layout.
void LumBubbleBrowserView::reframingRefit()
{
    const LumBubbleBrowserView* const outer = reframingView;
    reframingView = this;
    refit();
    reframingView = outer;
}

// Lays the history out at the viewport's size and brings the scroll range up
// to date; false when that showed or hid the bar and so changed the width.
bool LumBubbleBrowserView::fitAtViewportWidth()
{
    const QSize size = viewport()->size();
    historyWidget->resizeHistory(size);
    updateScrollRange();
    return viewport()->size() == size;
}

// A resizable scroll area takes its widget's new minimum height into the
// scroll range only when it handles the layout request that the change posts
// (at once only when a visible widget grows). Handling it here means the
// maximum is current when we scroll to it right after a refit.
void LumBubbleBrowserView::updateScrollRange()
{
    if (setScrollRangeDirectly())
        return;
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
}

// The scroll area's layout places the bars and the viewport, which costs the
// bars' size hints (slow under a style sheet), and then sizes the widget and
// sets the range. While the bars stay as they are, the viewport keeps its size
// and only the second half can change: that is done here, to the same result.
// False, with nothing changed, wherever the full layout could differ.
bool LumBubbleBrowserView::setScrollRangeDirectly()
{
    if (reframingView == this || !widgetResizable() || widget() != historyWidget
        || verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded || horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
        || isRightToLeft() || !viewportMargins().isNull()
        || hasFlag(this, FullScrollLayoutProperty))
        return false;
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    if (horizontal->isVisibleTo(this) || horizontal->minimum() != 0 || horizontal->maximum() != 0)
        return false;
    // The viewport must be where the last layout put it, beside the bar if
    // that is shown.
    const QSize port = viewport()->size();
    const QSize area = contentsRect().size();
    const bool barShown = vertical->isVisibleTo(this);
    const int barExtent = barShown && vertical->parentWidget() ? vertical->parentWidget()->width() : 0;
    if (port.height() != area.height() || port.width() + barExtent != area.width())
        return false;
    // The widget fills the viewport, grows with its minimum height and needs
    // the bar exactly when that is taller than the viewport.
    const QSize minimum = historyWidget->minimumSize();
    const QSize maximum = historyWidget->maximumSize();
    const int height = qMax(port.height(), minimum.height());
    if (minimum.width() > port.width() || maximum.width() < port.width() || maximum.height() < height
        || (minimum.height() > port.height()) != barShown)
        return false;
    historyWidget->resize(port.width(), height);
    vertical->setRange(0, height - port.height());
    vertical->setPageStep(port.height());
    horizontal->setPageStep(port.width());
    // A range that shrank under the value moved the value, and the scroll
    // area the widget with it; this covers a widget that was elsewhere.
    historyWidget->move(-horizontal->value(), -vertical->value());
    return true;
}

void LumBubbleBrowserView::repaintHistory()
{
    historyWidget->update();
}

void LumBubbleBrowserView::syncScrollState()
{
    historyWidget->setScrollBarPageStep(verticalScrollBar()->pageStep());
    historyWidget->changeScrollValue(verticalScrollBar()->value());
}

void LumBubbleBrowserView::beginMessage(LumBubbleInfo* info)
{
    historyWidget->beginMessage(info);
    repaintHistory();
}

void LumBubbleBrowserView::beginSystemInfo(SeverityLevel level)
{
    historyWidget->beginSystemInfo(level);
    repaintHistory();
}

void LumBubbleBrowserView::insertTextBlock(const QString& text, bool toSystemInfo)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->insertTextBlock(text, toSystemInfo);
    // An entry already listed may have grown; anchoring answers that at once.
    if (change.contentHeightChanged())
        refit();
    repaintHistory();
}

void LumBubbleBrowserView::insertLinkBlock(const QString& text, const QString& key, bool toSystemInfo)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->insertLinkBlock(text, key, toSystemInfo);
    // An entry already listed may have grown; anchoring answers that at once.
    if (change.contentHeightChanged())
        refit();
    repaintHistory();
}

void LumBubbleBrowserView::insertEmojiBlock(const QString& path)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->insertEmojiBlock(path);
    // An entry already listed may have grown; anchoring answers that at once.
    if (change.contentHeightChanged())
        refit();
    repaintHistory();
}

void LumBubbleBrowserView::insertImageBlock(const QString& path)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->insertImageBlock(path);
    // An entry already listed may have grown; anchoring answers that at once.
    if (change.contentHeightChanged())
        refit();
    repaintHistory();
}

void LumBubbleBrowserView::insertControlBlock(LumOleControlInterface* control)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->insertControlBlock(control);
    // An entry already listed may have grown; anchoring answers that at once.
    if (change.contentHeightChanged())
        refit();
    repaintHistory();
}

void LumBubbleBrowserView::endMessage(const QString& text, bool append)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->endMessage(text, append);
    refit();
    repaintHistory();
}

void LumBubbleBrowserView::endSystemInfo(bool append)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->endSystemInfo(append);
    refit();
    repaintHistory();
}

void LumBubbleBrowserView::insertEventMsg(const QString& text, bool append)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->insertEventMsg(text, append);
    refit();
    repaintHistory();
}

void LumBubbleBrowserView::insertHintMsg(const QString& text, bool append)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->insertHintMsg(text, append);
    refit();
    repaintHistory();
}

void LumBubbleBrowserView::insertSystemInfoMsg(const QString& text, bool append)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->insertSystemInfoMsg(text, append);
    refit();
    repaintHistory();
}

void LumBubbleBrowserView::insertControlMsg(LumOleControlInterface* control, const LumBubbleInfo& info,
                                            const QString& timeText, bool append)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->insertControlMsg(control, info, timeText, append);
    refit();
    repaintHistory();
}

void LumBubbleBrowserView::insertStickerMsg(const QString&)
{
}

void LumBubbleBrowserView::insertDocumentMsg(const QString&)
{
}

void LumBubbleBrowserView::clearMessages()
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    // The widget's onUpdate() runs the stick-to-bottom relayout during the call.
    historyWidget->clearMessages();
    repaintHistory();
}

bool LumBubbleBrowserView::clearFirstMessage()
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    const bool removed = historyWidget->clearFirstMessage();
    repaintHistory();
    return removed;
}

bool LumBubbleBrowserView::clearSecondMessage(int& height)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    const bool removed = historyWidget->clearSecondMessage();
    height = historyWidget->resizeHistory(viewport()->size());
    updateScrollRange();
    repaintHistory();
    return removed;
}

quint64 LumBubbleBrowserView::lastEntryId() const
{
    return historyWidget->lastEntryId();
}

int LumBubbleBrowserView::entryCount() const
{
    return historyWidget->entryCount();
}

quint64 LumBubbleBrowserView::entryIdAt(int index) const
{
    return historyWidget->entryIdAt(index);
}

int LumBubbleBrowserView::entryIndex(quint64 id) const
{
    return historyWidget->entryIndex(id);
}

QString LumBubbleBrowserView::entryText(quint64 id) const
{
    return historyWidget->entryText(id);
}

QRect LumBubbleBrowserView::entryRect(quint64 id) const
{
    return historyWidget->entryRect(id);
}

quint64 LumBubbleBrowserView::entryAt(const QPoint& historyPos) const
{
    return historyWidget->entryAt(historyPos);
}

bool LumBubbleBrowserView::removeEntry(quint64 id)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    // The widget's onUpdate() runs the relayout during the call.
    const bool removed = historyWidget->removeEntry(id);
    if (removed)
        repaintHistory();
    return removed;
}

bool LumBubbleBrowserView::replaceEntry(quint64 oldId, quint64 newId)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    const bool replaced = historyWidget->replaceEntry(oldId, newId);
    if (replaced)
        repaintHistory();
    return replaced;
}

void LumBubbleBrowserView::selectAll()
{
    historyWidget->selectAll();
}

bool LumBubbleBrowserView::hasSelection() const
{
    return historyWidget->hasSelection();
}

void LumBubbleBrowserView::scrollToEntry(quint64 id, QAbstractItemView::ScrollHint hint)
{
    // Exact positions: what a change of width left for later is done first.
    completeLayout();
    const QRect rect = historyWidget->entryRect(id);
    if (rect.isNull())
        return;
    scrollRectIntoView(rect, hint);
}

void LumBubbleBrowserView::scrollRectIntoView(const QRect& rect, QAbstractItemView::ScrollHint hint)
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(LumBubbleScrollTarget::valueShowing(*bar, viewport()->height(), rect, hint));
    repaintHistory();
}

bool LumBubbleBrowserView::wantsContextMenu() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&LumBubbleBrowserView::contextMenuAboutToShow));
}

void LumBubbleBrowserView::announceContextMenu(QMenu* menu, quint64 entryId, const QString& linkValue)
{
    Q_EMIT contextMenuAboutToShow(menu, entryId, linkValue);
}

void LumBubbleBrowserView::copySelected()
{
    historyWidget->copySelected();
}

void LumBubbleBrowserView::setAvatarRecheckInterval(int milliseconds)
{
    LumBubbleHistoryWidget::setAvatarRecheckInterval(milliseconds);
}

void LumBubbleBrowserView::updateTextScale(int scale)
{
    historyWidget->updateTextScale(scale);
}

void LumBubbleBrowserView::setIncrementalRelayout(bool on)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    historyWidget->setIncrementalRelayout(on);
}

bool LumBubbleBrowserView::incrementalRelayout() const
{
    return historyWidget->incrementalRelayout();
}

void LumBubbleBrowserView::setScrollAnchoring(bool on)
{
    if (LumBubbleScrollAnchoring* keeper = anchoring())
        keeper->setEnabled(on);
}

bool LumBubbleBrowserView::scrollAnchoring() const
{
    const LumBubbleScrollAnchoring* keeper = anchoring();
    return keeper && keeper->isEnabled();
}

LumBubbleScrollAnchoring* LumBubbleBrowserView::anchoring() const
{
    return LumBubbleScrollAnchoring::of(this);
}

int LumBubbleBrowserView::getContentHeight()
{
    completeLayout();
    return historyWidget->height();
}

void LumBubbleBrowserView::completeLayout()
{
    if (historyWidget->completeLayout())
        updateScrollRange();
}

bool LumBubbleBrowserView::isScrollInBottom(int tolerance)
{
    completeLayout();
    // In 64 bits: the absolute value of INT_MIN does not fit an int.
    const QScrollBar* bar = verticalScrollBar();
    return std::llabs(qint64(bar->maximum()) - bar->value()) <= std::llabs(qint64(tolerance));
}

void LumBubbleBrowserView::scrollToBottom()
{
    completeLayout();
    updateScrollRange();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    repaintHistory();
}

int LumBubbleBrowserView::findText(const QString& text, QTextDocument::FindFlags flags)
{
    const int count = historyWidget->findText(text, flags);
    scrollToCurrentFind();
    return count;
}

bool LumBubbleBrowserView::findNext()
{
    if (!historyWidget->findNext())
        return false;
    scrollToCurrentFind();
    return true;
}

bool LumBubbleBrowserView::findPrevious()
{
    if (!historyWidget->findPrevious())
        return false;
    scrollToCurrentFind();
    return true;
}

void LumBubbleBrowserView::clearFind()
{
    historyWidget->clearFind();
}

int LumBubbleBrowserView::findMatchCount() const
{
    return historyWidget->findMatchCount();
}

int LumBubbleBrowserView::currentFindIndex() const
{
    return historyWidget->currentFindIndex();
}

void LumBubbleBrowserView::scrollToCurrentFind()
{
    if (historyWidget->currentFindIndex() < 0)
        return;
    // Exact positions, as for an entry.
    completeLayout();
    const QRect rect = historyWidget->currentFindRect();
    if (!rect.isNull())
        scrollRectIntoView(rect, QAbstractItemView::EnsureVisible);
}

void LumBubbleBrowserView::setKeyboardNavigation(bool on)
{
    historyWidget->setKeyboardNavigation(on);
}

bool LumBubbleBrowserView::keyboardNavigation() const
{
    return historyWidget->keyboardNavigation();
}

void LumBubbleBrowserView::setBackgroundImageDecoding(bool on)
{
    historyWidget->setBackgroundImageDecoding(on);
}

bool LumBubbleBrowserView::backgroundImageDecoding() const
{
    return historyWidget->backgroundImageDecoding();
}

void LumBubbleBrowserView::linkHoverEvent(const QString&, bool)
{
}

void LumBubbleBrowserView::linkClickEvent(const QString&, bool)
{
}

void LumBubbleBrowserView::resizeEvent(QResizeEvent* e)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    reframingRefit();
    repaintHistory();
    syncScrollState();
    QScrollArea::resizeEvent(e);
}

void LumBubbleBrowserView::showEvent(QShowEvent* e)
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    if (LumBubbleScrollAnchoring* keeper = anchoring())
        keeper->viewShown();
    reframingRefit();
    repaintHistory();
    QWidget::showEvent(e);
}

void LumBubbleBrowserView::onScrollbarValueChanged(int value)
{
    historyWidget->changeScrollValue(value);
}

void LumBubbleBrowserView::onBubbleHistoryWidgetUpdate()
{
    const LumBubbleScrollAnchoring::Change change(anchoring());
    // Measured before the refit moves the maximum.
    QScrollBar* bar = verticalScrollBar();
    const int distance = std::abs(bar->maximum() - bar->value());
    refit();
    if (distance <= StickToBottomTolerance) {
        bar->setValue(bar->maximum());
        repaintHistory();
    }
}
