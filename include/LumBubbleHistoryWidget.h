#pragma once

#include "LumBubbleGlobal.h"
#include "LumBubbleHistory.h"
#include "LumBubbleInfo.h"
#include "LumOleControlInterface.h"
#include "LumOleHostInterface.h"
#include "SystemInfoMessageInfo.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <boost/function.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class QAbstractScrollArea;
class QAction;
class QMimeData;
class QScrollBar;
class CusShadowMenu;
class LumBubbleBrowserView;
class LumBubbleLink;
class LumBubbleScrollAnchor;
class LumBubbleScrollAnchoring;

namespace lumtest {
struct HistoryWidgetAccess;
}

// The painting widget of the history. Its minimum height follows the content
// height; it is meant to sit inside a scroll area (LumBubbleBrowserView, or a
// host's own), which tells it the scroll position and page step so that it
// paints only the visible band.
class LUMBUBBLE_EXPORT LumBubbleHistoryWidget : public QWidget, public LumOleHostInterface {
    Q_OBJECT

public:
    using LinkHandler = boost::function<void(const QString&, bool)>;

    explicit LumBubbleHistoryWidget(QWidget* parent = nullptr, int textScale = 100);
    ~LumBubbleHistoryWidget() override;

    // Building protocol.
    void beginMessage(LumBubbleInfo* info);
    void beginSystemInfo(SeverityLevel level);
    void insertTextBlock(const QString& text, bool toSystemInfo);
    void insertLinkBlock(const QString& text, const QString& key, bool toSystemInfo);
    void endMessage(const QString& text, bool append);
    void endSystemInfo(bool append);

    // Further entries.
    void insertEmojiBlock(const QString& path);
    void insertImageBlock(const QString& path);
    void insertControlBlock(LumOleControlInterface* control);
    void insertEventMsg(const QString& text, bool append);
    void insertHintMsg(const QString& text, bool append);
    void insertSystemInfoMsg(const QString& text, bool append);
    void insertControlMsg(LumOleControlInterface* control, const LumBubbleInfo& info,
                          const QString& timeText, bool append);
    void insertStickerMsg(const QString& path);
    void insertDocumentMsg(const QString& path);

    // Removal; each asks for a relayout (onUpdate()) whether or not anything went.
    void clearMessages();
    bool clearFirstMessage();
    bool clearSecondMessage();

    void copySelected();
    void updateTextScale(int scale);

    // Entries by id. Every entry listed by endMessage, endSystemInfo,
    // insertEventMsg, insertHintMsg or insertControlMsg gets an id, 1, 2, 3
    // ... in listing order, never given twice by this widget (not even after
    // clearMessages()). Ending the open message again while it is listed
    // lists nothing and keeps its id; ended again after its removal, it is
    // listed under a new id. Index 0 is the top entry.
    quint64 lastEntryId() const; // 0 before any
    int entryCount() const;
    quint64 entryIdAt(int index) const; // 0 out of range
    int entryIndex(quint64 id) const;   // -1 when not listed
    // The text the entry shows: a message's plain text as copying all of it
    // gives it, without its copy header; the text of an event, a hint or
    // system information (with its link texts); empty for a control message
    // or an id not listed.
    QString entryText(quint64 id) const;
    // The entry's band in this widget's coordinates, as laid out now (with
    // incremental relayout, possibly from an earlier width: see
    // completeLayout()); null when not listed.
    QRect entryRect(quint64 id) const;
    // The entry under pos, 0 where there is none.
    quint64 entryAt(const QPoint& pos) const;
    // Removes one entry anywhere, as clearFirstMessage() removes the first;
    // false when not listed.
    bool removeEntry(quint64 id);
    // Entry newId (typically just built with the building protocol) moves
    // into the place of oldId, which is removed as by removeEntry(); false,
    // with nothing changed, when either is not listed or both are the same.
    bool replaceEntry(quint64 oldId, quint64 newId);
    // Selects as a drag from above the first entry to below the last would.
    void selectAll();
    // Whether a drag, a double click or selectAll() has selected into an
    // entry since the selection was last cleared.
    bool hasSelection() const;

    // Finding. Marks every match of `text` in the text the entries show
    // (messages' text and links, system information, events, hints; never
    // across two entries, a line break or a picture) in the style's
    // "msg_bubble_find_color", honouring FindCaseSensitively and
    // FindWholeWords (without the first, case is ignored). The newest match
    // becomes current and is marked more strongly. Returns the number of
    // matches; an empty text clears. Entries listed later are not searched
    // until the next call; removed ones take their matches with them.
    int findText(const QString& text, QTextDocument::FindFlags flags = QTextDocument::FindFlags());
    // The current match one towards newer entries, or older ones; false, with
    // nothing changed, when there is none further.
    bool findNext();
    bool findPrevious();
    // Takes the marks away.
    void clearFind();
    int findMatchCount() const;
    // The current match's place among the matches, oldest first (0 is the
    // oldest); -1 when there is none.
    int currentFindIndex() const;
    // The current match's bounding rectangle in the widget's coordinates,
    // laid out exactly (completeLayout() first); null when there is none.
    QRect currentFindRect();

    // Lays everything out at size.width() (with incremental relayout, what
    // is shown at once and the rest later) and returns the wanted height.
    int resizeHistory(QSize size);
    void changeScrollValue(int value);
    void setScrollBarPageStep(int step);

    // Off by default: a change of width lays the whole history out before
    // the call (resizeHistory, or the paint) returns. On, only the entries
    // of the painted band are laid out at once; the others keep their last
    // heights and are laid out in short steps while the event loop is idle.
    // Meanwhile the entry at the top of the view stays where it is on
    // screen: as heights above it change, the scroll bar of the scroll area
    // holding the widget moves with them. Once the steps are done, every
    // height is the one a synchronous layout gives. Calls that need exact
    // heights finish the steps first (see completeLayout()).
    void setIncrementalRelayout(bool on);
    bool incrementalRelayout() const;
    // Lays out at once whatever a change of width left for later, keeping
    // the entry at the top of the view where it is on screen. The removal
    // calls, copying, and pointer input that selects, clicks or lands on an
    // entry not laid out yet do this themselves; a host that reads the
    // widget's height or the scroll range itself calls it first. False when
    // nothing was pending.
    bool completeLayout();

    // onClick receives (value, isSystemInfo) for a clicked link: a message
    // link's text with false, a system information link's key with true.
    // onHover receives the same arguments when the pointer (no button held)
    // enters such a link, and once ("", false) when it leaves links or the
    // widget. Empty handlers are not called.
    void setLinkHandler(LinkHandler onClick, LinkHandler onHover);

    // How often an avatar's file is checked for a change, for every history
    // of the process: 0 (the default) at every paint that shows it; more, at
    // most once in that many milliseconds, so that a changed file shows at
    // the first paint after its next check.
    static void setAvatarRecheckInterval(int milliseconds);
    static int avatarRecheckInterval();

    // Off by default: the widget takes no focus of its own. On, it takes the
    // focus with Tab (inside a LumBubbleBrowserView, also the focus the view
    // is given) and the keyboard moves through the entries and their links:
    // see "Keyboard navigation" in docs/api.md. Off again, the focus policy
    // is the one it had before.
    void setKeyboardNavigation(bool on);
    bool keyboardNavigation() const;

    // Emits onUpdate(). A control that asks while the library is calling it
    // (laying it out, painting, selecting, copying, hiding it) is answered
    // once that call has returned: the requests made meanwhile give one
    // onUpdate(), from the event loop or at the start of the next paint,
    // whichever comes first.
    void relayoutHost() override;

    // Off (the default): emoji and pictures are read on the GUI thread, each
    // when it is first painted at a size. On: a picture file is sized from
    // its header when it is inserted, and a picture of more than 256 x 256
    // pixels is decoded by a worker thread when it is first painted at a
    // size; until it arrives and is repainted, its room shows the picture at
    // another size if one is kept, or stays empty. Pictures are then also
    // decoded for the device pixel ratio of the screen.
    void setBackgroundImageDecoding(bool on);
    bool backgroundImageDecoding() const;

    // For a host whose style service now answers with another theme: the
    // library reads its style again (every key, font and image), and every
    // history widget and browser view of the process takes it: each entry
    // is laid out anew and repainted, each widget asks for a relayout
    // (onUpdate()) and each view reads its style sheet again. Without this
    // call the style is read once, as entries are first made.
    static void reloadStyle();

Q_SIGNALS:
    void onUpdate();
    void onAvatarMouseClicked(uint64_t userId);

protected Q_SLOTS:
    void doDragScroll();
    void onSelectionMenuTriggered(QAction* action);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void leaveEvent(QEvent* e) override;
    // A right-to-left layout direction mirrors the history.
    void changeEvent(QEvent* e) override;

private:
    // White-box tests reach the model through this.
    friend struct lumtest::HistoryWidgetAccess;
    // A browser view that keeps its place reads the entries' tops.
    friend class LumBubbleScrollAnchoring;
    // Assistive technologies read the entries through the model.
    friend class LumBubbleAccessibleHistory;
    // The keyboard's keys, navigation and focus frame.
    friend class LumBubbleKeyboard;
    // Pressing an entry's link or avatar clicks it.
    friend class LumBubbleEntryTargets;
    // For them: selects as a drag from a to b does; and has every entry hold
    // its part of the selection now (false when there is none).
    void selectBetween(const QPoint& a, const QPoint& b);
    bool settleSelection();
    // Marks the widget as calling out to embedded controls for its scope.
    class CallingOut;

    // The entry the keyboard has focused; 0 when none (keyboard navigation
    // off, nothing listed, or the history has not had the focus since
    // navigation went on). It stays while the focus is elsewhere.
    quint64 keyboardFocusEntry() const;
    // Where in the focus entry the keyboard is: the index of a link in its
    // searchTextLinks(), -1 on the entry itself, -2 on its avatar.
    int keyboardFocusLink() const;

    // Emits onUpdate() for the requests deferred while calling out, if any.
    void honourDeferredRelayout();
    // Takes the style read again by reloadStyle().
    void restyle();

    // Makes the widget `height` tall, or as tall as Qt lets it be.
    void fitHeight(int height);
    // The relayout of a resize or paint: of the band only, when incremental.
    int relayoutForView(int width);
    // Lays out pending entries until the deadline, then fits the height and
    // moves the scroll bar so that the entry at the top of the view stays
    // where it was; returns how far the bar moved.
    int layOutPendingKeepingView(const QDeadlineTimer& deadline);
    // Moves the scroll bar so that the marked entry is back where it was in
    // the view, as far as the bar goes (a browser view that anchors keeps
    // its own place instead); returns how far the bar moved.
    int keepAnchor(const LumBubbleScrollAnchor& anchor);
    void scheduleIdleLayout();
    void idleLayoutStep();
    // Pointer input finds exact positions: pending work is done first, and
    // the event's position follows the entry it was over.
    void completeLayoutFor(QMouseEvent* e);
    // After a paint that scrolled, the page beyond the band in that direction
    // is built while idle, so that scrolling on finds it built.
    void scheduleNextPage(int direction);
    void buildNextPage(int direction);
    // Whether a right click at p lies on a selection that copies something.
    bool rightClickOnSelection(const QPoint& p);
    // The scroll area holding the widget (its viewport's parent); null
    // without one.
    QAbstractScrollArea* holdingArea() const;
    // The same, if it is a LumBubbleBrowserView.
    LumBubbleBrowserView* hostingView() const;
    // The context menu of a host connected to the view's
    // contextMenuAboutToShow, for `entry` under p; false when the widget
    // went meanwhile.
    bool execHostMenu(LumBubbleBrowserView& view, const QPoint& p, quint64 entry, bool onSelection);
    // The same with the link's value given, Copy enabled when `copyEnabled`.
    bool execHostMenuAt(LumBubbleBrowserView& view, const QPoint& p, quint64 entry, const QString& linkValue,
                        bool copyEnabled);
    // The context menu the keyboard opens for `entry` at p: the host's, when
    // one is connected, else the one-entry menu when the selection copies
    // something. False when the widget went meanwhile.
    bool execKeyboardMenu(const QPoint& p, quint64 entry, const QString& linkValue);
    // Copies the entry at `index` as a selection of all of it would, and
    // leaves nothing selected.
    void copyEntry(int index);
    void processHoveredLink(std::unique_ptr<LumBubbleLink>& link);
    void leaveHoveredLink();
    void processClickedLink(std::unique_ptr<LumBubbleLink>& link);
    void adoptControl(LumOleControlInterface* control);
    void clearDragSelection();
    void updateDragDirection(const QPoint& p);
    // The scroll bar drag-scrolling moves: that of the scroll area holding
    // the widget; null without one.
    QScrollBar* dragScrollBar() const;
    // Whether a drag-scroll tick would move the view now.
    bool dragScrollCanMove() const;
    // Every clipboard form of the selection; null when nothing is selected.
    QMimeData* selectionMimeData();
    // Offers the selection as the X11 primary selection where there is one.
    void publishPrimarySelection();

    LumBubbleHistory history;
    bool pressedOnAvatar;
    // While the history calls into embedded controls, a relayout they ask for
    // would rebuild what it is walking: it is deferred instead. (Both sit in
    // what was padding, so the layout of the class stays as it was.)
    bool callingOut;
    bool relayoutDeferred;
    // A build of the next page is queued. (In what was padding.)
    bool nextPageQueued;
    quint64 pressedUserId;
    bool leftPressed;
    bool dragging;
    // The left button went down for a double click: its release ends that,
    // it is not a click of its own. (In what was padding.)
    bool doubleClickHeld;
    // An idle layout step is queued. (In what was padding.)
    bool idleLayoutQueued;
    // Pictures are decoded by worker threads (in what was padding).
    bool decodesInBackground;
    QPoint pressPos;
    QPoint releasePos;
    std::vector<QRect> selectionRects;
    QTimer dragScrollTimer;
    int dragScrollSpeed;
    int dragDirection;
    int dragScrollStep;
    int scrollValue;
    int pageStep;
    // The minimum height the widget set last, as wanted (Qt caps it at
    // QWIDGETSIZE_MAX). In what was padding.
    int fittedHeight;
    LinkHandler linkClickHandler;
    LinkHandler linkHoverHandler;
    int bottomHeight;
    // The scroll value of the last paint, for the direction of scrolling. (In
    // what was padding.)
    int lastPaintedScroll;
    CusShadowMenu* menu;
    // The link the pointer hovers, for the hover handler: its kind (NoneKind
    // when none) and value.
    int hoveredLinkType;
    QString hoveredLinkValue;
};
