#include "LumBubbleHistory.h"

#include "ILumBubbleItem.h"
#include "LumBubbleLink.h"
#include "LumBubbleMessage.h"
#include "LumUiBase.h"

#include <QMimeData>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Separates the copied parts of consecutive items.
const QString ItemSeparator = QStringLiteral("\n");
} // namespace

LumBubbleHistory::LumBubbleHistory(int textScale)
    : selectionActive(false)
    , layoutWidth(0)
    , topHeight(getStyleInt("msg_bubble_top_height"))
    , textScale(textScale)
{
}

// Releases the list without telling the items: nothing will be painted again.
LumBubbleHistory::~LumBubbleHistory() = default;

void LumBubbleHistory::updateTextScale(int scale)
{
    textScale = scale;
}

int LumBubbleHistory::relayout(int width)
{
    layoutWidth = width;
    int total = topHeight;
    for (const auto& item : items)
        total += item->layout(width);
    return total;
}

int LumBubbleHistory::contentHeight() const
{
    int total = topHeight;
    for (const auto& item : items)
        total += item->height();
    return total;
}

void LumBubbleHistory::paint(QPainter* painter, int top, int bottom)
{
    painter->translate(0, topHeight);
    int y = topHeight;
    int i = 0;
    const int count = items.size();

    // An item whose bottom edge lies exactly on `top` still counts as visible.
    for (; i < count && y + items[i]->height() < top; ++i) {
        const int h = items[i]->height();
        items[i]->hideControls();
        painter->translate(0, h);
        y += h;
    }
    for (; i < count && y <= bottom; ++i) {
        const int h = items[i]->height();
        items[i]->paint(painter);
        painter->translate(0, h);
        y += h;
    }
    for (; i < count; ++i)
        items[i]->hideControls();
}

int LumBubbleHistory::itemAt(int y, int& itemTop) const
{
    int top = topHeight;
    for (int i = 0; i < items.size(); ++i) {
        const int h = items[i]->height();
        if (top <= y && y < top + h) {
            itemTop = top;
            return i;
        }
        top += h;
    }
    return -1;
}

std::unique_ptr<LumBubbleLink> LumBubbleHistory::linkAt(const QPoint& p)
{
    int top = 0;
    const int i = itemAt(p.y(), top);
    if (i < 0)
        return std::unique_ptr<LumBubbleLink>(new LumBubbleLink());
    return items[i]->linkAt(QPoint(p.x(), p.y() - top));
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
    return message && message->avatarAt(QPoint(p.x(), p.y() - top), userId);
}

void LumBubbleHistory::selectRange(const QPoint& a, const QPoint& b, std::vector<QRect>& rects)
{
    selectionActive = true;

    const bool aFirst = a.y() < b.y() || (a.y() == b.y() && a.x() <= b.x());
    const QPoint& from = aFirst ? a : b;
    const QPoint& to = aFirst ? b : a;

    int top = topHeight;
    for (const auto& item : items) {
        const int h = item->height();
        item->clearSelection();
        if (from.y() < top + h && to.y() >= top) {
            std::vector<QRect> itemRects;
            item->select(QPoint(from.x(), from.y() - top), QPoint(to.x(), to.y() - top), itemRects);
            for (const QRect& r : itemRects)
                rects.push_back(r.translated(0, top));
        }
        top += h;
    }
}

void LumBubbleHistory::selectWordAt(const QPoint& p)
{
    selectionActive = true;
    int top = topHeight;
    for (const auto& item : items) {
        const int h = item->height();
        if (top <= p.y() && p.y() < top + h)
            item->selectWordAt(p.x(), p.y() - top);
        top += h;
    }
}

void LumBubbleHistory::clearSelection()
{
    for (const auto& item : items)
        item->clearSelection();
    selectionActive = false;
}

bool LumBubbleHistory::hasSelection() const
{
    return selectionActive;
}

QMimeData* LumBubbleHistory::selectedMimeData()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    bool copied = false;
    for (const auto& item : items) {
        const bool separated = copied;
        if (separated)
            cursor.insertText(ItemSeparator);
        if (item->copySelection(cursor))
            copied = true;
        else if (separated)
            document.undo(); // the item left no trace, so neither does its separator
    }

    auto* mime = new QMimeData();
    mime->setText(document.toPlainText());
    mime->setHtml(document.toHtml());
    return mime;
}

void LumBubbleHistory::clearMessages()
{
    for (const auto& item : items)
        item->hideControls();
    openMessage.reset();
    openSystemInfo.reset();
    items.clear();
}

bool LumBubbleHistory::clearFirstMessage()
{
    if (items.isEmpty())
        return false;
    items.removeFirst();
    return true;
}

bool LumBubbleHistory::clearSecondMessage()
{
    if (items.size() < 2)
        return false;
    items.removeAt(1);
    return true;
}

void LumBubbleHistory::addItem(std::shared_ptr<ILumBubbleItem> item, bool append)
{
    if (append)
        items.append(std::move(item));
    else
        items.prepend(std::move(item));
}

// ### filled in with the building protocol
void LumBubbleHistory::beginMessage(LumBubbleInfo*)
{
}

// ### filled in with the building protocol
void LumBubbleHistory::beginSystemInfo(SeverityLevel)
{
}

// ### filled in with the building protocol
void LumBubbleHistory::insertTextBlock(const QString&, bool)
{
}

// ### filled in with the building protocol
void LumBubbleHistory::insertLinkBlock(const QString&, const QString&, bool)
{
}

// ### filled in with the building protocol
void LumBubbleHistory::endMessage(const QString&, bool)
{
}

// ### filled in with the building protocol
void LumBubbleHistory::endSystemInfo(bool)
{
}

// ### filled in with the building protocol
void LumBubbleHistory::insertEmojiBlock(const QString&)
{
}

// ### filled in with the building protocol
void LumBubbleHistory::insertImageBlock(const QString&)
{
}

// ### filled in with the building protocol
void LumBubbleHistory::insertControlBlock(LumOleControlInterface*)
{
}

// ### filled in with the building protocol
void LumBubbleHistory::insertEventMsg(const QString&, bool)
{
}

// ### filled in with the building protocol
void LumBubbleHistory::insertHintMsg(const QString&, bool)
{
}

void LumBubbleHistory::insertSystemInfoMsg(const QString&, bool)
{
}

// ### filled in with the building protocol
void LumBubbleHistory::insertControlMsg(LumOleControlInterface*, const LumBubbleInfo&, const QString&, bool)
{
}
