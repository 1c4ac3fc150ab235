/*
 * Acts as a control whose size changes in the middle of a library callback. Each callback passes
 * its own name to ask(), which requests a relayout only for the one chosen at construction. The
 * widget's show, move and hide events get there through an event filter.
 */
#include "CallingBackControl.h"

#include "LumOleHostInterface.h"

#include <QEvent>
#include <QTextImageFormat>

namespace lumtest {

CallingBackControl::CallingBackControl(Callback from, const QSizeF& s)
    : size(s)
    , asksFrom(from)
    , ownWidget(new QWidget)
{
    ownWidget->installEventFilter(this);
}

CallingBackControl::~CallingBackControl()
{
    delete ownWidget.data();
}

void CallingBackControl::ask(Callback from)
{
    // One request at a time: the host may lay the control out, which is a
    // callback of its own.
    if (from != asksFrom || !asking || !host || requesting || budget == 0)
        return;
    // A negative budget is not counted down and so stays unlimited; 2 allows two requests.
    if (budget > 0)
        --budget;
    requesting = true;
    ++requests;
    // Grown before the request, so that a sizeFor() made inside relayoutHost() already answers the
    // new height.
    size.rheight() += growth;
    host->relayoutHost();
    requesting = false;
}

QWidget* CallingBackControl::widget()
{
    ask(FromWidget);
    return ownWidget.data();
}

QSizeF CallingBackControl::sizeFor(double, double)
{
    if (requesting)
        ++layoutsDuringRequest;
    // Copied before ask() can change it: with height 20 and growth 5, this call answers 20 and a
    // nested one 25.
    const QSizeF answer = size;
    ask(FromSizeFor);
    return answer;
}

void CallingBackControl::copyImage(QTextImageFormat& format)
{
    format.setName(QStringLiteral("calling-back.png"));
    ask(FromCopyImage);
}

void CallingBackControl::setSelected(bool s)
{
    selected = s;
    ask(FromSetSelected);
}

bool CallingBackControl::isSelected()
{
    ask(FromIsSelected);
    return selected;
}

void CallingBackControl::setHost(LumOleHostInterface* h)
{
    host = h;
}

bool CallingBackControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ownWidget.data()) {
        if (event->type() == QEvent::Show)
            ask(FromShow);
        else if (event->type() == QEvent::Move)
            ask(FromMove);
        else if (event->type() == QEvent::Hide)
            ask(FromHide);
    }
    // The base returns false, so the widget still gets the event.
    return QObject::eventFilter(watched, event);
}

} // namespace lumtest
