#pragma once

#include "LumBubbleGlobal.h"
#include "LumBubbleInfo.h"
#include "LumOleControlInterface.h"
#include "SystemInfoMessageInfo.h"

#include <QScrollArea>

#include <cstdint>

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

    // For a host whose style service now answers with another theme: every
    // view and history widget of the process reads its style again (entries,
    // fonts, images, the view's style sheet), lays out and repaints; a view
    // at the bottom stays there. As LumBubbleHistoryWidget::reloadStyle().
    static void reloadStyle();

Q_SIGNALS:
    void onAvatarMouseClicked(uint64_t userId);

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
    void refit();
    void reframingRefit();
    // Finishes the history's pending layout work, with the scroll range.
    void completeLayout();
    bool fitAtViewportWidth();
    void updateScrollRange();
    bool setScrollRangeDirectly();
    void repaintHistory();
    void syncScrollState();
    // The view's style sheet, the background of the whole history.
    void readStyleSheet();

    LumBubbleHistoryWidget* historyWidget;
};
