/*
 * Presents one history entry to assistive technology as an accessible object with text, selection
 * and children. It keeps the entry's id rather than its item and looks the item up on each call,
 * so an entry that has gone answers with empty results. Children are either the embedded control
 * alone, or the avatar followed by the text links, registered with Qt when first asked for. Text
 * offsets count characters of the item's plain text; geometry is worked out in widget coordinates
 * from the entry's band and mapped to the screen on the way out. Selection changes go through the
 * history as points, as a drag would.
 */
#include "LumBubbleAccessibleEntry.h"

#include "ILumBubbleItem.h"
#include "LumBubbleAccessibleHistory.h"
#include "LumBubbleAccessibleLink.h"
#include "LumBubbleAccessibleText.h"
#include "LumBubbleControlItem.h"
#include "LumBubbleEntryTargets.h"
#include "LumBubbleHistoryWidget.h"
#include "LumBubbleMessage.h"
#include "LumBubbleSystemInfo.h"
#include "MultiLang.h"

#include <QWidget>
#include <QWindow>

namespace {
// The host's word for the local user, as a message's sender, and for the
// severities of system information; each with what stands when the host's
// table has no word for it.
const char* const OwnSenderKey = "lumbubble_you";
const char* const OwnSenderFallback = "You";
const char* const InfoKey = "lumbubble_severity_info";
const char* const InfoFallback = "Information";
const char* const WarningKey = "lumbubble_severity_warning";
const char* const WarningFallback = "Warning";
const char* const ErrorKey = "lumbubble_severity_error";
const char* const ErrorFallback = "Error";
// Between the sender and the text of a message's name.
const char* const SenderSeparator = ": ";

// Returned by reference, so that the constructor and destructor can count in it.
int& live()
{
    static int count = 0;
    return count;
}

// A table that does not know a key hands the key back.
QString translated(const char* key, const char* fallback)
{
    const QString word = QString::fromUtf8(Utilities::MultiLang::get(0)->trans(key));
    if (word.isEmpty() || word == QLatin1String(key))
        return QString::fromLatin1(fallback);
    return word;
}

QString ownSender()
{
    return translated(OwnSenderKey, OwnSenderFallback);
}

QString severityText(SeverityLevel level)
{
    switch (level) {
    case SeverityLevel::Info:
        return translated(InfoKey, InfoFallback);
    case SeverityLevel::Warning:
        return translated(WarningKey, WarningFallback);
    case SeverityLevel::Error:
        return translated(ErrorKey, ErrorFallback);
    }
    // Reached by a level outside the three above, which then has no description.
    return QString();
}

QRect toScreen(const QWidget& widget, const QRect& r)
{
    if (r.isNull())
        return QRect();
    // Only the corner is mapped; the size is taken over as it is.
    return QRect(widget.mapToGlobal(r.topLeft()), r.size());
}
} // namespace

LumBubbleAccessibleEntry::LumBubbleAccessibleEntry(LumBubbleHistoryWidget* widget, quint64 id)
    : history(widget)
    , id(id)
{
    ++live();
}

LumBubbleAccessibleEntry::~LumBubbleAccessibleEntry()
{
    --live();
    // The ids are those of children registered with Qt, which holds the interfaces until they are
    // deleted by id. 0 marks a child that was never made.
    if (avatarId)
        QAccessible::deleteAccessibleInterface(avatarId);
    for (QAccessible::Id link : linkIds) {
        if (link)
            QAccessible::deleteAccessibleInterface(link);
    }
}

int LumBubbleAccessibleEntry::liveCount()
{
    return live();
}

ILumBubbleItem* LumBubbleAccessibleEntry::item() const
{
    return history ? LumBubbleAccessibleHistory::itemOf(*history, id) : nullptr;
}

bool LumBubbleAccessibleEntry::isValid() const
{
    return history && history->entryIndex(id) >= 0;
}

QObject* LumBubbleAccessibleEntry::object() const
{
    // An entry is no QObject, so Qt can know it by its accessible id alone.
    return nullptr;
}

QWindow* LumBubbleAccessibleEntry::window() const
{
    // The handle is that of the top-level widget, and null until its native window exists.
    return history ? history->window()->windowHandle() : nullptr;
}

QAccessibleInterface* LumBubbleAccessibleEntry::parent() const
{
    return history ? QAccessible::queryAccessibleInterface(history.data()) : nullptr;
}

bool LumBubbleAccessibleEntry::hasAvatar() const
{
    const ILumBubbleItem* it = item();
    return it && LumBubbleEntryTargets::avatarOf(*it);
}

int LumBubbleAccessibleEntry::linkCount() const
{
    // Counted from the item on each call, so the number follows the item as it is now.
    ILumBubbleItem* it = item();
    if (!it)
        return 0;
    ILumBubbleItem::TextLinks links;
    it->searchTextLinks(links);
    return int(links.size());
}

QWidget* LumBubbleAccessibleEntry::controlWidget() const
{
    ILumBubbleItem* it = item();
    // The kind is checked first because the static cast below does not check it.
    if (!it || it->type() != ILumBubbleItem::ControlMessageKind)
        return nullptr;
    return static_cast<LumBubbleControlItem*>(it)->controlWidget();
}

int LumBubbleAccessibleEntry::avatarIndex() const
{
    return hasAvatar() ? 0 : -1;
}

int LumBubbleAccessibleEntry::firstLinkIndex() const
{
    // The avatar, when there is one, takes index 0 and moves the links up by one: with an avatar
    // two links are children 1 and 2, without it 0 and 1.
    return hasAvatar() ? 1 : 0;
}

int LumBubbleAccessibleEntry::childCount() const
{
    if (!isValid())
        return 0;
    // A control entry has its widget as its one child; this test comes first here, in child() and
    // in indexOfChild(), so that the three agree.
    if (controlWidget())
        return 1;
    return firstLinkIndex() + linkCount();
}

QAccessibleInterface* LumBubbleAccessibleEntry::avatarChild() const
{
    if (!hasAvatar())
        return nullptr;
    // Made once and found by its id afterwards, so that repeated calls hand out the same
    // interface.
    if (!avatarId) {
        avatarId = QAccessible::registerAccessibleInterface(
            new LumBubbleAccessibleLink(history, id, LumBubbleAccessibleLink::AvatarLink));
    }
    return QAccessible::accessibleInterface(avatarId);
}

QAccessibleInterface* LumBubbleAccessibleEntry::linkChild(int link) const
{
    if (link < 0 || link >= linkCount())
        return nullptr;
    // Links may be asked for in any order: asking for link 2 first makes three slots, of which 0
    // and 1 stay 0 until they are wanted.
    if (size_t(link) >= linkIds.size())
        linkIds.resize(size_t(link) + 1, 0);
    // The reference is taken after the resize, which may move the ids to new storage.
    QAccessible::Id& made = linkIds[size_t(link)];
    if (!made)
        made = QAccessible::registerAccessibleInterface(new LumBubbleAccessibleLink(history, id, link));
    return QAccessible::accessibleInterface(made);
}

QAccessibleInterface* LumBubbleAccessibleEntry::child(int index) const
{
    if (index < 0 || !isValid())
        return nullptr;
    if (QWidget* control = controlWidget())
        return index == 0 ? QAccessible::queryAccessibleInterface(control) : nullptr;
    if (index == avatarIndex())
        return avatarChild();
    // linkChild() turns down an index beyond the last link, so there is no upper check here.
    return linkChild(index - firstLinkIndex());
}

int LumBubbleAccessibleEntry::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !isValid())
        return -1;
    // The control's interface is not one of this entry's links; it is recognised by its widget.
    if (QWidget* control = controlWidget())
        return child->object() == control ? 0 : -1;
    auto* link = dynamic_cast<const LumBubbleAccessibleLink*>(child);
    // A link of another entry has a different parent and is no child of this one.
    if (!link || link->parent() != this)
        return -1;
    if (link->linkIndex() == LumBubbleAccessibleLink::AvatarLink)
        return avatarIndex();
    // A link interface may outlast its link when the item comes to have fewer; it then has no
    // index.
    return link->linkIndex() < linkCount() ? firstLinkIndex() + link->linkIndex() : -1;
}

QAccessibleInterface* LumBubbleAccessibleEntry::childAt(int x, int y) const
{
    const int count = childCount();
    // Tried in index order, the first hit wins. A point inside the entry but on no child gives
    // null, which leaves the entry itself as the answer.
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* c = child(i);
        if (c && c->rect().contains(x, y))
            return c;
    }
    return nullptr;
}

QAccessibleInterface* LumBubbleAccessibleEntry::focusChild() const
{
    // isValid() has to come first: it makes sure that the history is there before it is
    // dereferenced.
    if (!isValid() || !history->hasFocus() || LumBubbleAccessibleHistory::focusEntry(*history) != id)
        return nullptr;
    const int link = LumBubbleAccessibleHistory::focusLink(*history);
    // The avatar's marker is tested before the sign. Any other negative value means that no child
    // has the focus.
    if (link == LumBubbleAccessibleLink::AvatarLink)
        return avatarChild();
    return link >= 0 ? linkChild(link) : nullptr;
}

QString LumBubbleAccessibleEntry::text(QAccessible::Text t) const
{
    ILumBubbleItem* it = item();
    if (!it)
        return QString();
    switch (it->type()) {
    case ILumBubbleItem::MessageKind: {
        auto* message = static_cast<LumBubbleMessage*>(it);
        if (t == QAccessible::Description)
            return message->shownTime();
        if (t != QAccessible::Name)
            return QString();
        // The sender goes in front of the text, as in "You: Hello"; without a sender name the text
        // stands alone.
        const QString sender = message->isOwn() ? ownSender() : message->senderName();
        const QString shown = it->plainText();
        return sender.isEmpty() ? shown : sender + QLatin1String(SenderSeparator) + shown;
    }
    case ILumBubbleItem::ControlMessageKind: {
        auto* control = static_cast<LumBubbleControlItem*>(it);
        if (t == QAccessible::Description)
            return control->shownTime();
        // The name is the one set on the control's widget, not the item's text.
        if (t == QAccessible::Name && control->controlWidget())
            return control->controlWidget()->accessibleName();
        return QString();
    }
    case ILumBubbleItem::SystemInfoKind:
        if (t == QAccessible::Description)
            return severityText(static_cast<LumBubbleSystemInfo*>(it)->severity());
        return t == QAccessible::Name ? it->plainText() : QString();
    default:
        return t == QAccessible::Name ? it->plainText() : QString();
    }
}

// Does nothing, in keeping with the read-only state that state() reports.
void LumBubbleAccessibleEntry::setText(QAccessible::Text, const QString&)
{
}

QRect LumBubbleAccessibleEntry::bandInWidget() const
{
    // In widget coordinates; its top is what the character rectangles are placed from, so points
    // from the screen must be mapped before they are compared with them.
    return history ? history->entryRect(id) : QRect();
}

QRect LumBubbleAccessibleEntry::rect() const
{
    return history ? toScreen(*history, bandInWidget()) : QRect();
}

bool LumBubbleAccessibleEntry::offscreen() const
{
    if (!history || !history->isVisible())
        return true;
    // One visible pixel row is enough to count as on screen. The bounding rectangle is used, so an
    // entry behind a window that covers the middle of the view still counts as shown.
    return !bandInWidget().intersects(history->visibleRegion().boundingRect());
}

QAccessible::Role LumBubbleAccessibleEntry::role() const
{
    ILumBubbleItem* it = item();
    if (!it)
        return QAccessible::NoRole;
    switch (it->type()) {
    case ILumBubbleItem::MessageKind:
    case ILumBubbleItem::ControlMessageKind:
        return QAccessible::ListItem;
    case ILumBubbleItem::SystemInfoKind:
        // Errors alone get the alert role; other severities read as plain static text.
        return static_cast<LumBubbleSystemInfo*>(it)->severity() == SeverityLevel::Error ? QAccessible::AlertMessage
                                                                                         : QAccessible::StaticText;
    default:
        return QAccessible::StaticText;
    }
}

QAccessible::State LumBubbleAccessibleEntry::state() const
{
    QAccessible::State s;
    // Returns before the code below, which uses the history without testing it.
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.readOnly = true;
    s.selectable = true;
    s.selectableText = true;
    s.focusable = true;
    s.multiLine = true;
    if (offscreen()) {
        s.offscreen = true;
        s.invisible = true;
    }
    if (history->hasFocus() && LumBubbleAccessibleHistory::focusEntry(*history) == id)
        s.focused = true;
    int start = 0;
    // Selected means that some of the entry's characters are, not that the whole entry is.
    int end = 0;
    selectedRange(start, end);
    if (start < end)
        s.selected = true;
    return s;
}

void* LumBubbleAccessibleEntry::interface_cast(QAccessible::InterfaceType type)
{
    // The cast to the text base is needed before the pointer becomes void*: with several bases its
    // address may differ from that of the entry.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return nullptr;
}

// ---- Text --------------------------------------------------------------------

void LumBubbleAccessibleEntry::selectedRange(int& start, int& end) const
{
    // Cleared first, so that each early return leaves the empty range 0 to 0, which callers take
    // for no selection.
    start = end = 0;
    ILumBubbleItem* it = item();
    // An item was found only through a live history, so once it is known to be there the history
    // can be dereferenced. The selection is settled before it is read.
    if (!it || !LumBubbleAccessibleHistory::settleSelection(*history))
        return;
    int from = 0;
    int to = 0;
    // The item's own selection range is not yet in plain text offsets; plainRange() converts it.
    it->searchTextSelection(from, to);
    if (from < to)
        LumBubbleAccessibleText(*it).plainRange(from, to, start, end);
}

bool LumBubbleAccessibleEntry::selectionChanged(int& start, int& end)
{
    selectedRange(start, end);
    // Compares with the range last reported and then remembers the new one. Going from nothing to
    // 3 to 7 gives true once; asking again gives false until the range changes, so a second caller
    // would miss the change.
    if (start == toldStart && end == toldEnd)
        return false;
    toldStart = start;
    toldEnd = end;
    return true;
}

void LumBubbleAccessibleEntry::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    int start = 0;
    int end = 0;
    // There is one selection at most, so any other index gives the empty range.
    if (selectionIndex == 0)
        selectedRange(start, end);
    *startOffset = start;
    *endOffset = end;
}

int LumBubbleAccessibleEntry::selectionCount() const
{
    int start = 0;
    int end = 0;
    selectedRange(start, end);
    return start < end ? 1 : 0;
}

void LumBubbleAccessibleEntry::addSelection(int startOffset, int endOffset)
{
    // The view holds one selection.
    setSelection(0, startOffset, endOffset);
}

void LumBubbleAccessibleEntry::removeSelection(int selectionIndex)
{
    // A count above 0 implies an item and with it a history, which the next line needs.
    if (selectionIndex == 0 && selectionCount() > 0)
        LumBubbleAccessibleHistory::clearSelection(*history);
}

void LumBubbleAccessibleEntry::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    ILumBubbleItem* it = item();
    if (selectionIndex != 0 || !it)
        return;
    const LumBubbleAccessibleText text(*it);
    // The offsets may come in either order and out of range: in a text of 10 characters, 12 and 4
    // become 4 to 10.
    const int first = qBound(0, qMin(startOffset, endOffset), text.length());
    const int last = qBound(0, qMax(startOffset, endOffset), text.length());
    const std::vector<QRect> chars = text.characterRects(*it, bandInWidget().top(), first, last);
    // A drag from the leading edge of the first character shown to the
    // trailing edge of the last.
    int a = 0;
    // Characters without a rectangle have no place to drag from or to, so they are skipped at both
    // ends.
    while (a < int(chars.size()) && chars[size_t(a)].isNull())
        ++a;
    int b = int(chars.size()) - 1;
    while (b > a && chars[size_t(b)].isNull())
        --b;
    // Reached when no character in the range has a rectangle, and also for an empty range, where
    // there are no rectangles at all. Either way the old selection is cleared.
    if (a >= int(chars.size())) {
        LumBubbleAccessibleHistory::clearSelection(*history);
        return;
    }
    const QRect& from = chars[size_t(a)];
    const QRect& to = chars[size_t(b)];
    // Content that reads right to left leads from the right edge.
    const bool rightToLeft =
        it->type() == ILumBubbleItem::MessageKind && static_cast<LumBubbleMessage*>(it)->readsRightToLeft();
    // The 1 steps past QRect's inclusive right edge, so that the edge character falls wholly
    // within the drag. Taking the middle of its height keeps each point on the right line.
    const QPoint start(rightToLeft ? from.right() + 1 : from.left(), from.center().y());
    const QPoint end(rightToLeft ? to.left() : to.right() + 1, to.center().y());
    LumBubbleAccessibleHistory::selectBetween(*history, start, end);
}

int LumBubbleAccessibleEntry::cursorPosition() const
{
    int start = 0;
    int end = 0;
    selectedRange(start, end);
    // The end of the selection stands in for a caret; without a selection it is 0.
    return end;
}

void LumBubbleAccessibleEntry::setCursorPosition(int)
{
    // The history shows no caret; moving the reading point changes nothing.
}

QString LumBubbleAccessibleEntry::text(int startOffset, int endOffset) const
{
    ILumBubbleItem* it = item();
    if (!it)
        return QString();
    const QString shown = it->plainText();
    // The start is clamped into the text, and an end before it gives an empty string. The end is
    // exclusive: 2 and 5 give three characters.
    const int start = qBound(0, startOffset, int(shown.size()));
    // An end of -1 (as AT-SPI asks for all) means the end.
    const int end = endOffset < 0 ? shown.size() : qBound(start, endOffset, int(shown.size()));
    return shown.mid(start, end - start);
}

int LumBubbleAccessibleEntry::characterCount() const
{
    ILumBubbleItem* it = item();
    return it ? it->plainText().size() : 0;
}

bool LumBubbleAccessibleEntry::lineAt(int offset, int& start, int& end) const
{
    ILumBubbleItem* it = item();
    if (!it)
        return false;
    const LumBubbleAccessibleText text(*it);
    // An offset equal to the length is let through, as a caret may stand behind the last
    // character; an empty text has no line.
    if (text.length() == 0 || offset < 0 || offset > text.length())
        return false;
    // At the end, the last line.
    offset = qMin(offset, text.length() - 1);
    // Numbers are needed for the whole text, since the line may reach any distance either way from
    // the offset.
    const std::vector<int> lines =
        LumBubbleAccessibleText::lineNumbers(text.text(), text.characterRects(*it, bandInWidget().top()));
    start = offset;
    while (start > 0 && lines[size_t(start - 1)] == lines[size_t(offset)])
        --start;
    end = offset + 1;
    while (end < text.length() && lines[size_t(end)] == lines[size_t(offset)])
        ++end;
    return true;
}

QString LumBubbleAccessibleEntry::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const
{
    // Lines are those of the layout, which the text alone does not show; other boundaries can be
    // found in the text, so Qt's own search does for them.
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    return lineText(offset, 0, startOffset, endOffset);
}

QString LumBubbleAccessibleEntry::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                   int* startOffset, int* endOffset) const
{
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    return lineText(offset, -1, startOffset, endOffset);
}

QString LumBubbleAccessibleEntry::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                  int* startOffset, int* endOffset) const
{
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
    return lineText(offset, 1, startOffset, endOffset);
}

QString LumBubbleAccessibleEntry::lineText(int offset, int step, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    int start = 0;
    int end = 0;
    // Finds the line at the offset first; a step then moves to the line before its start or at its
    // end. Failure leaves both offsets at -1.
    if (!lineAt(offset, start, end))
        return QString();
    // lineAt() takes its offset by value, so start and end can be both its input and its output.
    if (step < 0 && (start == 0 || !lineAt(start - 1, start, end)))
        return QString();
    // The end of the text is tested here because lineAt() accepts it and would give the last line
    // again instead of none.
    if (step > 0 && (end >= characterCount() || !lineAt(end, start, end)))
        return QString();
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QRect LumBubbleAccessibleEntry::characterRect(int offset) const
{
    ILumBubbleItem* it = item();
    if (!it)
        return QRect();
    const LumBubbleAccessibleText text(*it);
    // The range check also ensures that there is a character whose rectangle front() can return
    // below.
    if (offset < 0 || offset >= text.length())
        return QRect();
    return toScreen(*history, text.characterRects(*it, bandInWidget().top(), offset, offset + 1).front());
}

int LumBubbleAccessibleEntry::offsetAtPoint(const QPoint& point) const
{
    ILumBubbleItem* it = item();
    if (!it)
        return -1;
    // The point comes in screen coordinates, the character rectangles are in the widget's.
    const QPoint p = history->mapFromGlobal(point);
    const LumBubbleAccessibleText text(*it);
    const std::vector<QRect> chars = text.characterRects(*it, bandInWidget().top());
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].contains(p))
            return int(i);
    }
    // A point between or beside the characters has no offset; the nearest one is not looked for.
    return -1;
}

void LumBubbleAccessibleEntry::scrollToSubstring(int startIndex, int endIndex)
{
    ILumBubbleItem* it = item();
    if (!it)
        return;
    const LumBubbleAccessibleText text(*it);
    // Grows to the rectangle around all shown characters of the range, which may span several
    // lines.
    QRect shown;
    for (const QRect& r : text.characterRects(*it, bandInWidget().top(), startIndex, endIndex))
        shown = r.isNull() ? shown : shown.united(r);
    // When none of the characters has a rectangle, the whole entry is scrolled to instead.
    LumBubbleAccessibleHistory::scrollTo(*history, shown.isNull() ? bandInWidget() : shown);
}

// The offset asked about does not matter: the run reported spans the whole text.
QString LumBubbleAccessibleEntry::attributes(int, int* startOffset, int* endOffset) const
{
    // One run without attributes of its own.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
