#include "LumBubbleHistory.h"

#include "ILumBubbleBlock.h"
#include "ILumBubbleItem.h"
#include "LumBubbleControlBlock.h"
#include "LumBubbleControlItem.h"
#include "LumBubbleCopyDocument.h"
#include "LumBubbleCopyWriter.h"
#include "LumBubbleEmojiBlock.h"
#include "LumBubbleEvent.h"
#include "LumBubbleFindHighlight.h"
#include "LumBubbleFindResults.h"
#include "LumBubbleHint.h"
#include "LumBubbleImageBlock.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLayoutRetention.h"
#include "LumBubbleLink.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleNewLineBlock.h"
#include "LumBubbleSystemInfo.h"
#include "LumBubbleTextBlock.h"
#include "LumBubbleTextFinder.h"
#include "LumUiBase.h"

#include <QColor>
#include <QMimeData>
#include <QPainter>
#include <QRegExp>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace {
// Separates the copied parts of consecutive items.
const QString ItemSeparator = QStringLiteral("\n");

// Every carriage return, line feed and vertical tab breaks the line on its
// own, so CR LF gives two breaks around an empty part.
const QRegExp& lineSeparators()
{
    static const QRegExp re(QStringLiteral("[\r\n\v]"), Qt::CaseSensitive, QRegExp::RegExp);
    return re;
}

// Text blocks for the parts of `text`, with a line break between parts; an
// empty part still gives an (empty) text block.
template <typename Target>
void addTextBlocks(Target& target, const QString& text)
{
    const QColor colour = target.textColor();
    const QStringList parts = text.split(lineSeparators(), Qt::KeepEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            target.addBlock(LumBubbleNewLineBlock::create());
        target.addBlock(LumBubbleTextBlock::create(parts[i], colour));
    }
}
} // namespace

namespace {
// Marks the absence of items of negative height among the valid tops.
constexpr int NoNegativeHeight = INT_MAX;

// Positions are summed in 64 bits and kept within int: a hundred entries
// as tall as a widget can be already pass INT_MAX. Saturated positions stay
// in order, so the binary searches over them hold.
int saturated(qint64 value)
{
    return int(qBound<qint64>(INT_MIN, value, INT_MAX));
}

int saturatedSum(int a, int b)
{
    return saturated(qint64(a) + b);
}

// `y` seen from an item whose top is `top`.
int below(int y, int top)
{
    return saturated(qint64(y) - top);
}

QRect movedDown(const QRect& r, int dy)
{
    return QRect(QPoint(r.left(), saturatedSum(r.top(), dy)), QPoint(r.right(), saturatedSum(r.bottom(), dy)));
}
} // namespace

LumBubbleHistory::LumBubbleHistory(int textScale)
    : selectionActive(false)
    , layoutWidth(0)
    , topHeight(getStyleInt("msg_bubble_top_height"))
    , textScale(textScale)
    , tops(1, topHeight)
    , validTops(0)
    , firstNegative(NoNegativeHeight)
    , laidOutAll(false)
    , laidOutWidth(0)
    , openMessageListed(false)
    , openSystemInfoListed(false)
    , openMessageTouched(false)
    , keptValid(false)
    , deferWhole(false)
    , selectionVisits(0)
    , incremental(false)
    , pendingCount(0)
    , pendingFrom(0)
    , itemLayouts(0)
{
}

// Releases the list without telling the items: nothing will be painted again.
LumBubbleHistory::~LumBubbleHistory() = default;

// ---- Finding -----------------------------------------------------------------

int LumBubbleHistory::findText(const QString& text, QTextDocument::FindFlags flags)
{
    clearFind();
    const LumBubbleTextFinder finder(text, flags);
    if (finder.findsNothing())
        return 0;
    found = std::make_unique<LumBubbleFindResults>();
    foundLook = std::make_unique<LumBubbleFindHighlight>();
    std::vector<std::pair<int, int>> matches;
    for (const auto& item : items) {
        matches.clear();
        finder.matchesIn(item->searchText(), matches);
        found->add(item.get(), matches);
    }
    found->setCurrent(found->count() - 1);
    return found->count();
}

bool LumBubbleHistory::findNext()
{
    return found && found->next();
}

bool LumBubbleHistory::findPrevious()
{
    return found && found->previous();
}

void LumBubbleHistory::clearFind()
{
    found.reset();
    foundLook.reset();
}

void LumBubbleHistory::setCurrentFind(int index)
{
    if (found)
        found->setCurrent(index);
}

int LumBubbleHistory::findCount() const
{
    return found ? found->count() : 0;
}

int LumBubbleHistory::currentFind() const
{
    return found ? found->current() : -1;
}

QRect LumBubbleHistory::currentFindRect()
{
    if (!found || found->current() < 0)
        return QRect();
    const int index = indexOf(found->currentItem());
    if (index < 0)
        return QRect();
    std::vector<std::pair<int, QRect>> rects;
    items[index]->searchTextRects({found->currentRange()}, rects);
    QRect around;
    for (const auto& r : rects)
        around |= r.second;
    if (around.isNull())
        return QRect();
    updateTops();
    return movedDown(around, itemTop(index));
}

int LumBubbleHistory::matchesAbove(int index) const
{
    int count = 0;
    for (int i = 0; i < index; ++i)
        count += found->countOf(items[i].get());
    return count;
}

void LumBubbleHistory::paintFound(QPainter* painter, ILumBubbleItem* item)
{
    std::vector<std::pair<int, int>> ranges;
    int currentRange = -1;
    if (!found || !found->rangesOf(item, ranges, currentRange))
        return;
    std::vector<std::pair<int, QRect>> rects;
    // Laid out for the paint that just drew it: nothing is built again.
    item->searchTextRects(ranges, rects);
    foundLook->paint(painter, rects, currentRange);
}

void LumBubbleHistory::updateTextScale(int scale)
{
    textScale = scale;
}

void LumBubbleHistory::reloadStyle()
{
    // What waits for its marking is marked by the lines the drag saw.
    forgetRangeSelection();
    for (const std::shared_ptr<ILumBubbleItem>& item : items)
        item->restyle();
    if (openMessage && !openMessageListed)
        openMessage->restyle();
    if (openSystemInfo && !openSystemInfoListed)
        openSystemInfo->restyle();
    topHeight = getStyleInt("msg_bubble_top_height");
    if (foundLook)
        foundLook = std::make_unique<LumBubbleFindHighlight>();
    heightsChangedFrom(0);
    laidOutAll = false;
}

// ---- Positions -------------------------------------------------------------

void LumBubbleHistory::setMirrored(bool on)
{
    mirrored = on;
    for (const auto& item : items)
        item->setMirrored(on);
}

void LumBubbleHistory::heightsChangedFrom(int index) const
{
    validTops = std::max(0, std::min(validTops, index));
    if (firstNegative >= validTops)
        firstNegative = NoNegativeHeight;
}

void LumBubbleHistory::updateTops() const
{
    const int count = items.size();
    validTops = std::min(validTops, count);
    tops.resize(size_t(count) + 1);
    tops[0] = topHeight;
    for (int i = validTops; i < count; ++i) {
        const int h = items[i]->height();
        tops[size_t(i) + 1] = saturatedSum(tops[size_t(i)], h);
        if (h < 0 && firstNegative == NoNegativeHeight)
            firstNegative = i;
    }
    validTops = count;
}

bool LumBubbleHistory::topsOrdered() const
{
    return firstNegative == NoNegativeHeight;
}

int LumBubbleHistory::relayout(int width)
{
    layoutWidth = width;
    if (laidOutAll && width == laidOutWidth) {
        completeLayout();
        return relayoutChanged(width);
    }

    // What waits for its marking is marked by the lines the drag saw.
    resolveDeferredSelection();
    // Another width: every item, in list order.
    int count = items.size();
    tops.resize(size_t(count) + 1);
    tops[0] = topHeight;
    firstNegative = NoNegativeHeight;
    for (int i = 0; i < count && i < items.size(); ++i) {
        // Held here: an embedded control may get the host to change the list
        // from inside the layout.
        const std::shared_ptr<ILumBubbleItem> item = items[i];
        ++itemLayouts;
        const int h = item->layout(width);
        tops[size_t(i) + 1] = saturatedSum(tops[size_t(i)], h);
        if (h < 0 && firstNegative == NoNegativeHeight)
            firstNegative = i;
    }
    validTops = count;
    if (items.size() != count) {
        heightsChangedFrom(0);
        updateTops();
        count = items.size();
    }
    laidOutAll = true;
    laidOutWidth = width;
    unlaid.clear();
    // Every item was laid out anew: what a drag covers may differ.
    forgetRangeSelection();
    dropPending();
    return tops[size_t(count)];
}

int LumBubbleHistory::relayoutChanged(int width)
{
    // Everything else was laid out at this width and has not changed since,
    // so its layout would give the height it has.
    // Items laid out for the first time have lines a drag has not seen.
    if (!unlaid.empty())
        forgetRangeSelection();
    for (int i : LumBubbleIndexSet::united(watched, unlaid)) {
        if (i >= items.size())
            break;
        const std::shared_ptr<ILumBubbleItem> item = items[i];
        const int before = item->height();
        if (!pending.empty())
            settle(i);
        ++itemLayouts;
        if (item->layout(width) != before) {
            heightsChangedFrom(i);
            forgetRangeSelection();
        }
    }
    unlaid.clear();
    updateTops();
    return tops[size_t(items.size())];
}

// ---- Layout in steps ---------------------------------------------------------

void LumBubbleHistory::setIncrementalRelayout(bool on)
{
    if (!on)
        completeLayout();
    incremental = on;
}

int LumBubbleHistory::relayoutBand(int width, int top, int bottom)
{
    if (!incremental)
        return relayout(width);
    layoutWidth = width;
    if (!laidOutAll || width != laidOutWidth) {
        // What is not shown keeps its height for now. The kinds laid out at
        // every relayout, and items never laid out, are laid out below.
        markAllPending();
        laidOutAll = true;
        laidOutWidth = width;
    }
    relayoutChanged(width);
    layOutBand(top, bottom);
    updateTops();
    return tops[size_t(items.size())];
}

void LumBubbleHistory::markAllPending()
{
    pending.assign(size_t(items.size()), true);
    pendingCount = items.size();
    pendingFrom = 0;
}

void LumBubbleHistory::dropPending()
{
    // The room too: pending work is rare and short-lived.
    std::vector<bool>().swap(pending);
    pendingCount = 0;
    pendingFrom = 0;
}

void LumBubbleHistory::settle(int index)
{
    if (!pending[size_t(index)])
        return;
    pending[size_t(index)] = false;
    if (--pendingCount == 0)
        dropPending();
}

bool LumBubbleHistory::layOutPendingItem(int index)
{
    // Held: the list is read again after the layout.
    const std::shared_ptr<ILumBubbleItem> item = items[index];
    settle(index);
    const int before = item->height();
    ++itemLayouts;
    // Its lines are new: a drag's next move starts afresh.
    forgetRangeSelection();
    return item->layout(layoutWidth) != before;
}

void LumBubbleHistory::layOutBand(int top, int bottom)
{
    if (pendingCount == 0)
        return;
    updateTops();
    if (!topsOrdered()) {
        // Positions do not find a band among negative heights.
        completeLayout();
        return;
    }
    // As painting finds the band, but with the heights of this layout: those
    // of pending items change as they are laid out.
    const auto first = tops.begin();
    int i = int(std::lower_bound(first + 1, tops.end(), top) - (first + 1));
    int y = tops[size_t(i)];
    int changed = -1;
    for (; i < items.size() && y <= bottom && pendingCount > 0; ++i) {
        if (pending[size_t(i)]) {
            // Painted next: built as the paint would build it.
            if (auto* message = dynamic_cast<LumBubbleMessage*>(items[i].get()))
                message->layOutNextForPaint();
            if (layOutPendingItem(i) && changed < 0)
                changed = i;
        }
        y = saturatedSum(y, items[i]->height());
    }
    if (changed >= 0)
        heightsChangedFrom(changed);
}

bool LumBubbleHistory::layOutPending(const QDeadlineTimer& deadline)
{
    int changed = -1;
    int i = pendingFrom;
    while (pendingCount > 0 && i < items.size()) {
        const int index = i++;
        if (!pending[size_t(index)])
            continue;
        if (layOutPendingItem(index) && changed < 0)
            changed = index;
        if (deadline.hasExpired())
            break;
    }
    if (pendingCount > 0)
        pendingFrom = i;
    if (changed >= 0)
        heightsChangedFrom(changed);
    return pendingCount > 0;
}

void LumBubbleHistory::completeLayout()
{
    if (pendingCount > 0)
        layOutPending(QDeadlineTimer(QDeadlineTimer::Forever));
}

bool LumBubbleHistory::isPendingAt(int y) const
{
    if (pendingCount == 0)
        return false;
    int top = 0;
    const int i = itemAt(y, top);
    return i >= 0 && pending[size_t(i)];
}

int LumBubbleHistory::entryAtOrAbove(int y, int& top) const
{
    updateTops();
    const int count = items.size();
    if (count == 0 || y < topHeight)
        return -1;
    if (topsOrdered()) {
        const int i = int(std::upper_bound(tops.begin(), tops.begin() + count, y) - tops.begin()) - 1;
        if (i < 0)
            return -1;
        top = tops[size_t(i)];
        return i;
    }
    int found = -1;
    int running = topHeight;
    for (int i = 0; i < count && running <= y; ++i) {
        found = i;
        top = running;
        running = saturatedSum(running, items[i]->height());
    }
    return found;
}

void LumBubbleHistory::buildKeptLayouts(int top, int bottom, int keptTop, int keptBottom)
{
    updateTops();
    if (!topsOrdered() || top > bottom)
        return;
    const auto first = tops.begin();
    const auto bandBegin = [&](int y) { return int(std::lower_bound(first + 1, tops.end(), y) - (first + 1)); };
    const auto bandEnd = [&](int y) { return int(std::upper_bound(first, first + items.size(), y) - first); };
    // The least recently used layouts go first: those of the painted band
    // must stay, and so must these.
    const int kept = std::max(0, bandEnd(keptBottom) - bandBegin(keptTop));
    const int room = LumBubbleLayoutRetention::capacity() - kept;
    const int begin = bandBegin(top);
    const int end = std::min(bandEnd(bottom), begin + std::max(0, room));
    for (int i = begin; i < end && i < items.size(); ++i) {
        if (!pending.empty() && pending[size_t(i)])
            continue;
        // Other kinds build little; messages with controls build at every
        // layout anyway.
        auto* message = dynamic_cast<LumBubbleMessage*>(items[i].get());
        if (message && !message->holdsEmbeddedControls()) {
            message->lineList();
            // Lines kept from a relayout left their glyphs to the paint.
            message->takeGlyphs();
        }
    }
}

int LumBubbleHistory::entryTop(int index) const
{
    updateTops();
    return tops[size_t(qBound(0, index, items.size()))];
}

int LumBubbleHistory::contentHeight() const
{
    updateTops();
    return tops[size_t(items.size())];
}

// ---- Painting --------------------------------------------------------------

void LumBubbleHistory::paint(QPainter* painter, int top, int bottom, int exposedTop, int exposedBottom)
{
    updateTops();
    if (!topsOrdered()) {
        paintWalking(painter, top, bottom);
        return;
    }
    const int count = items.size();
    const auto first = tops.begin();
    // Skipped: items whose bottom edge lies above `top`; one whose bottom edge
    // lies exactly on it still counts as visible. Painted: from there, items
    // whose top is not below `bottom`.
    const int begin = int(std::lower_bound(first + 1, tops.end(), top) - (first + 1));
    const int end = int(std::upper_bound(first + begin, first + count, bottom) - first);
    // Painted items show their selection.
    resolveDeferred(begin, end);

    const std::vector<int> hiding = watched.values();
    auto hidden = hiding.begin();
    for (; hidden != hiding.end() && *hidden < begin; ++hidden) {
        if (*hidden < items.size())
            items[*hidden]->hideControls();
    }

    painter->translate(0, topHeight);
    painter->translate(0, qreal(tops[size_t(begin)]) - topHeight);
    // The list is read anew each time: an embedded control shown here may
    // get its host to change it.
    auto watchedItem = hiding.begin();
    for (int i = begin; i < end && i < items.size(); ++i) {
        const int h = items[i]->height();
        while (watchedItem != hiding.end() && *watchedItem < i)
            ++watchedItem;
        const bool mayShowControls = watchedItem != hiding.end() && *watchedItem == i;
        // Once a control's host has changed the list, the tops no longer
        // describe it: paint as before.
        const bool exposed = items.size() != count
            || (tops[size_t(i) + 1] > exposedTop && tops[size_t(i)] < exposedBottom);
        if (exposed || mayShowControls) {
            items[i]->paint(painter);
            paintFound(painter, items[i].get());
        }
        painter->translate(0, h);
    }

    for (; hidden != hiding.end(); ++hidden) {
        if (*hidden >= end && *hidden < items.size())
            items[*hidden]->hideControls();
    }
}

void LumBubbleHistory::paintWalking(QPainter* painter, int top, int bottom)
{
    // Nothing waits once heights are out of order; this only makes sure.
    resolveDeferredSelection();
    painter->translate(0, topHeight);
    int y = topHeight;
    int i = 0;
    const int count = items.size();

    // An item whose bottom edge lies exactly on `top` still counts as visible.
    for (; i < count && saturatedSum(y, items[i]->height()) < top; ++i) {
        const int h = items[i]->height();
        items[i]->hideControls();
        painter->translate(0, h);
        y = saturatedSum(y, h);
    }
    for (; i < count && y <= bottom; ++i) {
        const int h = items[i]->height();
        items[i]->paint(painter);
        paintFound(painter, items[i].get());
        painter->translate(0, h);
        y = saturatedSum(y, h);
    }
    for (; i < count; ++i)
        items[i]->hideControls();
}

// ---- Hit testing -------------------------------------------------------------

int LumBubbleHistory::itemAt(int y, int& itemTop) const
{
    updateTops();
    if (!topsOrdered())
        return itemAtWalking(y, itemTop);
    const int count = items.size();
    // The last item starting at or above y; bands do not overlap.
    const int i = int(std::upper_bound(tops.begin(), tops.begin() + count, y) - tops.begin()) - 1;
    if (i < 0 || y >= tops[size_t(i) + 1])
        return -1;
    itemTop = tops[size_t(i)];
    return i;
}

int LumBubbleHistory::itemAtWalking(int y, int& itemTop) const
{
    int top = topHeight;
    for (int i = 0; i < items.size(); ++i) {
        const int h = items[i]->height();
        const int bottom = saturatedSum(top, h);
        if (top <= y && y < bottom) {
            itemTop = top;
            return i;
        }
        top = bottom;
    }
    return -1;
}

std::unique_ptr<LumBubbleLink> LumBubbleHistory::linkAt(const QPoint& p)
{
    int top = 0;
    const int i = itemAt(p.y(), top);
    if (i < 0)
        return std::unique_ptr<LumBubbleLink>(new LumBubbleLink());
    return items[i]->linkAt(QPoint(p.x(), below(p.y(), top)));
}

bool LumBubbleHistory::avatarAt(const QPoint& p, quint64& userId)
{
    int top = 0;
    const int i = itemAt(p.y(), top);
    if (i < 0 || items[i]->type() != ILumBubbleItem::MessageKind)
        return false;
    // The kind code alone does not make an item a message; only a real one
    // has an avatar.
    const auto* message = dynamic_cast<const LumBubbleMessage*>(items[i].get());
    return message && message->avatarAt(QPoint(p.x(), below(p.y(), top)), userId);
}

// ---- Selection ---------------------------------------------------------------

void LumBubbleHistory::selectRange(const QPoint& a, const QPoint& b, std::vector<QRect>& rects)
{
    selectSpan(a, b, rects, true);
}

void LumBubbleHistory::selectDragRange(const QPoint& a, const QPoint& b, std::vector<QRect>& rects)
{
    selectSpan(a, b, rects, false);
}

void LumBubbleHistory::selectSpan(const QPoint& a, const QPoint& b, std::vector<QRect>& rects, bool exact)
{
    selectionActive = true;

    const bool aFirst = a.y() < b.y() || (a.y() == b.y() && a.x() <= b.x());
    const QPoint& from = aFirst ? a : b;
    const QPoint& to = aFirst ? b : a;

    updateTops();
    if (!topsOrdered()) {
        forgetRangeSelection();
        kept = RangeSelection();
        selectRangeWalking(from, to, rects);
        return;
    }
    // The span: items whose bottom lies below from.y and whose top is not
    // below to.y. Covered wholly: those whose top lies below from.y and whose
    // bottom is not below to.y.
    const int count = items.size();
    const auto first = tops.begin();
    RangeSelection next;
    next.from = from;
    next.to = to;
    next.spanBegin = int(std::upper_bound(first + 1, tops.end(), from.y()) - (first + 1));
    next.spanEnd = std::max(next.spanBegin, int(std::upper_bound(first, first + count, to.y()) - first));
    next.wholeBegin = int(std::upper_bound(first, first + count, from.y()) - first);
    next.wholeEnd = int(std::upper_bound(first + 1, tops.end(), to.y()) - (first + 1));
    if (next.wholeEnd <= next.wholeBegin)
        next.wholeBegin = next.wholeEnd = next.spanBegin;
    // Rectangles through every item need every item marked.
    const bool defer = deferWhole && !exact;
    if (!defer)
        resolveDeferredSelection();
    if (keptValid)
        selectFromKept(next, defer);
    else
        selectAfresh(next, defer);
    std::stable_sort(next.exactRects.begin(), next.exactRects.end(),
                     [](const std::pair<int, QRect>& x, const std::pair<int, QRect>& y) { return x.first < y.first; });
    touched.assignRange(next.spanBegin, next.spanEnd);
    kept = std::move(next);
    keptValid = true;
    spanRects(kept, rects, exact);
}

void LumBubbleHistory::selectAfresh(RangeSelection& next, bool defer)
{
    // Every item is cleared first; only these can hold anything to clear.
    clearSelectedItems();
    for (int i = next.spanBegin; i < next.wholeBegin; ++i)
        selectInSpan(i, false, false, next);
    coverWholly(next.wholeBegin, next.wholeEnd, nullptr, defer, next);
    for (int i = std::max(next.wholeBegin, next.wholeEnd); i < next.spanEnd; ++i)
        selectInSpan(i, false, false, next);
}

void LumBubbleHistory::selectFromKept(RangeSelection& next, bool defer)
{
    // What stays covered wholly keeps its state.
    const RangeSelection& last = kept;
    const int begin = next.spanBegin;
    const int end = next.spanEnd;
    const int wholeBegin = next.wholeBegin;
    const int wholeEnd = next.wholeEnd;
    const bool samePoints = next.from == last.from && next.to == last.to;
    auto inLastSpan = [&last](int i) { return i >= last.spanBegin && i < last.spanEnd; };

    // Left the span; those that waited for their marking hold nothing.
    clearLeaving(last.spanBegin, std::min(last.spanEnd, begin));
    clearLeaving(std::max(last.spanBegin, end), last.spanEnd);
    // Every pass clears these, wherever they are.
    for (int i : watched.values()) {
        if ((i < begin || i >= end) && !inLastSpan(i))
            clearItem(i);
    }
    // Selected again through their lines, unless the points are those of the
    // last pass, which left what they would leave.
    auto reselect = [&](int i, bool whole) {
        if (samePoints && !watched.contains(i)) {
            keepExactRects(i, next);
            if (whole)
                next.exactWhole.insert(i);
        } else {
            selectInSpan(i, whole, !takeDeferred(i), next);
        }
    };
    // The ends of the span depend on where the points lie.
    for (int i = begin; i < wholeBegin; ++i)
        reselect(i, false);
    for (int i = std::max(wholeEnd, begin); i < end; ++i)
        reselect(i, false);
    // Newly covered wholly; those the last selection did not touch hold
    // nothing to clear.
    const int keptBegin = std::max(wholeBegin, last.wholeBegin);
    const int keptEnd = std::max(keptBegin, std::min(wholeEnd, last.wholeEnd));
    coverWholly(wholeBegin, std::min(wholeEnd, keptBegin), &last, defer, next);
    coverWholly(std::max(wholeBegin, keptEnd), wholeEnd, &last, defer, next);
    // Covered wholly before and now: only what went through its lines.
    for (int i : LumBubbleIndexSet::united(last.exactWhole, watched)) {
        if (i >= keptBegin && i < keptEnd)
            reselect(i, true);
    }
}

void LumBubbleHistory::selectInSpan(int index, bool whole, bool clear, RangeSelection& next)
{
    ++selectionVisits;
    if (clear)
        items[index]->clearSelection();
    const int top = tops[size_t(index)];
    const QPoint from(next.from.x(), below(next.from.y(), top));
    const QPoint to(next.to.x(), below(next.to.y(), top));
    std::vector<QRect> itemRects;
    if (whole) {
        if (items[index]->selectWhole(from, to, itemRects))
            return;
        next.exactWhole.insert(index);
    } else {
        items[index]->select(from, to, itemRects);
    }
    for (const QRect& r : itemRects)
        next.exactRects.emplace_back(index, movedDown(r, top));
}

void LumBubbleHistory::coverWholly(int begin, int end, const RangeSelection* last, bool defer,
                                    RangeSelection& next)
{
    if (begin >= end)
        return;
    auto held = [&](int i) { return last && ((i >= last->spanBegin && i < last->spanEnd) || watched.contains(i)); };
    if (!defer) {
        for (int i = begin; i < end; ++i)
            selectInSpan(i, true, held(i), next);
        return;
    }
    // Visited now: what may hold a selection, and what may not wait; the
    // runs between them are only noted.
    std::vector<int> visit;
    if (last) {
        for (int i = std::max(begin, last->spanBegin); i < std::min(end, last->spanEnd); ++i)
            visit.push_back(i);
    }
    for (const LumBubbleIndexSet* set : {&watched, &unlaid}) {
        const std::vector<int>& values = set->values();
        for (auto i = std::lower_bound(values.begin(), values.end(), begin); i != values.end() && *i < end; ++i)
            visit.push_back(*i);
    }
    for (const int open : {openMessageListed ? indexOf(openMessage.get()) : -1,
                           openSystemInfoListed ? indexOf(openSystemInfo.get()) : -1}) {
        if (open >= begin && open < end)
            visit.push_back(open);
    }
    std::sort(visit.begin(), visit.end());
    visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
    int waiting = begin;
    for (int i : visit) {
        deferred.add(waiting, i);
        selectInSpan(i, true, held(i), next);
        waiting = i + 1;
    }
    deferred.add(waiting, end);
}

bool LumBubbleHistory::takeDeferred(int index)
{
    if (!deferred.contains(index))
        return false;
    std::vector<LumBubbleIndexRanges::Run> taken;
    deferred.take(index, index + 1, taken);
    return true;
}

void LumBubbleHistory::resolveDeferred(int begin, int end)
{
    if (deferred.empty())
        return;
    std::vector<LumBubbleIndexRanges::Run> runs;
    deferred.take(begin, end, runs);
    const size_t given = kept.exactRects.size();
    for (const auto& run : runs) {
        for (int i = run.first; i < run.second && i < items.size(); ++i)
            selectInSpan(i, true, false, kept);
    }
    if (kept.exactRects.size() == given)
        return;
    // Those that went through their lines after all: the caller of the
    // pass was not given their rectangles.
    for (size_t r = given; r < kept.exactRects.size(); ++r)
        kept.lateRects.push_back(kept.exactRects[r].second);
    std::stable_sort(kept.exactRects.begin(), kept.exactRects.end(),
                     [](const std::pair<int, QRect>& x, const std::pair<int, QRect>& y) { return x.first < y.first; });
}

void LumBubbleHistory::resolveDeferredAt(int index)
{
    if (!deferred.empty() && deferred.contains(index))
        resolveDeferred(index, index + 1);
}

void LumBubbleHistory::resolveDeferredSelection()
{
    resolveDeferred(0, std::numeric_limits<int>::max());
}

void LumBubbleHistory::setDeferredWholeSelection(bool on)
{
    if (!on)
        resolveDeferredSelection();
    deferWhole = on;
}

void LumBubbleHistory::forgetRangeSelection()
{
    resolveDeferredSelection();
    keptValid = false;
}

void LumBubbleHistory::clearItem(int index)
{
    ++selectionVisits;
    items[index]->clearSelection();
}

void LumBubbleHistory::clearLeaving(int begin, int end)
{
    std::vector<LumBubbleIndexRanges::Run> waited;
    deferred.take(begin, end, waited);
    auto run = waited.begin();
    for (int i = begin; i < end; ++i) {
        if (run != waited.end() && i == run->first) {
            i = run->second - 1;
            ++run;
            continue;
        }
        clearItem(i);
    }
}

void LumBubbleHistory::clearSelectedItems()
{
    // Those waiting for their marking hold nothing: their runs are passed
    // over whole. The others are gathered first, as a control told of its
    // selection may get its host to change what is selected.
    const std::vector<int>& a = touched.values();
    const std::vector<int>& b = watched.values();
    const std::vector<LumBubbleIndexRanges::Run>& runs = deferred.values();
    auto ai = a.begin();
    auto bi = b.begin();
    auto run = runs.begin();
    std::vector<int> holding;
    while (ai != a.end() || bi != b.end()) {
        const int i = bi == b.end() || (ai != a.end() && *ai < *bi) ? *ai : *bi;
        while (run != runs.end() && run->second <= i)
            ++run;
        if (run != runs.end() && run->first <= i) {
            ai = std::lower_bound(ai, a.end(), run->second);
            bi = std::lower_bound(bi, b.end(), run->second);
            continue;
        }
        if (ai != a.end() && *ai == i)
            ++ai;
        if (bi != b.end() && *bi == i)
            ++bi;
        holding.push_back(i);
    }
    deferred.clear();
    for (int i : holding)
        clearItem(i);
}

void LumBubbleHistory::keepExactRects(int index, RangeSelection& next) const
{
    const auto at = std::lower_bound(kept.exactRects.begin(), kept.exactRects.end(), index,
                                     [](const std::pair<int, QRect>& x, int i) { return x.first < i; });
    for (auto r = at; r != kept.exactRects.end() && r->first == index; ++r)
        next.exactRects.push_back(*r);
}

void LumBubbleHistory::spanRects(const RangeSelection& s, std::vector<QRect>& rects, bool exact)
{
    int left = 0;
    for (int i = s.wholeBegin; i < s.wholeEnd; ++i) {
        if (!s.exactWhole.contains(i)) {
            ++left;
            break;
        }
    }
    kept.hasCoarse = false;
    if (!exact) {
        for (const auto& r : s.exactRects)
            rects.push_back(r.second);
        if (left > 0) {
            // All columns: the highlight of a line may lie anywhere across.
            kept.coarse = QRect(QPoint(std::numeric_limits<int>::min() + 1, tops[size_t(s.wholeBegin)]),
                                QPoint(std::numeric_limits<int>::max(), tops[size_t(s.wholeEnd)]));
            kept.hasCoarse = true;
            rects.push_back(kept.coarse);
        }
        return;
    }
    // In item order, as a walk over the span gives them.
    auto next = s.exactRects.begin();
    for (int i = s.spanBegin; i < s.spanEnd; ++i) {
        for (; next != s.exactRects.end() && next->first == i; ++next)
            rects.push_back(next->second);
        if (i >= s.wholeBegin && i < s.wholeEnd && !s.exactWhole.contains(i)) {
            std::vector<QRect> itemRects;
            items[i]->wholeSelectionRects(itemRects);
            for (const QRect& r : itemRects)
                rects.push_back(movedDown(r, tops[size_t(i)]));
        }
    }
}

bool LumBubbleHistory::dragRectsContain(const std::vector<QRect>& rects, const QPoint& p)
{
    // An item's highlight is known once it is marked: one that goes through
    // its lines may highlight outside its rows.
    resolveDeferredSelection();
    for (const QRect& r : rects) {
        if (!r.contains(p, false))
            continue;
        if (!kept.hasCoarse || r != kept.coarse)
            return true;
        if (wholeSelectionAt(p))
            return true;
    }
    return std::any_of(kept.lateRects.begin(), kept.lateRects.end(),
                       [&p](const QRect& r) { return r.contains(p, false); });
}

bool LumBubbleHistory::wholeSelectionAt(const QPoint& p)
{
    updateTops();
    const int last = std::min(kept.wholeEnd, int(items.size()));
    int i = kept.wholeBegin;
    if (topsOrdered()) {
        // Their highlights lie in their rows, the bottom row included.
        const auto first = tops.begin() + 1;
        i = std::max(i, int(std::lower_bound(first, first + items.size(), p.y()) - first));
    }
    for (; i < last; ++i) {
        const int top = itemTop(i);
        if (topsOrdered() && top > p.y())
            break;
        if (kept.exactWhole.contains(i))
            continue;
        std::vector<QRect> itemRects;
        items[i]->wholeSelectionRects(itemRects);
        for (const QRect& r : itemRects) {
            if (movedDown(r, top).contains(p, false))
                return true;
        }
    }
    return false;
}

int LumBubbleHistory::itemTop(int index) const
{
    if (topsOrdered())
        return tops[size_t(index)];
    int top = topHeight;
    for (int i = 0; i < index; ++i)
        top = saturatedSum(top, items[i]->height());
    return top;
}

void LumBubbleHistory::keptItemInserted(int index)
{
    forgetRangeSelection();
    // An item in front of a range moves it; one right after it does not.
    const auto shift = [index](int& b, int& e) {
        if (e > index)
            ++e;
        if (b >= index)
            b = std::min(b + 1, e);
    };
    shift(kept.spanBegin, kept.spanEnd);
    shift(kept.wholeBegin, kept.wholeEnd);
    kept.exactWhole.itemInserted(index);
}

void LumBubbleHistory::keptItemRemoved(int index)
{
    forgetRangeSelection();
    for (int* bound : {&kept.spanBegin, &kept.spanEnd, &kept.wholeBegin, &kept.wholeEnd}) {
        if (*bound > index)
            --*bound;
    }
    kept.exactWhole.itemRemoved(index);
}

void LumBubbleHistory::selectRangeWalking(const QPoint& from, const QPoint& to, std::vector<QRect>& rects)
{
    touched.clear();
    int top = topHeight;
    for (int i = 0; i < items.size(); ++i) {
        const int bottom = saturatedSum(top, items[i]->height());
        clearItem(i);
        if (from.y() < bottom && to.y() >= top) {
            selectItem(i, from, to, rects);
            touched.insert(i);
        }
        top = bottom;
    }
}

void LumBubbleHistory::selectItem(int index, const QPoint& from, const QPoint& to, std::vector<QRect>& rects)
{
    // Read now, as the walk over the list would.
    int top = topHeight;
    if (topsOrdered()) {
        top = tops[size_t(index)];
    } else {
        for (int i = 0; i < index; ++i)
            top = saturatedSum(top, items[i]->height());
    }
    std::vector<QRect> itemRects;
    ++selectionVisits;
    items[index]->select(QPoint(from.x(), below(from.y(), top)), QPoint(to.x(), below(to.y(), top)), itemRects);
    for (const QRect& r : itemRects)
        rects.push_back(movedDown(r, top));
}

void LumBubbleHistory::selectWordAt(const QPoint& p)
{
    selectionActive = true;
    forgetRangeSelection();
    updateTops();
    if (topsOrdered()) {
        int top = 0;
        const int i = itemAt(p.y(), top);
        if (i >= 0) {
            ++selectionVisits;
            items[i]->selectWordAt(p.x(), below(p.y(), top));
            touched.insert(i);
        }
        return;
    }
    int top = topHeight;
    for (int i = 0; i < items.size(); ++i) {
        const int bottom = saturatedSum(top, items[i]->height());
        if (top <= p.y() && p.y() < bottom) {
            ++selectionVisits;
            items[i]->selectWordAt(p.x(), below(p.y(), top));
            touched.insert(i);
        }
        top = bottom;
    }
}

void LumBubbleHistory::clearSelection()
{
    clearSelectedItems();
    touched.clear();
    selectionActive = false;
    forgetRangeSelection();
    kept = RangeSelection();
}

bool LumBubbleHistory::hasSelection() const
{
    return selectionActive;
}

bool LumBubbleHistory::selectsEntries() const
{
    return selectionActive && (!touched.empty() || !deferred.empty() || openMessageTouched);
}

QMimeData* LumBubbleHistory::selectedMimeData()
{
    LumBubbleCopyWriter writer;
    bool copied = false;
    // As in selectedDocumentMimeData(), insertion for insertion.
    for (int i : LumBubbleIndexSet::united(touched, watched)) {
        // Marked as it is copied: one visit to each item, not two.
        resolveDeferredAt(i);
        const bool separated = copied;
        if (separated)
            writer.insertSeparator(ItemSeparator);
        if (items[i]->copySelection(writer))
            copied = true;
        else if (separated)
            writer.takeBackSeparator();
    }

    auto* mime = new QMimeData();
    writer.exportTo(*mime);
    return mime;
}

QMimeData* LumBubbleHistory::selectedDocumentMimeData()
{
    resolveDeferredSelection();
    LumBubbleCopyDocument document;
    QTextCursor cursor(&document);
    bool copied = false;
    // The others have nothing selected: they would insert nothing, and their
    // separator would be taken back.
    for (int i : LumBubbleIndexSet::united(touched, watched)) {
        const bool separated = copied;
        if (separated)
            cursor.insertText(ItemSeparator);
        if (items[i]->copySelection(cursor))
            copied = true;
        else if (separated)
            document.undo(); // the item left no trace, so neither does its separator
    }

    auto* mime = new QMimeData();
    document.exportTo(*mime);
    return mime;
}

// ---- Removing ----------------------------------------------------------------

void LumBubbleHistory::clearMessages()
{
    // Only watched items can have embedded widgets to hide.
    const std::vector<int> hiding = watched.values();
    for (int i : hiding) {
        if (i < items.size())
            items[i]->hideControls();
    }
    openMessage.reset();
    openSystemInfo.reset();
    openMessageListed = false;
    openSystemInfoListed = false;
    openMessageTouched = false;
    if (found)
        found->clear();
    items.clear();
    ids.clear();
    watched.clear();
    unlaid.clear();
    touched.clear();
    // Gone with their items: nothing to mark.
    deferred.clear();
    dropPending();
    heightsChangedFrom(0);
    forgetRangeSelection();
    kept = RangeSelection();
}

bool LumBubbleHistory::clearFirstMessage()
{
    if (items.isEmpty())
        return false;
    // Its embedded widgets would otherwise stay on screen where it stood.
    items.first()->hideControls();
    unlistAt(0);
    return true;
}

bool LumBubbleHistory::clearSecondMessage()
{
    if (items.size() < 2)
        return false;
    items.at(1)->hideControls();
    unlistAt(1);
    return true;
}

void LumBubbleHistory::unlistAt(int index)
{
    // By the positions the drag saw, before they move.
    resolveDeferredSelection();
    noteUnlisted(index);
    eraseAt(index);
}

void LumBubbleHistory::noteUnlisted(int index)
{
    const ILumBubbleItem* item = items[index].get();
    if (item == openMessage.get()) {
        openMessageListed = false;
        // Nothing clears it while it is off the list: what it holds selected
        // stays.
        openMessageTouched = touched.contains(index);
    }
    if (item == openSystemInfo.get())
        openSystemInfoListed = false;
    // Its matches go with it.
    if (found)
        found->itemRemoved(item);
}

void LumBubbleHistory::eraseAt(int index)
{
    const bool shifted = shiftTops(index, true, 0);
    items.removeAt(index);
    ids.removeAt(index);
    if (!pending.empty()) {
        if (pending[size_t(index)])
            --pendingCount;
        pending.erase(pending.begin() + index);
        if (index < pendingFrom)
            --pendingFrom;
        if (pendingCount == 0)
            dropPending();
    }
    watched.itemRemoved(index);
    unlaid.itemRemoved(index);
    touched.itemRemoved(index);
    keptItemRemoved(index);
    if (!shifted)
        heightsChangedFrom(index);
}

bool LumBubbleHistory::shiftTops(int index, bool removing, int height)
{
    // Exact only where every top is summed and none saturated or went back.
    const int count = items.size();
    if (validTops < count || tops.size() != size_t(count) + 1 || !topsOrdered() || tops[size_t(count)] == INT_MAX)
        return false;
    const qint64 change = qint64(height) - (qint64(tops[size_t(index) + 1]) - tops[size_t(index)]);
    if (height < 0 || qint64(tops[size_t(count)]) + change >= INT_MAX)
        return false;
    const auto from = tops.begin() + index + 1;
    for (auto at = from; at != tops.end(); ++at)
        *at = int(*at + change);
    if (removing) {
        tops.erase(tops.begin() + index);
        validTops = count - 1;
    }
    return true;
}

// ---- Entries by id -----------------------------------------------------------

QString LumBubbleHistory::entryText(quint64 id) const
{
    const int index = ids.indexOf(id);
    return index < 0 ? QString() : items[index]->plainText();
}

quint64 LumBubbleHistory::openMessageId() const
{
    if (!openMessage || !openMessageListed)
        return 0;
    return ids.idAt(indexOf(openMessage.get()));
}

QRect LumBubbleHistory::entryRect(quint64 id) const
{
    const int index = ids.indexOf(id);
    if (index < 0)
        return QRect();
    updateTops();
    const int top = itemTop(index);
    return QRect(0, top, layoutWidth, std::max(0, items[index]->height()));
}

quint64 LumBubbleHistory::entryAt(const QPoint& p) const
{
    int top = 0;
    const int index = itemAt(p.y(), top);
    return index < 0 ? 0 : ids.idAt(index);
}

bool LumBubbleHistory::removeEntry(quint64 id)
{
    const int index = ids.indexOf(id);
    if (index < 0)
        return false;
    items[index]->hideControls();
    unlistAt(index);
    return true;
}

bool LumBubbleHistory::replaceEntry(quint64 oldId, quint64 newId)
{
    int oldIndex = ids.indexOf(oldId);
    const int newIndex = ids.indexOf(newId);
    if (oldIndex < 0 || newIndex < 0 || oldIndex == newIndex)
        return false;
    resolveDeferredSelection();
    items[oldIndex]->hideControls();
    noteUnlisted(oldIndex);
    // What is kept by position goes with the item; one not laid out at the
    // layout width is laid out by the next relayout.
    std::shared_ptr<ILumBubbleItem> item = items[newIndex];
    const bool watch = watched.contains(newIndex);
    const bool laidOut = !unlaid.contains(newIndex) && (pending.empty() || !pending[size_t(newIndex)]);
    const bool selected = touched.contains(newIndex);
    eraseAt(newIndex);
    if (newIndex < oldIndex)
        --oldIndex;
    const bool shifted = shiftTops(oldIndex, false, item->height());
    items[oldIndex] = std::move(item);
    ids.replaceAt(oldIndex, newId);
    if (found && found->holds(items[oldIndex].get()))
        found->itemMoved(items[oldIndex].get(), matchesAbove(oldIndex));
    if (!pending.empty())
        settle(oldIndex);
    const auto mark = [oldIndex](LumBubbleIndexSet& set, bool on) {
        if (on)
            set.insert(oldIndex);
        else
            set.erase(oldIndex);
    };
    mark(watched, watch);
    mark(unlaid, !laidOut);
    mark(touched, selected);
    forgetRangeSelection();
    if (!shifted)
        heightsChangedFrom(std::min(oldIndex, newIndex));
    return true;
}

void LumBubbleHistory::selectAll(std::vector<QRect>& rects)
{
    updateTops();
    selectionActive = true;
    // Above the first item and below the last, whatever the bands around them.
    selectDragRange(QPoint(0, std::min(0, topHeight) - 1), QPoint(layoutWidth, saturatedSum(contentHeight(), 1)), rects);
}

void LumBubbleHistory::selectEntry(int index, std::vector<QRect>& rects)
{
    clearSelection();
    if (index < 0 || index >= items.size())
        return;
    selectionActive = true;
    updateTops();
    // The points in the rows just outside its band; the walk of a range
    // selection would give the neighbours those rows.
    const int top = itemTop(index);
    const int bottom = saturatedSum(top, std::max(0, items[index]->height()));
    selectItem(index, QPoint(0, saturatedSum(top, -1)), QPoint(layoutWidth, bottom), rects);
    touched.insert(index);
}

// ---- Listing -----------------------------------------------------------------

void LumBubbleHistory::addItem(std::shared_ptr<ILumBubbleItem> item, bool append)
{
    // From outside: laid out by the next relayout, as if it had changed.
    listItem(std::move(item), append, false);
}

void LumBubbleHistory::listItem(std::shared_ptr<ILumBubbleItem> item, bool append, bool laidOut)
{
    if (!item)
        return;
    item->setMirrored(mirrored);
    resolveDeferredSelection();
    const int index = append ? items.size() : 0;
    const bool watch = needsWatching(item.get());
    if (!pending.empty()) {
        // Laid out at the layout width, or by the next relayout as unlaid.
        pending.insert(pending.begin() + index, false);
        if (index < pendingFrom)
            ++pendingFrom;
    }
    const quint64 id = ids.take();
    if (append) {
        items.append(std::move(item));
        ids.append(id);
    } else {
        items.prepend(std::move(item));
        ids.prepend(id);
        watched.itemInserted(0);
        unlaid.itemInserted(0);
        touched.itemInserted(0);
    }
    keptItemInserted(index);
    if (watch)
        watched.insert(index);
    if (!laidOut)
        unlaid.insert(index);
    heightsChangedFrom(index);
}

bool LumBubbleHistory::needsWatching(const ILumBubbleItem* item)
{
    if (const auto* message = dynamic_cast<const LumBubbleMessage*>(item))
        return message->holdsEmbeddedControls();
    if (dynamic_cast<const LumBubbleEvent*>(item) || dynamic_cast<const LumBubbleHint*>(item)
        || dynamic_cast<const LumBubbleSystemInfo*>(item))
        return false;
    // Control items, and kinds whose layout and painting the history cannot
    // vouch for.
    return true;
}

int LumBubbleHistory::indexOf(const ILumBubbleItem* item) const
{
    for (int i = items.size() - 1; i >= 0; --i) {
        if (items[i].get() == item)
            return i;
    }
    return -1;
}

// ---- Building ----------------------------------------------------------------

void LumBubbleHistory::relayoutOpenItem(ILumBubbleItem* item, bool listed)
{
    const int before = item->height();
    const int after = item->layout(layoutWidth);
    // Its content grew: a drag over it would select the new part too.
    forgetRangeSelection();
    if (!listed)
        return;
    const int index = indexOf(item);
    if (index < 0)
        return;
    if (!pending.empty())
        settle(index);
    if (after != before)
        heightsChangedFrom(index);
    if (needsWatching(item))
        watched.insert(index);
}

void LumBubbleHistory::beginMessage(LumBubbleInfo* info)
{
    if (!info)
        return;
    openMessage = std::make_shared<LumBubbleMessage>(info, textScale);
    openMessageListed = false;
    openMessageTouched = false;
}

void LumBubbleHistory::beginSystemInfo(SeverityLevel level)
{
    openSystemInfo = std::make_shared<LumBubbleSystemInfo>(textScale, level);
    openSystemInfoListed = false;
}

void LumBubbleHistory::insertTextBlock(const QString& text, bool toSystemInfo)
{
    if (toSystemInfo) {
        if (!openSystemInfo)
            return;
        addTextBlocks(*openSystemInfo, text);
        relayoutOpenItem(openSystemInfo.get(), openSystemInfoListed);
    } else {
        if (!openMessage)
            return;
        addTextBlocks(*openMessage, text);
        relayoutOpenItem(openMessage.get(), openMessageListed);
    }
}

void LumBubbleHistory::insertLinkBlock(const QString& text, const QString& key, bool toSystemInfo)
{
    if (toSystemInfo) {
        if (!openSystemInfo)
            return;
        openSystemInfo->addBlock(LumBubbleLinkBlock::create(text, key));
        relayoutOpenItem(openSystemInfo.get(), openSystemInfoListed);
    } else {
        if (!openMessage)
            return;
        // A message link reports its text when clicked, so it has no key.
        openMessage->addBlock(LumBubbleLinkBlock::create(text, QString()));
        relayoutOpenItem(openMessage.get(), openMessageListed);
    }
}

void LumBubbleHistory::endMessage(const QString& text, bool append)
{
    if (!openMessage)
        return;
    openMessage->setTimeText(text);
    relayoutOpenItem(openMessage.get(), openMessageListed);
    // The message stays open after its end; ending it again must not show it
    // twice.
    if (!openMessageListed) {
        listItem(openMessage, append, true);
        openMessageListed = true;
        if (openMessageTouched) {
            touched.insert(append ? items.size() - 1 : 0);
            selectionActive = true;
        }
        openMessageTouched = false;
    }
}

void LumBubbleHistory::endSystemInfo(bool append)
{
    if (!openSystemInfo)
        return;
    relayoutOpenItem(openSystemInfo.get(), openSystemInfoListed);
    if (!openSystemInfoListed) {
        listItem(openSystemInfo, append, true);
        openSystemInfoListed = true;
    }
}

void LumBubbleHistory::addToOpenMessage(std::shared_ptr<ILumBubbleBlock> block)
{
    if (!openMessage)
        return;
    openMessage->addBlock(std::move(block));
    relayoutOpenItem(openMessage.get(), openMessageListed);
}

void LumBubbleHistory::insertEmojiBlock(const QString& path)
{
    if (openMessage)
        addToOpenMessage(LumBubbleEmojiBlock::create(path));
}

void LumBubbleHistory::insertImageBlock(const QString& path)
{
    if (openMessage)
        addToOpenMessage(LumBubbleImageBlock::create(path));
}

void LumBubbleHistory::insertControlBlock(LumOleControlInterface* control)
{
    if (openMessage && control)
        addToOpenMessage(LumBubbleControlBlock::create(control));
}

void LumBubbleHistory::insertEventMsg(const QString& text, bool append)
{
    auto event = std::make_shared<LumBubbleEvent>(text, textScale);
    event->layout(layoutWidth);
    listItem(event, append, true);
}

void LumBubbleHistory::insertHintMsg(const QString& text, bool append)
{
    // Laid out by the next relayout.
    listItem(std::make_shared<LumBubbleHint>(text, textScale), append, false);
}

void LumBubbleHistory::insertSystemInfoMsg(const QString&, bool)
{
}

void LumBubbleHistory::insertControlMsg(LumOleControlInterface* control, const LumBubbleInfo& info,
                                        const QString& timeText, bool append)
{
    if (!control)
        return;
    auto item = std::make_shared<LumBubbleControlItem>(control, info, timeText, textScale);
    item->layout(layoutWidth);
    listItem(item, append, true);
}
