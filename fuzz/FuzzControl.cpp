/*
 * Answers the library's calls into an embedded control with sizes chosen by a mode, and can ask
 * for a relayout in the middle of such a call. The callbacks other than setHost(), and the widget
 * events caught by the event filter, pass through relayoutIfArmed(), which spends one arming and
 * goes on to requestRelayout(). That reaches the host only once setHost() has supplied one and
 * while no earlier request is still running.
 */
#include "FuzzControl.h"

#include "LumOleHostInterface.h"

#include <QEvent>
#include <QTextImageFormat>

#include <limits>

namespace {
constexpr double HugeExtent = 1e12;
constexpr double NegativeWidth = -5;
constexpr double NegativeHeight = -100;
constexpr double EchoHeight = 20;
} // namespace

// The remainder folds large mode numbers back into the enum: with 11 modes, 12 becomes Zero.
FuzzControl::FuzzControl(int m, const QSizeF& size, const QString& name)
    : mode(m % SizeModeCount)
    , fixedSize(size)
    , imageName(name)
    , ownWidget(new QWidget)
{
    ownWidget->installEventFilter(this);
}

FuzzControl::~FuzzControl()
{
    // The QPointer turns null when the widget is destroyed elsewhere, and deleting null does
    // nothing.
    delete ownWidget.data();
}

QWidget* FuzzControl::widget()
{
    relayoutIfArmed(FromWidget);
    return ownWidget.data();
}

QSizeF FuzzControl::sizeFor(double width, double heightBound)
{
    relayoutIfArmed(FromSizeFor);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    switch (mode) {
    case Fixed:
        return fixedSize;
    case Zero:
        return QSizeF(0, 0);
    case Huge:
        return QSizeF(HugeExtent, HugeExtent);
    case Negative:
        return QSizeF(NegativeWidth, NegativeHeight);
    case NotANumber:
        return QSizeF(nan, nan);
    case Infinite:
        return QSizeF(inf, -inf);
    case EchoWidth:
        return QSizeF(width, EchoHeight);
    case WiderThanOffered:
        return QSizeF(width + 1, heightBound);
    case NegativeZero:
        // The height is above zero, so it passes a "> 0" test, yet it rounds to no pixels.
        return QSizeF(-0.0, std::numeric_limits<double>::denorm_min());
    case Largest:
        return QSizeF(std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    case HugeHeight:
        return QSizeF(fixedSize.width(), HugeExtent);
    default:
        return fixedSize;
    }
}

void FuzzControl::copyImage(QTextImageFormat& format)
{
    format.setName(imageName);
    relayoutIfArmed(FromCopyImage);
}

void FuzzControl::setSelected(bool s)
{
    // Stored before the request, so that an isSelected() call made during the relayout sees the
    // new state.
    selected = s;
    relayoutIfArmed(FromSetSelected);
}

bool FuzzControl::isSelected()
{
    relayoutIfArmed(FromIsSelected);
    return selected;
}

void FuzzControl::setHost(LumOleHostInterface* h)
{
    host = h;
}

void FuzzControl::setMode(int m)
{
    mode = m % SizeModeCount;
}

void FuzzControl::armRelayoutFrom(int callback)
{
    ++armed[callback % CallbackCount];
}

void FuzzControl::relayoutIfArmed(Callback from)
{
    if (armed[from] == 0)
        return;
    // Spent before the request, because the relayout may enter the same callback again. If it was
    // armed twice, that nested call uses up the second arming without effect, as insideRelayout is
    // set.
    --armed[from];
    requestRelayout();
}

bool FuzzControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ownWidget.data()) {
        switch (event->type()) {
        case QEvent::Show:
            relayoutIfArmed(FromShowEvent);
            break;
        case QEvent::Move:
            relayoutIfArmed(FromMoveEvent);
            break;
        case QEvent::Hide:
            relayoutIfArmed(FromHideEvent);
            break;
        case QEvent::Resize:
            relayoutIfArmed(FromResizeEvent);
            break;
        default:
            break;
        }
    }
    // The base class returns false, so the widget still receives the event.
    return QObject::eventFilter(watched, event);
}

void FuzzControl::requestRelayout()
{
    // A relayout lays this control out again; asking once is what a sane
    // control does, not an endless chain.
    if (!host || insideRelayout)
        return;
    insideRelayout = true;
    host->relayoutHost();
    insideRelayout = false;
}
