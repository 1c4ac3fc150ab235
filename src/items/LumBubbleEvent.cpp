/*
 * Wraps one text into lines, stacks them from the top and keeps the resulting height and
 * background rectangle. layOutText() works all of this out; layout() calls it when the width or
 * the style changed, and restoreText() when paint() or searchTextRects() finds the text layout
 * released. The measured values outlive a release, so height() and backgroundRect() need no text
 * layout.
 */
#include "LumBubbleEvent.h"

#include "LumBubbleEventStyle.h"
#include "LumBubbleLayoutDisposal.h"
#include "LumBubbleNineGridCache.h"
#include "LumBubbleSearchText.h"

#include <QPainter>
#include <QTextLayout>

LumBubbleEvent::LumBubbleEvent(const QString& text, int textScale)
    : ILumBubbleItem(textScale)
    , itemHeight(0)
    , text(text)
    , textLayout(nullptr)
    , builtWidth(0)
    , laidOut(false)
    , styleChanged(false)
    , retention(this)
{
}

LumBubbleEvent::~LumBubbleEvent()
{
    delete textLayout;
}

int LumBubbleEvent::type() const
{
    return EventKind;
}

int LumBubbleEvent::height() const
{
    return itemHeight;
}

int LumBubbleEvent::layout(int width)
{
    // The text and the style are fixed: only another width changes anything.
    if (laidOut && width == builtWidth && !styleChanged)
        return itemHeight;
    layOutText(width);
    return itemHeight;
}

void LumBubbleEvent::layOutText(int width)
{
    LumBubbleEventStyle& style = LumBubbleEventStyle::instance();
    const QMargins& textMargin = style.textMargin;
    const QMargins& bgMargin = style.bgMargin;

    delete textLayout;
    textLayout = new QTextLayout(text);
    textLayout->setFont(style.font(textScale));

    textLayout->beginLayout();
    // What both pairs of margins leave for the text: 400 wide with 10 and 6 on either side gives
    // 368.
    const int lineWidth = width - textMargin.left() - bgMargin.right() - bgMargin.left() - textMargin.right();
    int h = 0;
    for (QTextLine line = textLayout->createLine(); line.isValid(); line = textLayout->createLine()) {
        line.setLineWidth(lineWidth);
        // Cut to whole pixels after every step, so fractions are lost line by line: two lines of
        // 14.6 without leading end at 28, not 29.
        h = int(h + line.leading());
        line.setPosition(QPointF(0, h));
        h = int(h + line.height());
    }
    textLayout->endLayout();
    textLayout->setPosition(QPointF(textMargin.left() + bgMargin.left(), textMargin.top() + bgMargin.top()));

    itemHeight = h + textMargin.bottom() + bgMargin.bottom() + textMargin.top() + bgMargin.top();

    const QRectF r = textLayout->boundingRect().translated(textLayout->position());
    background = QRectF(r.x() - bgMargin.left(), r.y() - bgMargin.top(), bgMargin.left() + r.width() + bgMargin.right(),
                        bgMargin.top() + r.height() + bgMargin.bottom());
    builtWidth = width;
    laidOut = true;
    styleChanged = false;
    retention.touch();
}

void LumBubbleEvent::restyle()
{
    // Only a mark: a text layout that is still held is painted as it is until layout() runs.
    styleChanged = true;
}

void LumBubbleEvent::restoreText()
{
    if (textLayout)
        retention.touch();
    else
        layOutText(builtWidth);
}

void LumBubbleEvent::releaseLayout()
{
    LumBubbleLayoutDisposal::dispose(textLayout);
    // Null is what tells restoreText() to build again, and it keeps the destructor from deleting
    // the disposed layout.
    textLayout = nullptr;
    retention.forget();
}

void LumBubbleEvent::paint(QPainter* painter)
{
    // Before the first layout builtWidth is still 0, so there is no width to restore the text at.
    if (!laidOut)
        return;
    restoreText();
    LumBubbleEventStyle& style = LumBubbleEventStyle::instance();
    painter->setPen(style.fontColor);
    textLayout->draw(painter, QPointF(0, 0));
    // Drawn after the text, so an opaque background covers it.
    LumBubbleNineGridCache::draw(painter, style.bg, backgroundRect(), style.bgBorder);
}

QRectF LumBubbleEvent::backgroundRect() const
{
    return background;
}

bool LumBubbleEvent::copySelection(LumBubbleCopyWriter&)
{
    return false;
}

QString LumBubbleEvent::plainText() const
{
    return text;
}

QString LumBubbleEvent::searchText() const
{
    return text;
}

void LumBubbleEvent::searchTextRects(const std::vector<std::pair<int, int>>& ranges, std::vector<std::pair<int, QRect>>& rects)
{
    if (!laidOut)
        return;
    restoreText();
    LumBubbleSearchText::layoutRangeRects(*textLayout, ranges, rects);
}
