/*
 * Places an embedded control's widget in the history and draws the time text beneath it. layout()
 * asks the control for its size and stores the numbers that height() and paint() go by, so it has
 * to run first, and again for another width. paint() derives the widget's position from the
 * painter's translation, and hideControls() hides the widget until the next paint.
 */
#include "LumBubbleControlItem.h"

#include "LumBubbleControlSize.h"
#include "LumBubbleInfo.h"
#include "LumBubbleTimeStyle.h"
#include "LumOleControlInterface.h"

#include <QPainter>
#include <QTransform>
#include <QWidget>

LumBubbleControlItem::LumBubbleControlItem(LumOleControlInterface* control, const LumBubbleInfo&,
                                           const QString& timeText, int textScale)
    : ILumBubbleItem(textScale)
    , control(control)
    , layoutWidth(0)
    , controlWidth(0)
    , itemHeight(0)
    , timeText(timeText)
    , timeX(0)
    , timeBaseline(0)
{
}

LumBubbleControlItem::~LumBubbleControlItem()
{
    // Deferred: the widget may be in the middle of an event of its own.
    if (QWidget* w = controlWidget())
        w->deleteLater();
    control = nullptr;
}

int LumBubbleControlItem::type() const
{
    return ControlMessageKind;
}

int LumBubbleControlItem::height() const
{
    return itemHeight;
}

int LumBubbleControlItem::layout(int width)
{
    LumBubbleTimeStyle& style = LumBubbleTimeStyle::instance();
    layoutWidth = width;
    // Not limited by any maximum width of the style: the control gets what it asks for.
    const QSize size = control ? LumBubbleControlSize::truncated(
                                     control->sizeFor(width, LumBubbleControlSize::UnboundedHeight))
                               : QSize(0, 0);
    controlWidth = size.width();
    itemHeight = size.height();
    if (!timeText.isEmpty()) {
        const QFontMetrics& m = style.metrics(textScale);
        // Right-aligned with the control: at a control width of 200, a text of 60 starts at 140. A
        // text wider than the control gets a negative x and begins left of it.
        timeX = controlWidth - m.horizontalAdvance(timeText);
        // Taken while itemHeight is still the control's height alone; the text's own height is
        // added only afterwards.
        timeBaseline = m.ascent() + itemHeight + style.margin.top();
        itemHeight += m.height();
    }
    itemHeight += style.margin.bottom() + style.margin.top();
    return itemHeight;
}

void LumBubbleControlItem::hideControls()
{
    if (QWidget* w = controlWidget())
        w->hide();
}

void LumBubbleControlItem::paint(QPainter* painter)
{
    LumBubbleTimeStyle& style = LumBubbleTimeStyle::instance();
    // Each half is truncated on its own: 501 and 200 give 250 - 100.
    const int x = layoutWidth / 2 - controlWidth / 2;
    const int top = style.margin.top();
    painter->translate(x, top);

    // The widget is placed by move(), not by the painter, so the caller's offset has to be read
    // back out of the transform, with fractions cut off.
    const QTransform transform = painter->transform();
    const QPoint target(int(transform.dx()), int(transform.dy()));
    if (QWidget* w = controlWidget()) {
        w->move(target);
        w->show();
    }

    if (!timeText.isEmpty()) {
        painter->setPen(style.timeFontColor);
        painter->setFont(style.font(textScale));
        painter->drawText(timeX, timeBaseline, timeText);
    }
    // Only the translation is undone; the pen and font stay set on the painter.
    painter->translate(-x, -top);
}

QWidget* LumBubbleControlItem::controlWidget() const
{
    return control ? control->widget() : nullptr;
}

bool LumBubbleControlItem::copySelection(LumBubbleCopyWriter&)
{
    return false;
}
