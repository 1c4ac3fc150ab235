#pragma once

#include "LumBubbleGlobal.h"
#include "LumBubbleInfo.h"
#include "LumOleControlInterface.h"
#include "SystemInfoMessageInfo.h"

#include <QAbstractItemView>
#include <QScrollArea>
#include <QTextDocument>

#include <cstdint>

class QMenu;
class LumBubbleHistoryWidget;
class LumBubbleScrollAnchoring;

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

    // Finding, as LumBubbleHistoryWidget::findText and the calls after it;
    // each call that makes a match current scrolls it into view as little
    // as it takes (not at all when it is shown whole already).
    int findText(const QString& text, QTextDocument::FindFlags flags = QTextDocument::FindFlags());
    bool findNext();
    bool findPrevious();
    void clearFind();
    // As the history widget's: how many matches the last findText() marked,
    // and the current one's place among them (oldest first; -1 for none).
    int findMatchCount() const;
    int currentFindIndex() const;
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

    // Off by default: the view scrolls by itself only to stay at the bottom
    // when the history asks for a relayout. On, it keeps its place whatever
    // changes: a view at the bottom (within 5 pixels) stays at the bottom
    // through appends, resizes, entries growing and removals; elsewhere the
    // entry at the top of the view stays where it is on screen while entries
    // above it are added, removed or change height. Shown for the first time
    // with content, it starts at the bottom.
    void setScrollAnchoring(bool on);
    bool scrollAnchoring() const;

    int getContentHeight();
    bool isScrollInBottom(int tolerance);
    void scrollToBottom();

    // Off by default. On, the history takes the focus with Tab (and the
    // focus the view is given) and the keyboard moves through the entries
    // and their links; see LumBubbleHistoryWidget::setKeyboardNavigation.
    void setKeyboardNavigation(bool on);
    bool keyboardNavigation() const;

    // Pictures decoded by worker threads; see the history widget's.
    void setBackgroundImageDecoding(bool on);
    bool backgroundImageDecoding() const;

    // For a host whose style service now answers with another theme: every
    // view and history widget of the process reads its style again (entries,
    // fonts, images, the view's style sheet), lays out and repaints; a view
    // at the bottom stays there. As LumBubbleHistoryWidget::reloadStyle().
    static void reloadStyle();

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
    // The view arrived at the top of the history, moved by the user or the
    // host, or by a change that left it there; once per arrival.
    void reachedTop();
    // The view came within 5 pixels of the bottom (true) or left it (false).
    void atBottomChanged(bool atBottom);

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
    // Scrolls the current match into view as scrollToEntry() does with
    // EnsureVisible.
    void scrollToCurrentFind();
    void syncScrollState();
    LumBubbleScrollAnchoring* anchoring() const;
    // The view's style sheet, the background of the whole history.
    void readStyleSheet();

    LumBubbleHistoryWidget* historyWidget;
};
