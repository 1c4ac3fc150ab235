#include "LumBubbleMessage.h"

#include "ILumBubbleBlock.h"
#include "LumBubbleCopyWriter.h"
#include "LumBubbleGlyphs.h"
#include "LumBubbleLayoutDisposal.h"
#include "LumBubbleLine.h"
#include "LumBubbleLinePiece.h"
#include "LumBubbleLink.h"
#include "LumBubbleMessageStyle.h"
#include "LumBubbleNineGridCache.h"
#include "LumBubbleSearchText.h"
#include "LumBubbleSharedStrings.h"
#include "LumBubbleTimeStyle.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>

namespace {

LumBubbleMessageStyle& style()
{
    return LumBubbleMessageStyle::instance();
}

// The widest line limit at which a drag over the whole message is known to
// reach past every line's end without laying it out: half the end-of-line
// marker, leaving room for the text tolerance and trailing blanks.
constexpr int WholeLineLimit = LumBubbleLinePiece::ToLineEnd / 2;

// A selection range on a right-to-left line that runs past its left or its
// right end: beyond any piece, and never the end-of-line marker.
constexpr int FarLeft = -LumBubbleLinePiece::ToLineEnd;
constexpr int FarRight = LumBubbleLinePiece::ToLineEnd - 1;

} // namespace

LumBubbleMessage::Sender::Sender(const LumBubbleInfo& info)
    : userId(info.userId)
    , name(LumBubbleSharedStrings::shared(info.name))
    , avatarPath(LumBubbleSharedStrings::shared(info.avatarPath))
    , copyHeader(info.copyHeader)
    , hasBubble(info.hasBubble)
    , hideAvatar(info.hideAvatar)
    , isSelf(info.isSelf)
{
}

LumBubbleMessage::LumBubbleMessage(const LumBubbleInfo* info, int textScale)
    : ILumBubbleItem(textScale)
    , info(info ? *info : LumBubbleInfo())
    , bubbleWidth(0)
    , bubbleHeight(0)
    , outerWidth(0)
    , itemHeight(0)
    , layoutWidth(0)
    , contentWidth(0)
    , builtContentWidth(0)
    , builtBlocks(0)
    , showName(!this->info.hideAvatar && !this->info.isSelf)
    , selectedFromAbove(false)
    , rightToLeft(false)
    , layingOut(false)
    , laidOut(false)
    , holdsControls(false)
    , forPaint(false)
    , timeChanged(false)
    , styleChanged(false)
    , retention(this)
{
}

LumBubbleMessage::~LumBubbleMessage()
{
    // Text pieces refer to lines of the text layouts; both go before the blocks.
    deleteLines();
}

int LumBubbleMessage::type() const
{
    return MessageKind;
}

// ---- Side rules ----------------------------------------------------------

int LumBubbleMessage::leadingMargin() const
{
    return info.isSelf ? style().margin.right() : style().margin.left();
}

int LumBubbleMessage::leadingPadding() const
{
    return info.isSelf ? style().padding.right() : style().padding.left();
}

int LumBubbleMessage::leadingArrow() const
{
    // Without a bubble only another user's content leaves room for the
    // bubble's pointed end.
    return info.isSelf ? 0 : style().arrowWidth;
}

int LumBubbleMessage::contentOffsetX() const
{
    return info.hasBubble ? leadingPadding() : leadingArrow();
}

int LumBubbleMessage::contentOffsetY() const
{
    return info.hasBubble ? style().padding.top() : 0;
}

int LumBubbleMessage::innerWidth() const
{
    return bubbleWidth - (info.hasBubble ? style().padding.left() + style().padding.right() : style().arrowWidth);
}

int LumBubbleMessage::bubbleLeft(int width) const
{
    const LumBubbleMessageStyle& s = style();
    int left = leadingMargin();
    if (info.isSelf)
        left += width - outerWidth;
    else if (showsAvatar())
        left += s.avatarMargin + s.avatarWidth;
    return mirrored ? width - left - bubbleWidth : left;
}

int LumBubbleMessage::contentLeft(int width) const
{
    const LumBubbleMessageStyle& s = style();
    int left = leadingMargin() + contentOffsetX();
    if (info.isSelf)
        left += width - outerWidth;
    else if (showsAvatar())
        left += s.avatarMargin + s.avatarWidth;
    // Mirrored, the content stands where the mirror puts its box, its lines
    // still read as they read.
    return mirrored ? width - left - innerWidth() : left;
}

int LumBubbleMessage::nameLineHeight() const
{
    return showName ? style().metrics(LumBubbleMessageStyle::Name, textScale).height() : 0;
}

bool LumBubbleMessage::showsAvatar() const
{
    return !info.isSelf && !info.hideAvatar;
}

const QPixmap& LumBubbleMessage::bubbleImage() const
{
    return info.isSelf ? style().bgSelf : style().bgOther;
}

int LumBubbleMessage::fontKind() const
{
    return info.isSelf ? LumBubbleMessageStyle::Self : LumBubbleMessageStyle::Other;
}

const QColor& LumBubbleMessage::textColor() const
{
    return info.isSelf ? style().selfFontColor : style().otherFontColor;
}

void LumBubbleMessage::setTimeText(const QString& text)
{
    if (!style().showTime || timeText == text)
        return;
    timeText = LumBubbleSharedStrings::sharedTime(text);
    timeChanged = true;
}

// ---- Content ---------------------------------------------------------------

void LumBubbleMessage::restyle()
{
    const QFont& font = style().font(fontKind(), textScale);
    for (const auto& block : blocks)
        block->restyle(font, textColor());
    styleChanged = true;
}

void LumBubbleMessage::addBlock(std::shared_ptr<ILumBubbleBlock> block)
{
    if (!block)
        return;
    block->setFont(style().font(fontKind(), textScale));
    if (block->type() == ILumBubbleBlock::ControlKind) {
        holdsControls = true;
        retention.forget();
    }
    blocks.push_back(std::move(block));
}

// ---- Layout ----------------------------------------------------------------

int LumBubbleMessage::height() const
{
    return itemHeight;
}

int LumBubbleMessage::layout(int width)
{
    // An embedded control may ask its host for a relayout from inside
    // sizeFor(), that is from inside this layout. Starting again would delete
    // the lines the running layout is still filling; the nested request gets
    // the last height, and the running layout's caller gets the final one.
    if (layingOut)
        return itemHeight;
    const LumBubbleMessageStyle& s = style();
    const bool painted = forPaint;
    forPaint = false;
    fitOuterWidth(width);
    layoutWidth = width;
    // The lines depend on nothing but the line limit and the blocks, except
    // for embedded controls, which are asked again at every layout.
    const bool sameLimit = laidOut && !holdsControls && !styleChanged && contentWidth == builtContentWidth;
    if (sameLimit && builtBlocks == blocks.size()) {
        outerWidth = bubbleWidth + s.margin.left() + s.margin.right();
        if (timeChanged)
            addRowsAroundBubble();
        return itemHeight;
    }
    layingOut = true;
    // A message whose lines were released, and which no one has asked for
    // them since, is far from the view: its height is measured on lines built
    // as a paint would build them, which go again at once, and it stays out
    // of the retention list. The others keep theirs, with glyphs left to
    // their first paint. Controls take part in every layout and keep theirs.
    const bool measureOnly = laidOut && !held && !holdsControls && !painted;
    {
        std::unique_ptr<LumBubbleGlyphs::Deferral> deferral;
        if (!holdsControls && !painted)
            deferral.reset(new LumBubbleGlyphs::Deferral);
        // Blocks only ever come at the end, and a block continues the lines
        // the earlier ones left: building just the new ones gives the same
        // lines.
        buildContentLines(sameLimit && held ? builtBlocks : 0, blocks.size());
    }
    styleChanged = false;
    sizeBubbleAroundLines();
    if (measureOnly) {
        deleteLines();
        held.reset();
    } else if (!holdsControls) {
        retention.touch();
    }
    addRowsAroundBubble();
    outerWidth = bubbleWidth + s.margin.left() + s.margin.right();
    laidOut = true;
    layingOut = false;
    return itemHeight;
}

void LumBubbleMessage::ensureLines()
{
    if (!laidOut || layingOut)
        return;
    if (held) {
        if (!holdsControls)
            retention.touch();
        return;
    }
    // Built to be used now, most often painted: glyphs are taken while the
    // layouts still hold their shaping.
    buildContentLines(0, builtBlocks);
    for (LumBubbleLine* line : heldLines())
        arrangeLine(line);
    if (!holdsControls)
        retention.touch();
}

void LumBubbleMessage::takeGlyphs()
{
    for (LumBubbleLine* line : heldLines())
        line->takeGlyphs();
}

void LumBubbleMessage::releaseLayout()
{
    // Freed after the event that released them, which is often a paint.
    if (held)
        LumBubbleLayoutDisposal::dispose(held->lines, held->textLayouts);
    // The vectors' room too: a released item keeps nothing of its layout.
    held.reset();
    retention.forget();
}

const std::vector<LumBubbleLine*>& LumBubbleMessage::heldLines() const
{
    static const std::vector<LumBubbleLine*> none;
    return held ? held->lines : none;
}

const std::vector<LumBubbleLine*>& LumBubbleMessage::lineList() const
{
    // Logically const: rebuilt lines are the ones that were released.
    const_cast<LumBubbleMessage*>(this)->ensureLines();
    return heldLines();
}

void LumBubbleMessage::deleteLines()
{
    if (held)
        LumBubbleLine::deleteAll(held->lines, held->textLayouts);
}

void LumBubbleMessage::fitOuterWidth(int width)
{
    const LumBubbleMessageStyle& s = style();
    outerWidth = std::min(width, s.maxWidth);
    if (outerWidth < s.minSize.width())
        outerWidth = s.minSize.width();
    const int inner = info.hasBubble ? s.padding.left() + s.padding.right() : s.arrowWidth;
    // Narrower than its margins and padding (width 0 before the first
    // resize), a message still lays its lines out at a width of 0.
    contentWidth = std::max(0, outerWidth - s.margin.left() - s.margin.right() - inner);
}

void LumBubbleMessage::buildContentLines(size_t from, size_t to)
{
    if (from == 0)
        deleteLines();
    if (!held)
        held = std::make_unique<HeldLines>();
    for (size_t i = from; i < to; ++i)
        blocks[i]->buildLines(held->lines, held->textLayouts, contentWidth, info.isSelf);
    // The first block that has a strong character decides; most often the
    // first block, at its first letter.
    rightToLeft = ILumBubbleBlock::readsRightToLeft(blocks.begin(), to);
    builtContentWidth = contentWidth;
    builtBlocks = quint32(to);
}

void LumBubbleMessage::sizeBubbleAroundLines()
{
    const LumBubbleMessageStyle& s = style();
    int widest = 0;
    int total = 0;
    for (LumBubbleLine* line : heldLines()) {
        widest = std::max(widest, line->width());
        // Right to left, lines go against the bubble's right edge, known
        // once every line is measured.
        if (!rightToLeft)
            line->arrange();
        total += line->height();
    }
    bubbleWidth = widest;
    bubbleHeight = total;
    if (info.hasBubble) {
        bubbleWidth += s.padding.left() + s.padding.right();
        bubbleHeight += s.padding.top() + s.padding.bottom();
    } else {
        bubbleWidth += s.arrowWidth;
    }
    bubbleWidth = std::max(bubbleWidth, s.minSize.width());
    bubbleHeight = std::max(bubbleHeight, s.minSize.height());
    if (rightToLeft) {
        for (LumBubbleLine* line : heldLines())
            arrangeLine(line);
    }
}

void LumBubbleMessage::arrangeLine(LumBubbleLine* line) const
{
    if (rightToLeft)
        line->arrangeRightToLeft(innerWidth());
    else
        line->arrange();
}

void LumBubbleMessage::addNameLine()
{
    if (!showName)
        return;
    itemHeight += style().metrics(LumBubbleMessageStyle::Name, textScale).height();
}

int LumBubbleMessage::timeLineHeight() const
{
    return timeText.isEmpty() ? 0 : LumBubbleTimeStyle::instance().metrics(textScale).height();
}

void LumBubbleMessage::addRowsAroundBubble()
{
    const LumBubbleMessageStyle& s = style();
    itemHeight = bubbleHeight;
    addNameLine();
    itemHeight += s.margin.top() + s.margin.bottom() + s.wholeMarginBottom + s.wholeMarginTop;
    itemHeight += timeLineHeight();
    timeChanged = false;
}

int LumBubbleMessage::nameX() const
{
    return laidOut ? style().nameTextMargin : 0;
}

int LumBubbleMessage::nameBaseline() const
{
    return laidOut ? style().metrics(LumBubbleMessageStyle::Name, textScale).ascent() : 0;
}

QRect LumBubbleMessage::bubbleRect() const
{
    const LumBubbleMessageStyle& s = style();
    const int left = bubbleLeft(layoutWidth);
    const int top = s.wholeMarginTop + nameLineHeight() + s.margin.top();
    return QRect(left, top, bubbleWidth, bubbleHeight);
}

// ---- Painting --------------------------------------------------------------

void LumBubbleMessage::paint(QPainter* painter)
{
    ensureLines();
    if (mirrored) {
        paintMirrored(painter);
        return;
    }
    const LumBubbleMessageStyle& s = style();
    const QPointF start = paintHorizontalStart(painter);
    const QPointF outer(leadingMargin(), s.wholeMarginTop);
    painter->translate(outer);
    const QPointF name = paintName(painter);
    const QPointF bubbleTop(0, s.margin.top());
    painter->translate(bubbleTop);
    const QPointF content = paintBubble(painter);
    for (LumBubbleLine* line : heldLines())
        line->paint(painter);
    painter->translate(-content);
    paintTime(painter);
    painter->translate(-(outer + bubbleTop));
    painter->translate(-name);
    painter->translate(-start);
}

QPointF LumBubbleMessage::paintHorizontalStart(QPainter* painter)
{
    const LumBubbleMessageStyle& s = style();
    QPointF shift;
    if (info.isSelf) {
        // Against the device the painter draws on, which the history lays
        // its items out for.
        const QPaintDevice* device = painter->device();
        const int deviceWidth = device ? device->width() : layoutWidth;
        shift = QPointF(deviceWidth - outerWidth, 0);
    } else if (showsAvatar()) {
        paintAvatar(painter);
        shift = QPointF(s.avatarWidth + s.avatarMargin, 0);
    }
    painter->translate(shift);
    return shift;
}

void LumBubbleMessage::paintAvatar(QPainter* painter)
{
    const LumBubbleMessageStyle& s = style();
    // Read, scaled and rounded once, and again only when the file changes.
    const QPaintDevice* device = painter->device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    const QPixmap& picture = avatar.picture(info.avatarPath, s.avatarWidth, ratio);
    if (picture.isNull())
        return;
    painter->drawPixmap(s.avatarMargin, s.wholeMarginTop + s.avatarMargin, picture);
}

QPointF LumBubbleMessage::paintName(QPainter* painter)
{
    if (!showName)
        return QPointF();
    LumBubbleMessageStyle& s = style();
    painter->setPen(s.nameFontColor);
    painter->setFont(s.font(LumBubbleMessageStyle::Name, textScale));
    painter->drawText(QPoint(nameX(), nameBaseline()), info.name);
    const QPointF shift(0, nameLineHeight());
    painter->translate(shift);
    return shift;
}

QPointF LumBubbleMessage::paintBubble(QPainter* painter)
{
    const LumBubbleMessageStyle& s = style();
    if (info.hasBubble) {
        LumBubbleNineGridCache::draw(painter, bubbleImage(), QRectF(0, 0, bubbleWidth, bubbleHeight), s.bgBorder);
    }
    const QPointF shift(contentOffsetX(), contentOffsetY());
    painter->translate(shift);
    return shift;
}

void LumBubbleMessage::paintTime(QPainter* painter)
{
    if (timeText.isEmpty())
        return;
    LumBubbleTimeStyle& t = LumBubbleTimeStyle::instance();
    const QFontMetrics& m = t.metrics(textScale);
    // Its right end at the bubble's trailing edge, as under a control. Wider
    // than the bubble, another user's time starts at the bubble's edge
    // instead of running under the avatar.
    // Mirrored, the trailing edge is the bubble's left one.
    int x = mirrored ? 0 : bubbleWidth - m.horizontalAdvance(timeText);
    if (!info.isSelf)
        x = std::max(x, 0);
    painter->setPen(t.timeFontColor);
    painter->setFont(t.font(textScale));
    painter->drawText(QPoint(x, bubbleHeight + m.ascent()), timeText);
}

void LumBubbleMessage::paintMirrored(QPainter* painter)
{
    LumBubbleMessageStyle& s = style();
    // Against the device, as the local user's bubble is placed unmirrored.
    const QPaintDevice* device = painter->device();
    const int width = device ? device->width() : layoutWidth;
    if (showsAvatar()) {
        const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
        const QPixmap& picture = avatar.picture(info.avatarPath, s.avatarWidth, ratio);
        if (!picture.isNull())
            painter->drawPixmap(width - s.avatarMargin - s.avatarWidth, s.wholeMarginTop + s.avatarMargin, picture);
    }
    const int left = bubbleLeft(width);
    if (showName) {
        // Its margin from the bubble's right edge, where the bubble begins.
        QFontMetrics& metrics = s.metrics(LumBubbleMessageStyle::Name, textScale);
        painter->setPen(s.nameFontColor);
        painter->setFont(s.font(LumBubbleMessageStyle::Name, textScale));
        const int nameLeft = left + bubbleWidth - nameX() - metrics.horizontalAdvance(info.name);
        painter->drawText(QPoint(nameLeft, s.wholeMarginTop + nameBaseline()), info.name);
    }
    const int top = s.wholeMarginTop + nameLineHeight() + s.margin.top();
    if (info.hasBubble) {
        LumBubbleNineGridCache::draw(painter, s.mirroredBubble(info.isSelf),
                                     QRectF(left, top, bubbleWidth, bubbleHeight), s.mirroredBgBorder());
    }
    const QPointF content(contentLeft(width), top + contentOffsetY());
    painter->translate(content);
    for (LumBubbleLine* line : heldLines())
        line->paint(painter);
    painter->translate(-content);
    const QPointF bubble(left, top);
    painter->translate(bubble);
    paintTime(painter);
    painter->translate(-bubble);
}

// ---- Finding -------------------------------------------------------------

QString LumBubbleMessage::searchText() const
{
    return LumBubbleSearchText::textOf(blocks.begin(), blocks.size());
}

void LumBubbleMessage::searchTextLinks(TextLinks& links) const
{
    LumBubbleSearchText::linksOf(blocks.begin(), blocks.size(), links);
}

void LumBubbleMessage::searchTextSelection(int& start, int& end) const
{
    LumBubbleSearchText::selectionOf(blocks.begin(), blocks.size(), start, end);
}

void LumBubbleMessage::searchTextRects(const std::vector<std::pair<int, int>>& ranges,
                                       std::vector<std::pair<int, QRect>>& rects)
{
    ensureLines();
    // Blocks added after the last layout have no pieces yet.
    const QPoint o = contentPoint(0, 0);
    LumBubbleSearchText::rangeRects(blocks.begin(), builtBlocks, heldLines(), ranges, -o, rects);
}

// ---- Hit testing -------------------------------------------------------------

QPoint LumBubbleMessage::contentPoint(int x, int y) const
{
    const LumBubbleMessageStyle& s = style();
    const int cx = x - contentLeft(layoutWidth);
    const int cy = y - s.margin.top() - s.wholeMarginTop - contentOffsetY() - nameLineHeight();
    return QPoint(cx, cy);
}

std::unique_ptr<LumBubbleLink> LumBubbleMessage::linkAt(const QPoint& p)
{
    ensureLines();
    return LumBubbleLine::linkAt(heldLines(), contentPoint(p));
}

void LumBubbleMessage::selectWordAt(int x, int y)
{
    ensureLines();
    const QPoint q = contentPoint(x, y);
    if (LumBubbleLine* line = LumBubbleLine::lineAt(heldLines(), q))
        line->selectWordAt(q);
}

void LumBubbleMessage::hideControls()
{
    for (LumBubbleLine* line : heldLines())
        line->hide();
}

QRect LumBubbleMessage::avatarRect() const
{
    if (!showsAvatar())
        return QRect();
    const LumBubbleMessageStyle& s = style();
    // Mirrored, the avatar's column is the item's last, as painting puts it.
    const int left = mirrored ? layoutWidth - s.avatarMargin - s.avatarWidth : s.avatarMargin;
    return QRect(left, s.wholeMarginTop + s.avatarMargin, s.avatarWidth, s.avatarWidth);
}

bool LumBubbleMessage::avatarAt(const QPoint& p, quint64& userId) const
{
    if (info.hideAvatar || info.isSelf)
        return false;
    const LumBubbleMessageStyle& s = style();
    const int half = s.avatarWidth / 2;
    // Mirrored, the avatar's column is the item's last.
    const int x = mirrored ? layoutWidth - 1 - p.x() : p.x();
    const int dx = x - half - s.avatarMargin;
    const int dy = p.y() - half - s.wholeMarginTop - s.avatarMargin;
    if (dx > half || dy > half)
        return false;
    // Wide products: a point far to the left or above must not overflow.
    const qint64 distance = qint64(dx) * dx + qint64(dy) * dy;
    if (distance > qint64(s.avatarWidth) * s.avatarWidth / 4)
        return false;
    userId = info.userId;
    return true;
}

// ---- Selection ---------------------------------------------------------------

void LumBubbleMessage::clearSelection()
{
    selectedFromAbove = false;
    if (held || !laidOut) {
        for (LumBubbleLine* line : heldLines())
            line->clearSelection();
        return;
    }
    // Released lines: every block that had pieces gets what its pieces would
    // have passed on. Only control blocks tell anyone, and their messages
    // keep their lines.
    for (size_t i = 0; i < builtBlocks; ++i)
        blocks[i]->clearSelection();
}

void LumBubbleMessage::select(const QPoint& from, const QPoint& to, std::vector<QRect>& rects)
{
    if (from.y() < 0)
        selectedFromAbove = true;
    ensureLines();
    const QPoint a = contentPoint(from);
    const QPoint b = contentPoint(to);
    const QPoint o = contentPoint(0, 0);
    int top = 0;
    for (LumBubbleLine* line : heldLines()) {
        const int bottom = top + line->height();
        if (a.y() < bottom && b.y() >= top)
            selectLine(line, top, bottom, a, b, o, rects);
        top = bottom;
    }
}

bool LumBubbleMessage::coversEveryLine(const QPoint& from, const QPoint& to) const
{
    const LumBubbleMessageStyle& s = style();
    // Lines begin at content y 0 and end above the bubble's padding, which
    // the bubble's height includes; the content lies this far down the item.
    if (from.y() >= 0 || to.y() < itemHeight || holdsControls)
        return false;
    // Pieces reach no further right than the line limit (text by its
    // tolerance); the end-of-line marker must lie beyond them.
    if (contentWidth > WholeLineLimit)
        return false;
    const int belowContent = s.margin.bottom() + s.wholeMarginBottom + (info.hasBubble ? s.padding.bottom() : 0)
        + timeLineHeight();
    if (belowContent < 0)
        return false;
    // The name line is never of negative height; its metrics are looked up
    // only when the rest does not settle it.
    const int contentTop = s.margin.top() + s.wholeMarginTop + contentOffsetY();
    return contentTop >= 0 || contentTop + nameLineHeight() >= 0;
}

bool LumBubbleMessage::selectWhole(const QPoint& from, const QPoint& to, std::vector<QRect>& rects)
{
    if (!coversEveryLine(from, to)) {
        select(from, to, rects);
        return false;
    }
    selectedFromAbove = true;
    // Blocks added after the last layout have no pieces and stay as they are.
    if (!laidOut)
        return true;
    for (size_t i = 0; i < builtBlocks; ++i) {
        // What the marked ones hold already, select() widens by nothing.
        if (!blocks[i]->selectWhole()) {
            select(from, to, rects);
            return false;
        }
    }
    return true;
}

void LumBubbleMessage::wholeSelectionRects(std::vector<QRect>& rects)
{
    // As select() gives them for lines covered whole: from x 0 to the line's
    // width.
    ensureLines();
    const QPoint o = contentPoint(0, 0);
    int top = 0;
    for (const LumBubbleLine* line : heldLines()) {
        const int bottom = top + line->height();
        const int left = rightToLeft ? line->left() : 0;
        const int right = left + line->width() + (rightToLeft ? line->rightOverhang() : 0);
        rects.push_back(QRect(QPoint(left - o.x(), top - o.y()), QPoint(right - o.x(), bottom - o.y())));
        top = bottom;
    }
}

void LumBubbleMessage::selectLine(LumBubbleLine* line, int top, int bottom, const QPoint& a, const QPoint& b,
                                  const QPoint& o, std::vector<QRect>& rects)
{
    if (rightToLeft) {
        selectRightToLeftLine(line, top, bottom, a, b, o, rects);
        return;
    }
    const int toLineEnd = LumBubbleLinePiece::ToLineEnd;
    int x1 = a.y() < top ? 0 : a.x();
    int x2 = b.y() >= bottom ? toLineEnd : b.x();
    if (x1 > x2)
        std::swap(x1, x2);
    // From a line above to a point on this one: the line's start is not
    // always at x 0.
    if (a.y() < top)
        line->selectFromLineStart(b.y() >= bottom ? toLineEnd : b.x());
    else
        line->selectRange(x1, x2);

    int left = x1 > b.x() ? 0 : x1;
    int right = x2 == toLineEnd ? line->width() : x2;
    // Where right-to-left text is selected is not where the pointer went, and
    // may lie in several runs: the whole line counts as selected, so that a
    // right click on the highlight keeps the selection.
    if (!line->isLeftToRight()) {
        left = 0;
        right = line->width();
    }
    rects.push_back(QRect(QPoint(left - o.x(), top - o.y()), QPoint(right - o.x(), bottom - o.y())));
}

void LumBubbleMessage::selectRightToLeftLine(LumBubbleLine* line, int top, int bottom, const QPoint& a,
                                             const QPoint& b, const QPoint& o, std::vector<QRect>& rects)
{
    // The line starts at its right end: a drag from above covers it from
    // there to the end point, a drag on to below from the start point to its
    // left end.
    const bool fromAbove = a.y() < top;
    const bool toBelow = b.y() >= bottom;
    int fromX = FarLeft;
    int toX = FarRight;
    if (fromAbove && !toBelow) {
        fromX = b.x();
    } else if (!fromAbove && toBelow) {
        toX = a.x();
    } else if (!fromAbove && !toBelow) {
        fromX = std::min(a.x(), b.x());
        toX = std::max(a.x(), b.x());
    }
    line->selectRightToLeft(fromX, toX, toBelow);

    const int lineRight = line->left() + line->width() + line->rightOverhang();
    int left = std::max(fromX, line->left());
    int right = std::min(toX, lineRight);
    // As on left-to-right lines: where right-to-left text is selected is not
    // where the pointer went, so the whole line counts.
    if (!line->isLeftToRight()) {
        left = line->left();
        right = lineRight;
    }
    right = std::max(left, right);
    rects.push_back(QRect(QPoint(left - o.x(), top - o.y()), QPoint(right - o.x(), bottom - o.y())));
}

bool LumBubbleMessage::copySelection(QTextCursor& cursor)
{
    bool any = false;
    if (selectedFromAbove) {
        cursor.insertText(info.copyHeader + QLatin1Char('\n'));
        any = true;
    }
    for (const auto& block : blocks)
        any = block->copySelection(cursor) || any;
    return any;
}

bool LumBubbleMessage::copySelection(LumBubbleCopyWriter& writer)
{
    bool any = false;
    if (selectedFromAbove) {
        writer.insertText(info.copyHeader + QLatin1Char('\n'));
        any = true;
    }
    for (const auto& block : blocks)
        any = block->copySelection(writer) || any;
    return any;
}

QString LumBubbleMessage::plainText() const
{
    return ILumBubbleBlock::wholeTextOf(blocks.begin(), blocks.size());
}
