/*
 * Centres each line of one text on its own and fits the background around the widest. layOutText()
 * measures the lines and stores the width, height and origin of the text block; backgroundRect()
 * works from these numbers and needs no text layout. paint() and searchTextRects() do need it, so
 * they call restoreText() first, which builds a released one again at the last width.
 */
#include "LumBubbleHint.h"

#include "LumBubbleHintStyle.h"
#include "LumBubbleLayoutDisposal.h"
#include "LumBubbleNineGridCache.h"
#include "LumBubbleSearchText.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace {
// Centring halves the free room; the halves may be fractional.
constexpr double Half = 0.5;
} // namespace

LumBubbleHint::LumBubbleHint(const QString& text, int textScale)
    : ILumBubbleItem(textScale)
    , itemHeight(0)
    , textWidth(0)
    , textHeight(0)
    , text(text)
    , textLayout(nullptr)
    , builtWidth(0)
    , laidOut(false)
    , styleChanged(false)
    , retention(this)
{
}

LumBubbleHint::~LumBubbleHint()
{
    delete textLayout;
}

int LumBubbleHint::type() const
{
    return HintKind;
}

int LumBubbleHint::height() const
{
    return itemHeight;
}

int LumBubbleHint::layout(int width)
{
    // The text and the style are fixed: only another width changes anything.
    if (laidOut && width == builtWidth && !styleChanged)
        return itemHeight;
    layOutText(width);
    return itemHeight;
}

void LumBubbleHint::layOutText(int width)
{
    LumBubbleHintStyle& style = LumBubbleHintStyle::instance();
    const QMargins& textMargin = style.textMargin;
    const QMargins& bgMargin = style.bgMargin;

    delete textLayout;
    textLayout = new QTextLayout(text);
    textLayout->setFont(style.font(textScale));
    textLayout->setTextOption(QTextOption());
    textLayout->beginLayout();

    // Lower than any line's width, so the first line replaces it even when it is 0 wide.
    textWidth = -1;
    textHeight = 0;
    const int avail = width - textMargin.left() - bgMargin.right() - bgMargin.left() - textMargin.right();
    for (QTextLine line = textLayout->createLine(); line.isValid(); line = textLayout->createLine()) {
        line.setLineWidth(avail);
        textHeight = int(textHeight + line.leading());
        const int natural = int(line.naturalTextWidth());
        if (textWidth < natural)
            textWidth = natural;
        line.setLineWidth(avail);
        // Relative to the layout's position: with 360 available, a line of 121 starts at 119.5.
        line.setPosition(QPointF((avail - natural) * Half, textHeight));
        textHeight = int(textHeight + line.height());
    }
    textLayout->endLayout();
    // Half of all horizontal margins goes to the left, so the lines stay centred in the width even
    // where the left and right margins differ.
    textLayout->setPosition(QPointF((width - avail) * Half, textMargin.top() + bgMargin.top()));

    // Agrees with the widest line's own start: at a width of 400 with 360 available, 20 + 119.5
    // and (400 - 121) / 2 both give 139.5.
    textOrigin = QPointF((width - textWidth) * Half, textMargin.top() + bgMargin.top());
    itemHeight = textHeight + textMargin.bottom() + bgMargin.bottom() + textMargin.top() + bgMargin.top();
    builtWidth = width;
    laidOut = true;
    styleChanged = false;
    retention.touch();
}

void LumBubbleHint::restyle()
{
    styleChanged = true;
}

void LumBubbleHint::restoreText()
{
    if (textLayout)
        retention.touch();
    else
        layOutText(builtWidth);
}

void LumBubbleHint::releaseLayout()
{
    LumBubbleLayoutDisposal::dispose(textLayout);
    // restoreText() goes by this pointer alone; laidOut stays true, as the measured numbers are
    // kept.
    textLayout = nullptr;
    retention.forget();
}

void LumBubbleHint::paint(QPainter* painter)
{
    if (!laidOut)
        return;
    restoreText();
    LumBubbleHintStyle& style = LumBubbleHintStyle::instance();
    painter->setPen(style.fontColor);
    textLayout->draw(painter, QPointF(0, 0));
    // Drawn after the text, so an opaque background covers it.
    LumBubbleNineGridCache::draw(painter, style.bg, backgroundRect(), style.bgBorder);
}

QRectF LumBubbleHint::backgroundRect() const
{
    if (!laidOut)
        return QRectF();
    // The margins are the style's present ones, the text's numbers those of the last layout. An
    // origin x of 139.5 and a width of 121 with margins of 6 give a rectangle 133 wide from 133.5.
    const QMargins& bgMargin = LumBubbleHintStyle::instance().bgMargin;
    return QRectF(textOrigin.x() - bgMargin.left(), textOrigin.y() - bgMargin.top(),
                  textWidth + bgMargin.right() + bgMargin.left(), textHeight + bgMargin.bottom() + bgMargin.top());
}

bool LumBubbleHint::copySelection(LumBubbleCopyWriter&)
{
    return false;
}

QString LumBubbleHint::plainText() const
{
    return text;
}

QString LumBubbleHint::searchText() const
{
    return text;
}

void LumBubbleHint::searchTextRects(const std::vector<std::pair<int, int>>& ranges, std::vector<std::pair<int, QRect>>& rects)
{
    if (!laidOut)
        return;
    // Has to come before the dereference below, as the text layout is null after a release.
    restoreText();
    LumBubbleSearchText::layoutRangeRects(*textLayout, ranges, rects);
}
