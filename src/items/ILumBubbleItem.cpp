/*
 * Supplies the defaults for an item's optional operations, so a subclass overrides only what it
 * supports. Most do nothing or report nothing; two pass the call on to another virtual method.
 */
#include "ILumBubbleItem.h"

#include "LumBubbleCopyWriter.h"
#include "LumBubbleLink.h"

#include <QTextCursor>

ILumBubbleItem::ILumBubbleItem(int textScale)
    : textScale(textScale)
{
}

ILumBubbleItem::~ILumBubbleItem() = default;

void ILumBubbleItem::select(const QPoint&, const QPoint&, std::vector<QRect>&)
{
}

bool ILumBubbleItem::selectWhole(const QPoint& from, const QPoint& to, std::vector<QRect>& rects)
{
    // The rectangles are delivered right here, so false tells the caller not to ask
    // wholeSelectionRects() for them.
    select(from, to, rects);
    return false;
}

void ILumBubbleItem::wholeSelectionRects(std::vector<QRect>&)
{
}

void ILumBubbleItem::clearSelection()
{
}

bool ILumBubbleItem::copySelection(QTextCursor&)
{
    return false;
}

bool ILumBubbleItem::copySelection(LumBubbleCopyWriter& writer)
{
    // Dispatches virtually, so overriding the cursor version alone serves both.
    return copySelection(writer.documentCursor());
}

void ILumBubbleItem::selectWordAt(int, int)
{
}

std::unique_ptr<LumBubbleLink> ILumBubbleItem::linkAt(const QPoint&)
{
    return std::unique_ptr<LumBubbleLink>(new LumBubbleLink());
}

void ILumBubbleItem::hideControls()
{
}

QString ILumBubbleItem::plainText() const
{
    return QString();
}

void ILumBubbleItem::restyle()
{
}

QString ILumBubbleItem::searchText() const
{
    return QString();
}

void ILumBubbleItem::searchTextRects(const std::vector<std::pair<int, int>>&, std::vector<std::pair<int, QRect>>&)
{
}

void ILumBubbleItem::searchTextLinks(TextLinks&) const
{
}

void ILumBubbleItem::searchTextSelection(int& start, int& end) const
{
    // Written even without a selection, so the caller's earlier values don't survive.
    start = end = 0;
}
