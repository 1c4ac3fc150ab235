#pragma once

#include "LumBubbleGlobal.h"
#include "LumBubbleInfo.h"
#include "LumOleControlInterface.h"
#include "SystemInfoMessageInfo.h"

#include <QAbstractItemView>
#include <QScrollArea>

#include <cstdint>

class QMenu;
class LumBubbleHistoryWidget;

// The scroll view a host puts into its window to show a conversation. It holds
// one LumBubbleHistoryWidget, forwards every building call to it, lays it out
// again at the viewport's width after every change that adds or removes an
// entry, and keeps the view at the bottom when it was there.
//
// Subclass it and override linkClickEvent() to open links.
class LUMBUBBLE_EXPORT LumBubbleBrowserView : public QScrollArea {
    Q_OBJECT

public:
    explicit LumBubbleBrowserView(QWidget* parent = nullptr, int textScale = 100);
    ~LumBubbleBrowserView() override;

    // A message: beginMessage, any number of blocks, endMessage.
    void beginMessage(LumBubbleInfo* info);
    void insertTextBlock(const QString& text, bool toSystemInfo);
    void insertLinkBlock(const QString& text, const QString& key, bool toSystemInfo);
    void insertEmojiBlock(const QString& path);
    void insertImageBlock(const QString& path);
    void insertControlBlock(LumOleControlInterface* control);
    void endMessage(const QString& text, bool append);

    // System information: beginSystemInfo, text and link blocks with
    // toSystemInfo true, endSystemInfo.
    void beginSystemInfo(SeverityLevel level);
    void endSystemInfo(bool append);

    // Single-call entries.
    void insertEventMsg(const QString& text, bool append);
    void insertHintMsg(const QString& text, bool append);
    void insertSystemInfoMsg(const QString& text, bool append);
    void insertControlMsg(LumOleControlInterface* control, const LumBubbleInfo& info,
                          const QString& timeText, bool append);
    void insertStickerMsg(const QString& path);
    void insertDocumentMsg(const QString& path);

    // Removal.
    virtual void clearMessages();
    bool clearFirstMessage();
    // `height` receives the height the history now wants, whether or not
    // anything was removed.
    bool clearSecondMessage(int& height);

    void copySelected();
    void updateTextScale(int scale);

    // Entries by id, as the history widget's (see LumBubbleHistoryWidget).
    // removeEntry() and replaceEntry() lay the history out again, as the
    // building calls do.
    quint64 lastEntryId() const;
    int entryCount() const;
    quint64 entryIdAt(int index) const;
    int entryIndex(quint64 id) const;
    QString entryText(quint64 id) const;
    // In the history widget's coordinates.
    QRect entryRect(quint64 id) const;
    quint64 entryAt(const QPoint& historyPos) const;
    bool removeEntry(quint64 id);
    bool replaceEntry(quint64 oldId, quint64 newId);
    void selectAll();
    bool hasSelection() const;

    // Scrolls so that the entry shows as `hint` asks: EnsureVisible scrolls
    // as little as shows it (its top, when it is taller than the view),
    // PositionAtTop, PositionAtBottom and PositionAtCenter put it there as
    // far as the scroll range allows. Does nothing for an id not listed.
    void scrollToEntry(quint64 id, QAbstractItemView::ScrollHint hint = QAbstractItemView::EnsureVisible);
    // As LumBubbleHistoryWidget::setAvatarRecheckInterval (every history of
    // the process).
    static void setAvatarRecheckInterval(int milliseconds);

    // Off by default. On, a change of the view's width lays out only what is
    // shown at once and the rest while the event loop is idle, keeping the
    // entry at the top of the view where it is on screen (see
    // LumBubbleHistoryWidget::setIncrementalRelayout). getContentHeight(),
    // isScrollInBottom() and scrollToBottom() finish that work first.
    void setIncrementalRelayout(bool on);
    bool incrementalRelayout() const;

    int getContentHeight();
    bool isScrollInBottom(int tolerance);
    void scrollToBottom();

    // Pictures decoded by worker threads; see the history widget's.
    void setBackgroundImageDecoding(bool on);
    bool backgroundImageDecoding() const;

Q_SIGNALS:
    void onAvatarMouseClicked(uint64_t userId);
    // Once connected, a right click on any entry opens a context menu: this
    // is emitted first, with the menu (holding Copy, enabled only with a
    // selection under the click), the entry and the value of the link under
    // the pointer (a message link's text, a system information link's key;
    // empty elsewhere), so that the host adds its own actions. The menu is
    // the library's and goes after it closes. Unconnected, right clicks
    // behave as they always have.
    void contextMenuAboutToShow(QMenu* menu, quint64 entryId, const QString& linkValue);

protected:
    // The pointer entered a link (a message link's text with false, a system
    // information link's key with true) or left links (an empty value with
    // false). Does nothing by default.
    virtual void linkHoverEvent(const QString& value, bool isSystemInfo);
    // The user clicked a link: a message link's text with false, a system
    // information link's key with true. Does nothing by default.
    virtual void linkClickEvent(const QString& value, bool isSystemInfo);

    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private Q_SLOTS:
    void onScrollbarValueChanged(int value);
    void onBubbleHistoryWidgetUpdate();

private:
    friend class LumBubbleHistoryWidget;
    // For the history widget's right click: whether a host is connected to
    // contextMenuAboutToShow, and the emission.
    bool wantsContextMenu() const;
    void announceContextMenu(QMenu* menu, quint64 entryId, const QString& linkValue);
    // Scrolls the history's `rect` into view as `hint` asks.
    void scrollRectIntoView(const QRect& rect, QAbstractItemView::ScrollHint hint);

    void refit();
    void reframingRefit();
    // Finishes the history's pending layout work, with the scroll range.
    void completeLayout();
    bool fitAtViewportWidth();
    void updateScrollRange();
    bool setScrollRangeDirectly();
    void repaintHistory();
    void syncScrollState();

    LumBubbleHistoryWidget* historyWidget;
};
