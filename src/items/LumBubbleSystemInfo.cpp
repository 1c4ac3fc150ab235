/*
 * Lays out, paints and searches a box with an icon beside wrapped text. layout() fixes the box
 * size and has the blocks build their lines into shared vectors, which this item owns. Those lines
 * may be released at any time between uses, so painting, hit testing and searching for rectangles
 * go through ensureLines() first. The width, block count and box height of the last layout outlive
 * the lines, which lets a rebuild reproduce them without a new layout.
 */
#include "LumBubbleSystemInfo.h"

#include "ILumBubbleBlock.h"
#include "LumBubbleHostImages.h"
#include "LumBubbleLayoutDisposal.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinePiece.h"
#include "LumBubbleLink.h"
#include "LumBubbleNineGridCache.h"
#include "LumBubbleSearchText.h"
#include "LumBubbleSystemInfoStyle.h"
#include "LumUiBase.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

LumBubbleSystemInfoStyle& style()
{
    return LumBubbleSystemInfoStyle::instance();
}

} // namespace

LumBubbleSystemInfo::LumBubbleSystemInfo(int textScale, SeverityLevel level)
    : ILumBubbleItem(textScale)
    , boxHeight(0)
    , boxWidth(0)
    , level(level)
    , icon(loadIcon(level))
    , laidOut(false)
    , builtLineWidth(0)
    , builtBlocks(0)
    , linesHeld(false)
    , styleChanged(false)
    , retention(this)
{
}

QPixmap LumBubbleSystemInfo::loadIcon(SeverityLevel level)
{
    if (const char* key = iconKey(level))
        return LumBubbleHostImages::load(QString::fromUtf8(getStyleString(key).c_str()));
    return QPixmap();
}

void LumBubbleSystemInfo::restyle()
{
    // The lines in hand are not touched here; styleChanged makes the next layout start from block
    // 0 even at an unchanged width.
    icon = loadIcon(level);
    const QFont& font = style().font(textScale);
    for (const auto& block : blocks)
        block->restyle(font, textColor());
    styleChanged = true;
}

LumBubbleSystemInfo::~LumBubbleSystemInfo()
{
    // The vectors hold raw pointers, so the lines and text layouts must be freed by hand before
    // the members go.
    deleteLines();
}

const char* LumBubbleSystemInfo::iconKey(SeverityLevel level)
{
    switch (level) {
    case SeverityLevel::Info:
        return "msg_bubble_system_icon_info";
    case SeverityLevel::Warning:
        return "msg_bubble_system_icon_warning";
    case SeverityLevel::Error:
        return "msg_bubble_system_icon_error";
    }
    // Reached by a value outside the three cases; loadIcon() turns it into a null pixmap.
    return nullptr;
}

int LumBubbleSystemInfo::type() const
{
    return SystemInfoKind;
}

void LumBubbleSystemInfo::addBlock(std::shared_ptr<ILumBubbleBlock> block)
{
    if (!block)
        return;
    // No layout happens here: the next layout() notices the new block because builtBlocks no
    // longer equals blocks.size().
    block->setFont(style().font(textScale));
    blocks.push_back(std::move(block));
}

const QColor& LumBubbleSystemInfo::textColor() const
{
    return style().fontColor;
}

// ---- Layout ----------------------------------------------------------------

int LumBubbleSystemInfo::height() const
{
    if (!laidOut)
        return 0;
    return boxHeight + style().textMargin.top() + style().textMargin.bottom();
}

int LumBubbleSystemInfo::layout(int width)
{
    const LumBubbleSystemInfoStyle& s = style();
    // Narrower than its margins and icon, the box keeps their room and lays
    // its lines out at a width of 0.
    boxWidth = std::max(width - s.textMargin.right() - s.textMargin.left(), boxFrameWidth());
    // With text margins of 10 a side, background margins of 8, an icon of 16 and a space of 6, a
    // width of 300 gives a box of 280 and lines of 280 - 38 = 242. A width of 40 leaves 20, so the
    // box is held at 38 and the lines get 0.
    const int avail = lineWidthFor(boxWidth);
    // The lines depend on nothing but the line width and the blocks.
    const bool sameWidth = laidOut && !styleChanged && avail == builtLineWidth;
    // This also holds after a release: boxHeight is still right, so the height is answered without
    // building the lines again.
    if (sameWidth && builtBlocks == blocks.size())
        return height();
    // Blocks only ever come at the end, and a block continues the lines the
    // earlier ones left: building just the new ones gives the same lines.
    buildBlockLines(sameWidth && linesHeld ? builtBlocks : 0, blocks.size(), avail);
    // Lines of 20 and 20 with background margins of 6 and 6 and a stretch of 2 make a box 54 high.
    // All lines are stacked again, not just the new ones.
    boxHeight = stackLines() + s.bgMargin.top() + s.bgMargin.bottom() + s.bgStretch;
    laidOut = true;
    styleChanged = false;
    return height();
}

void LumBubbleSystemInfo::buildBlockLines(size_t from, size_t to, int lineWidth)
{
    if (from == 0)
        deleteLines();
    // Never the local user's side: links take the other users' colour.
    for (size_t i = from; i < to; ++i)
        blocks[i]->buildLines(lines, textLayouts, lineWidth, false);
    // Judged from the first block on, even when only later ones were built, since a new block may
    // be the first to settle the direction. Lines must be arranged after this, because
    // arrangeLine() reads the result.
    rightToLeft = ILumBubbleBlock::readsRightToLeft(blocks.data(), to);
    builtLineWidth = lineWidth;
    builtBlocks = to;
    linesHeld = true;
    retention.touch();
}

void LumBubbleSystemInfo::ensureLines()
{
    // Before the first layout there is no line width to build with, so the lines stay empty.
    if (!laidOut)
        return;
    if (linesHeld) {
        retention.touch();
        return;
    }
    // Uses the block count and width of the last layout, not the current blocks: a block added
    // since then waits for the next layout(), so the lines keep matching boxHeight.
    buildBlockLines(0, builtBlocks, builtLineWidth);
    for (LumBubbleLine* line : lines)
        arrangeLine(line);
}

void LumBubbleSystemInfo::releaseLayout()
{
    LumBubbleLayoutDisposal::dispose(lines, textLayouts);
    // The vectors' room too: a released item keeps nothing of its layout.
    std::vector<LumBubbleLine*>().swap(lines);
    std::vector<QTextLayout*>().swap(textLayouts);
    // laidOut, builtLineWidth and builtBlocks are kept on purpose; ensureLines() needs them to
    // rebuild.
    linesHeld = false;
    retention.forget();
}

const std::vector<LumBubbleLine*>& LumBubbleSystemInfo::lineList() const
{
    // Logically const: rebuilt lines are the ones that were released.
    const_cast<LumBubbleSystemInfo*>(this)->ensureLines();
    return lines;
}

int LumBubbleSystemInfo::boxFrameWidth() const
{
    const LumBubbleSystemInfoStyle& s = style();
    return s.bgMargin.right() + s.bgMargin.left() + s.iconTextSpace + s.iconSize;
}

int LumBubbleSystemInfo::lineWidthFor(int box) const
{
    return std::max(0, box - boxFrameWidth());
}

int LumBubbleSystemInfo::maxLineWidth() const
{
    return lineWidthFor(boxWidth);
}

void LumBubbleSystemInfo::deleteLines()
{
    LumBubbleLine::deleteAll(lines, textLayouts);
}

int LumBubbleSystemInfo::stackLines()
{
    int total = 0;
    for (LumBubbleLine* line : lines) {
        arrangeLine(line);
        total += line->height();
    }
    return total;
}

void LumBubbleSystemInfo::arrangeLine(LumBubbleLine* line) const
{
    if (rightToLeft)
        line->arrangeRightToLeft(builtLineWidth);
    else
        line->arrange();
}

int LumBubbleSystemInfo::contentLeftInBox() const
{
    const LumBubbleSystemInfoStyle& s = style();
    const int left = s.bgMargin.left() + s.iconSize + s.iconTextSpace;
    // Mirrored, the icon's column is the box's last.
    return mirrored ? boxWidth - left - lineWidthFor(boxWidth) : left;
}

// ---- Painting --------------------------------------------------------------

void LumBubbleSystemInfo::paint(QPainter* painter)
{
    ensureLines();
    const QPointF box = paintBox(painter);
    // Must come between the two other steps: the icon is placed from the box's corner, before
    // paintText() moves the origin on to the content.
    paintIcon(painter);
    const QPointF text = paintText(painter);
    // Both shifts are undone in one step, as the painter's state is not saved; the pen set in
    // paintText() stays.
    painter->translate(-(box + text));
}

QPointF LumBubbleSystemInfo::paintBox(QPainter* painter)
{
    const LumBubbleSystemInfoStyle& s = style();
    const QPointF shift(s.textMargin.left(), s.textMargin.top());
    painter->translate(shift);
    LumBubbleNineGridCache::draw(painter, s.bg, QRectF(0, 0, boxWidth, boxHeight), s.bgBorder);
    return shift;
}

void LumBubbleSystemInfo::paintIcon(QPainter* painter)
{
    const LumBubbleSystemInfoStyle& s = style();
    // Measured from the box border, and drawn with the box's borders.
    const int left = mirrored ? boxWidth - s.bgMargin.left() - s.iconSize : s.bgMargin.left();
    const QRectF target(left, s.bgBorder.top() + s.iconSink, s.iconSize, s.iconSize);
    LumBubbleNineGridCache::draw(painter, icon, target, s.bgBorder);
}

QPointF LumBubbleSystemInfo::paintText(QPainter* painter)
{
    const LumBubbleSystemInfoStyle& s = style();
    const QPointF shift(mirrored ? contentLeftInBox() : s.bgMargin.left() + s.iconSize + s.iconTextSpace,
                        s.bgMargin.top());
    painter->translate(shift);
    painter->setPen(s.fontColor);
    for (LumBubbleLine* line : lines)
        line->paint(painter);
    return shift;
}

// ---- Finding -------------------------------------------------------------

QString LumBubbleSystemInfo::searchText() const
{
    return LumBubbleSearchText::textOf(blocks.data(), blocks.size());
}

void LumBubbleSystemInfo::searchTextLinks(TextLinks& links) const
{
    LumBubbleSearchText::linksOf(blocks.data(), blocks.size(), links);
}

void LumBubbleSystemInfo::searchTextRects(const std::vector<std::pair<int, int>>& ranges,
                                          std::vector<std::pair<int, QRect>>& rects)
{
    ensureLines();
    // The item's origin in content coordinates, so its negation is the content's origin in the
    // item. With a left text margin of 10 and 30 more up to the text, o.x() is -40 and the
    // rectangles move right by 40.
    const QPoint o = contentPoint(0, 0);
    // Passes builtBlocks rather than blocks.size(), because the lines cover just the blocks of the
    // last layout.
    LumBubbleSearchText::rangeRects(blocks.data(), builtBlocks, lines, ranges, -o, rects);
}

// ---- Hit testing -------------------------------------------------------------

QPoint LumBubbleSystemInfo::contentPoint(int x, int y) const
{
    // Undoes the shifts of paintBox() and paintText(); a change to either must be made here too,
    // or links and found text no longer match what is painted.
    const LumBubbleSystemInfoStyle& s = style();
    if (mirrored)
        return QPoint(x - s.textMargin.left() - contentLeftInBox(), y - s.bgMargin.top() - s.textMargin.top());
    return QPoint(x - s.bgMargin.left() - s.textMargin.left() - s.iconTextSpace - s.iconSize,
                  y - s.bgMargin.top() - s.textMargin.top());
}

std::unique_ptr<LumBubbleLink> LumBubbleSystemInfo::linkAt(const QPoint& p)
{
    ensureLines();
    return LumBubbleLine::linkAt(lines, contentPoint(p));
}

bool LumBubbleSystemInfo::copySelection(LumBubbleCopyWriter&)
{
    return false;
}

QString LumBubbleSystemInfo::plainText() const
{
    return ILumBubbleBlock::wholeTextOf(blocks.data(), blocks.size());
}
