#pragma once
// The model behind LumBubbleHistoryWidget: the ordered list of history items,
// their vertical stacking, band painting, hit testing, selection across items,
// copy assembly, removal and the building protocol.
//
// All points are in the widget's coordinates: the history occupies the widget
// from y = 0 downwards, the first item starts below a top band of topHeight.
//
// The tops of the items are kept between relayouts and brought up to date
// where heights changed, so painting and hit testing find the items of a band
// by binary search. A relayout at the width of the last one lays out only what
// may have changed since: items with embedded controls (which may want another
// size at any time), items of kinds the history does not know, and items not
// laid out yet; the others would answer with the height they have. The same
// items, with those that hold a selection, are the only ones that can have
// anything to hide, clear or copy, so only they are told.
//
// A range selection is kept, so that the next one (a drag's next move)
// changes only the items whose part differs; items it covers wholly are
// marked by selectWhole(), which for messages needs no layout. With deferred
// marking on, a drag does not even visit them: it notes which they are, and
// each is marked when something needs its state, with the points and the
// geometry of the drag that covered it (anything that would change that
// geometry marks them first).
//
// With incremental relayout on, a relayout at another width may lay out only
// the items of a band; the others keep the height of their last layout and
// are pending until they are laid out in later steps. Once none is pending,
// every height and top is what a relayout of the whole list gives.

#include "LumBubbleEntryIds.h"
#include "LumBubbleIndexRanges.h"
#include "LumBubbleIndexSet.h"
#include "SystemInfoMessageInfo.h"

#include <QVector>
#include <QDeadlineTimer>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextDocument>

#include <limits>
#include <utility>
#include <memory>
#include <vector>

class QColor;
class QMimeData;
class QPainter;
class ILumBubbleBlock;
class ILumBubbleItem;
class LumBubbleFindHighlight;
class LumBubbleFindResults;
class LumBubbleLink;
class LumBubbleMessage;
class LumBubbleSystemInfo;
class LumOleControlInterface;
struct LumBubbleInfo;

// The list of items moves them as bytes, as it may a shared pointer: removing
// one near the front of a long history then costs a memmove, not a copy of
// every pointer after it (two atomic operations each).
Q_DECLARE_TYPEINFO(std::shared_ptr<ILumBubbleItem>, Q_MOVABLE_TYPE);

class LumBubbleHistory {
public:
    explicit LumBubbleHistory(int textScale);
    ~LumBubbleHistory();

    LumBubbleHistory(const LumBubbleHistory&) = delete;
    LumBubbleHistory& operator=(const LumBubbleHistory&) = delete;

    void updateTextScale(int scale);
    // The item styles were read again: every item, listed or open, takes
    // them (ILumBubbleItem::restyle()), the top band is read again, and the
    // next relayout lays every item out anew, as for another width.
    void reloadStyle();
    // Every item, listed now or later, stands mirrored (a history laid out
    // right to left). Heights stay as they are.
    void setMirrored(bool on);

    // Layout, painting and measuring. Heights add up in 64 bits and are kept
    // within int: past INT_MAX the content height stays at INT_MAX.
    int relayout(int width);
    int contentHeight() const;

    // Off (the default), relayoutBand() is relayout(). On, relayoutBand() at a
    // width other than the last lays out only the items that meet the band
    // from `top` to `bottom` and those laid out at every relayout; relayout()
    // still lays out everything. Switching it off completes pending work.
    void setIncrementalRelayout(bool on);
    bool incrementalRelayout() const { return incremental; }
    int relayoutBand(int width, int top, int bottom);
    bool layoutPending() const { return pendingCount > 0; }
    // Lays out pending items in list order until none is left or the
    // deadline has passed (checked after each item); true while some remain.
    bool layOutPending(const QDeadlineTimer& deadline);
    void completeLayout();
    // Whether the item whose band holds y waits for its layout.
    bool isPendingAt(int y) const;
    // The last item whose top is at or above y (the one holding y, or the
    // last one when y lies below them all), with its top; -1 when y lies
    // above the first item.
    int entryAtOrAbove(int y, int& top) const;
    int entryTop(int index) const;
    // Builds the kept layouts of the messages meeting the band from `top` to
    // `bottom` that have released theirs, as painting them would, so long
    // as the layouts kept for the band from `keptTop` to `keptBottom` (the
    // painted one) are not released for them. Changes nothing that painting
    // them would not.
    void buildKeptLayouts(int top, int bottom, int keptTop, int keptBottom);
    // How many item layouts relayouts and pending work have run; tests count
    // work with it.
    quint64 itemLayoutCount() const { return itemLayouts; }
    // Paints the items of the band from `top` to `bottom`. Of those, items
    // without embedded controls that lie wholly outside the rows from
    // `exposedTop` up to, not including, `exposedBottom` are left out: the
    // painter would clip all they draw.
    void paint(QPainter* painter, int top, int bottom, int exposedTop = std::numeric_limits<int>::min(),
               int exposedBottom = std::numeric_limits<int>::max());

    // Hit testing and selection.
    std::unique_ptr<LumBubbleLink> linkAt(const QPoint& p);
    bool avatarAt(const QPoint& p, quint64& userId);
    void selectRange(const QPoint& a, const QPoint& b, std::vector<QRect>& rects);
    // The same selection, for a drag that goes on: items it covers wholly are
    // marked without a layout, and their rectangles come as one rectangle
    // over their rows, whose columns are all of them; dragRectsContain() sees
    // through it. Each call changes only the items whose part differs from
    // the last call's.
    void selectDragRange(const QPoint& a, const QPoint& b, std::vector<QRect>& rects);
    // Whether p lies on one of the rectangles a drag selection gave; for the
    // rectangle that stands for wholly selected items, on the highlight of
    // one of them.
    bool dragRectsContain(const std::vector<QRect>& rects, const QPoint& p);
    void selectWordAt(const QPoint& p);
    void clearSelection();
    bool hasSelection() const;
    // A selection is active and reaches into at least one entry.
    bool selectsEntries() const;
    // Off (the default), selectDragRange() marks every item it covers wholly
    // as it goes. On, it leaves them as they are until their state is needed:
    // painting them, copying, a right click on the selection, a word
    // selection, the next drag, a change to the list or its layout. Whatever
    // is painted, copied or answered is the same either way. Switching it off
    // marks what waits.
    void setDeferredWholeSelection(bool on);
    bool deferredWholeSelection() const { return deferWhole; }
    // Marks every item that waits for it now.
    void resolveDeferredSelection();
    // How many times selection visited an item (to select, mark or clear
    // it); tests count work with it.
    quint64 itemSelectionCount() const { return selectionVisits; }
    // A new mime object holding the selection as plain text and HTML; the
    // caller owns it.
    QMimeData* selectedMimeData();
    // The same, built in a rich-text document through a cursor, as every
    // item and block can insert: what selectedMimeData() gives without
    // building the document.
    QMimeData* selectedDocumentMimeData();

    // Finding. Every match of `text` in the text the entries listed now show
    // (LumBubbleTextFinder says what matches); the newest is current. Returns
    // how many there are; an empty text clears. Entries listed later are not
    // searched. Painting marks the matches of the items it paints.
    int findText(const QString& text, QTextDocument::FindFlags flags);
    // The current match one towards the newest (older); false when there is
    // none further.
    bool findNext();
    bool findPrevious();
    void clearFind();
    int findCount() const;
    // The current match's index in display order, -1 when none.
    int currentFind() const;
    // The rectangle around the current match as laid out now, null when
    // there is none.
    QRect currentFindRect();
    // The matches of the last find; null when there is none.
    const LumBubbleFindResults* findResults() const { return found.get(); }
    // Makes match `index` current (-1 for none).
    void setCurrentFind(int index);

    // Removing.
    void clearMessages();
    bool clearFirstMessage();
    bool clearSecondMessage();

    // Entries by id: every listed item gets the next id, 1, 2, 3 ..., never
    // given twice by this history; an item listed again (the open message
    // ended after its removal) gets a new one.
    quint64 lastEntryId() const { return ids.last(); }
    int entryCount() const { return items.size(); }
    // 0 out of range.
    quint64 entryIdAt(int index) const { return ids.idAt(index); }
    // -1 when not listed.
    int entryIndex(quint64 id) const { return ids.indexOf(id); }
    // What ILumBubbleItem::plainText() gives; empty when not listed.
    QString entryText(quint64 id) const;
    // The entry's band over the layout width; null when not listed.
    QRect entryRect(quint64 id) const;
    // The entry whose band holds p.y(); 0 where there is none.
    quint64 entryAt(const QPoint& p) const;
    // Removes the entry as clearFirstMessage() removes the first.
    bool removeEntry(quint64 id);
    // Entry newId takes the place of oldId, which goes as by removeEntry();
    // false, with nothing changed, when either is not listed or both are
    // the same.
    bool replaceEntry(quint64 oldId, quint64 newId);
    // A drag from above the first entry to below the last.
    void selectAll(std::vector<QRect>& rects);
    // The positions of the items that may hold part of the selection now
    // (a superset), ascending.
    std::vector<int> mayHoldSelection() const { return LumBubbleIndexSet::united(touched, watched); }
    // The id of the open message while it is listed (blocks inserted now
    // extend it); 0 otherwise.
    quint64 openMessageId() const;
    // Only the entry at `index`, as a drag from just above it to just below
    // it selects it, touching no other; every other selection is cleared.
    void selectEntry(int index, std::vector<QRect>& rects);

    // Building protocol: a message or a system information box is opened,
    // filled with blocks and ended; calls without an open target are ignored.
    // An ended item stays open: blocks inserted later extend it, and ending
    // it again lays it out without listing it a second time.
    void beginMessage(LumBubbleInfo* info);
    void beginSystemInfo(SeverityLevel level);
    void insertTextBlock(const QString& text, bool toSystemInfo);
    void insertLinkBlock(const QString& text, const QString& key, bool toSystemInfo);
    void endMessage(const QString& text, bool append);
    void endSystemInfo(bool append);

    // Further entries. Null controls are ignored.
    void insertEmojiBlock(const QString& path);
    void insertImageBlock(const QString& path);
    void insertControlBlock(LumOleControlInterface* control);
    void insertEventMsg(const QString& text, bool append);
    void insertHintMsg(const QString& text, bool append);
    void insertSystemInfoMsg(const QString& text, bool append);
    void insertControlMsg(LumOleControlInterface* control, const LumBubbleInfo& info,
                          const QString& timeText, bool append);

    // For tests and the widget: the items in display order.
    const QVector<std::shared_ptr<ILumBubbleItem>>& entries() const { return items; }
    // Adds a finished item at the end or the front.
    void addItem(std::shared_ptr<ILumBubbleItem> item, bool append);

private:
    // The index of the item whose band holds y, with its top; -1 when none.
    int itemAt(int y, int& itemTop) const;
    // Adds the block to the open message and lays the message out again.
    void addToOpenMessage(std::shared_ptr<ILumBubbleBlock> block);
    // Lays an open item out again at the layout width; a listed one may have
    // changed height.
    void relayoutOpenItem(ILumBubbleItem* item, bool listed);
    // Adds an item; `laidOut` when it was just laid out at the layout width.
    void listItem(std::shared_ptr<ILumBubbleItem> item, bool append, bool laidOut);
    // Takes the item off the list (its controls already hidden).
    void unlistAt(int index);
    // The open item at `index` leaves the list.
    void noteUnlisted(int index);
    // Takes the item out of the list and of everything kept by position.
    void eraseAt(int index);
    int indexOf(const ILumBubbleItem* item) const;
    // Whether the item must be laid out at every relayout and told to hide,
    // clear and copy even when it was not painted or selected.
    static bool needsWatching(const ILumBubbleItem* item);

    // Relayout at the width of the last one: only what may have changed.
    int relayoutChanged(int width);
    // Pending work: every item waits for a layout at the layout width.
    void markAllPending();
    void dropPending();
    // The item is laid out at the layout width.
    void settle(int index);
    // Lays out the pending item; true when its height changed.
    bool layOutPendingItem(int index);
    // Lays out the pending items that meet the band, as the paint that
    // follows would build them.
    void layOutBand(int top, int bottom);
    // Heights from item `index` on may have changed.
    void heightsChangedFrom(int index) const;
    // Brings the tops up to date without summing the heights again, where
    // that gives exactly what summing would: the item at `index` is about to
    // be removed (`removing`) or to take `height`. False when the tops must
    // be summed again instead.
    bool shiftTops(int index, bool removing, int height);
    // Brings the tops up to date with the items' heights.
    void updateTops() const;
    bool topsOrdered() const;

    // The walks over every item, for histories with items of negative
    // height, whose tops are not in order.
    void paintWalking(QPainter* painter, int top, int bottom);
    int itemAtWalking(int y, int& itemTop) const;
    void selectRangeWalking(const QPoint& from, const QPoint& to, std::vector<QRect>& rects);

    void selectItem(int index, const QPoint& from, const QPoint& to, std::vector<QRect>& rects);
    // Marks the matches of the item just painted at the painter's origin.
    void paintFound(QPainter* painter, ILumBubbleItem* item);
    // How many matches the items above `index` hold.
    int matchesAbove(int index) const;

    // The last range selection over ordered tops, from which the next one
    // starts: its ordered points, the items it touched [spanBegin, spanEnd)
    // and among them those it covered wholly [wholeBegin, wholeEnd).
    struct RangeSelection {
        QPoint from;
        QPoint to;
        int spanBegin = 0;
        int spanEnd = 0;
        int wholeBegin = 0;
        int wholeEnd = 0;
        // The rectangles of the items selected through their lines on the
        // last pass, in widget coordinates, with the item each came from.
        std::vector<std::pair<int, QRect>> exactRects;
        // Wholly covered items that could not mark themselves otherwise.
        LumBubbleIndexSet exactWhole;
        // The rectangle given for the others, when there were any.
        bool hasCoarse = false;
        QRect coarse;
        // The rectangles of deferred items that went through their lines
        // when they were marked, after the pass had given its own.
        std::vector<QRect> lateRects;
    };
    void selectSpan(const QPoint& a, const QPoint& b, std::vector<QRect>& rects, bool exact);
    // The two ways to the selection `next` describes: clearing all that may
    // hold a selection, or changing only what differs from `kept`.
    // With `defer`, items covered wholly that may wait are only noted.
    void selectAfresh(RangeSelection& next, bool defer);
    void selectFromKept(RangeSelection& next, bool defer);
    // Clears the item first when `clear`; `whole` when the drag covers it.
    void selectInSpan(int index, bool whole, bool clear, RangeSelection& next);
    // The items [begin, end), newly covered wholly. Those that may hold a
    // selection are cleared first: with the `last` pass, those of its span
    // and watched ones; without, none (all were cleared). With `defer`,
    // those that may wait are only noted: not those that may hold a
    // selection, nor those whose geometry or content may change without a
    // call that marks them first (watched ones, which every pass visits;
    // ones not laid out yet, whose first layout would give them lines the
    // drag did not see; the open ones, which grow as blocks come).
    void coverWholly(int begin, int end, const RangeSelection* last, bool defer, RangeSelection& next);
    // An end of the span that waited for its marking holds nothing: it is
    // selected without being cleared.
    bool takeDeferred(int index);
    // Marks the waiting items among [begin, end).
    void resolveDeferred(int begin, int end);
    void resolveDeferredAt(int index);
    void clearItem(int index);
    // Clears the items [begin, end) that hold a selection; those that waited
    // for their marking are forgotten.
    void clearLeaving(int begin, int end);
    // Clears every item that may hold a selection, and forgets those that
    // wait.
    void clearSelectedItems();
    // Keeps the rectangles the last pass gave for the item.
    void keepExactRects(int index, RangeSelection& next) const;
    void spanRects(const RangeSelection& s, std::vector<QRect>& rects, bool exact);
    bool wholeSelectionAt(const QPoint& p);
    int itemTop(int index) const;
    // The list or what its items show changed, or is about to: the next
    // range selection starts afresh, and what waited for its marking is
    // marked (by the geometry the drag saw: the tops are not brought up to
    // date before).
    void forgetRangeSelection();
    void keptItemInserted(int index);
    void keptItemRemoved(int index);

    // In place rather than one allocation per entry: a history may hold a
    // great many.
    QVector<std::shared_ptr<ILumBubbleItem>> items;
    LumBubbleEntryIds ids;
    std::shared_ptr<LumBubbleMessage> openMessage;
    std::shared_ptr<LumBubbleSystemInfo> openSystemInfo;
    bool selectionActive;
    // Beside the flag above, in room the header's size already has.
    bool mirrored = false;
    int layoutWidth;
    int topHeight;
    int textScale;

    // tops[i] is the top of item i, tops[count] the content height; the first
    // validTops + 1 entries agree with the items' heights.
    mutable std::vector<int> tops;
    mutable int validTops;
    // The first valid item of negative height, or NoNegativeHeight.
    mutable int firstNegative;
    // Every item was laid out at laidOutWidth, but for those in `unlaid`.
    bool laidOutAll;
    int laidOutWidth;
    LumBubbleIndexSet watched;
    LumBubbleIndexSet unlaid;
    // Items given a selection since they were last cleared.
    LumBubbleIndexSet touched;
    bool openMessageListed;
    bool openSystemInfoListed;
    // The open message was taken off the list while it may have held a
    // selection; listed again, it is tracked as selected. (System
    // information takes no selection.)
    bool openMessageTouched;
    RangeSelection kept;
    // `kept` describes the selection the items hold, and the list and its
    // items are as they were then.
    bool keptValid;
    // Items of the kept selection's whole range waiting to be marked; they
    // hold no selection yet.
    bool deferWhole;
    LumBubbleIndexRanges deferred;
    quint64 selectionVisits;

    // Items laid out at another width than laidOutWidth; none lies before
    // pendingFrom. Empty while nothing is pending.
    bool incremental;
    std::vector<bool> pending;
    int pendingCount;
    int pendingFrom;
    quint64 itemLayouts;

    // The matches of the last find, while there is one; and how they are
    // marked, read from the style once per find.
    std::unique_ptr<LumBubbleFindResults> found;
    std::unique_ptr<LumBubbleFindHighlight> foundLook;
};
