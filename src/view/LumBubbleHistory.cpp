#include "LumBubbleHistory.h"

#include "ILumBubbleBlock.h"
#include "ILumBubbleItem.h"
#include "LumBubbleControlBlock.h"
#include "LumBubbleControlItem.h"
#include "LumBubbleEmojiBlock.h"
#include "LumBubbleEvent.h"
#include "LumBubbleHint.h"
#include "LumBubbleImageBlock.h"
#include "LumBubbleInfo.h"
#include "LumBubbleLink.h"
#include "LumBubbleLinkBlock.h"
#include "LumBubbleMessage.h"
#include "LumBubbleNewLineBlock.h"
#include "LumBubbleSystemInfo.h"
#include "LumBubbleTextBlock.h"
#include "LumUiBase.h"

#include <QColor>
#include <QMimeData>
#include <QPainter>
#include <QRegExp>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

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
    // Its embedded widgets would otherwise stay on screen where it stood.
    items.first()->hideControls();
    items.removeFirst();
    return true;
}

bool LumBubbleHistory::clearSecondMessage()
{
    if (items.size() < 2)
        return false;
    items.at(1)->hideControls();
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

bool LumBubbleHistory::isListed(const ILumBubbleItem* item) const
{
    for (const auto& entry : items) {
        if (entry.get() == item)
            return true;
    }
    return false;
}

void LumBubbleHistory::beginMessage(LumBubbleInfo* info)
{
    if (!info)
        return;
    openMessage = std::make_shared<LumBubbleMessage>(info, textScale);
}

void LumBubbleHistory::beginSystemInfo(SeverityLevel level)
{
    openSystemInfo = std::make_shared<LumBubbleSystemInfo>(textScale, level);
}

void LumBubbleHistory::insertTextBlock(const QString& text, bool toSystemInfo)
{
    if (toSystemInfo) {
        if (!openSystemInfo)
            return;
        addTextBlocks(*openSystemInfo, text);
        openSystemInfo->layout(layoutWidth);
    } else {
        if (!openMessage)
            return;
        addTextBlocks(*openMessage, text);
        openMessage->layout(layoutWidth);
    }
}

void LumBubbleHistory::insertLinkBlock(const QString& text, const QString& key, bool toSystemInfo)
{
    if (toSystemInfo) {
        if (!openSystemInfo)
            return;
        openSystemInfo->addBlock(LumBubbleLinkBlock::create(text, key));
        openSystemInfo->layout(layoutWidth);
    } else {
        if (!openMessage)
            return;
        // A message link reports its text when clicked, so it has no key.
        openMessage->addBlock(LumBubbleLinkBlock::create(text, QString()));
        openMessage->layout(layoutWidth);
    }
}

void LumBubbleHistory::endMessage(const QString&, bool append)
{
    if (!openMessage)
        return;
    openMessage->layout(layoutWidth);
    // The message stays open after its end; ending it again must not show it
    // twice.
    if (!isListed(openMessage.get()))
        addItem(openMessage, append);
}

void LumBubbleHistory::endSystemInfo(bool append)
{
    if (!openSystemInfo)
        return;
    openSystemInfo->layout(layoutWidth);
    if (!isListed(openSystemInfo.get()))
        addItem(openSystemInfo, append);
}

void LumBubbleHistory::addToOpenMessage(std::shared_ptr<ILumBubbleBlock> block)
{
    if (!openMessage)
        return;
    openMessage->addBlock(std::move(block));
    openMessage->layout(layoutWidth);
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
    addItem(event, append);
}

void LumBubbleHistory::insertHintMsg(const QString& text, bool append)
{
    // Laid out by the next relayout.
    addItem(std::make_shared<LumBubbleHint>(text, textScale), append);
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
    addItem(item, append);
}
