#include "FuzzControl.h"

#include "LumOleHostInterface.h"

#include <QTextImageFormat>

#include <limits>

namespace {
constexpr double HugeExtent = 1e12;
constexpr double NegativeWidth = -5;
constexpr double NegativeHeight = -100;
constexpr double EchoHeight = 20;
} // namespace

FuzzControl::FuzzControl(int m, const QSizeF& size, const QString& name)
    : mode(m % SizeModeCount)
    , fixedSize(size)
    , imageName(name)
    , ownWidget(new QWidget)
{
}

FuzzControl::~FuzzControl()
{
    delete ownWidget.data();
}

QWidget* FuzzControl::widget()
{
    return ownWidget.data();
}

QSizeF FuzzControl::sizeFor(double width, double heightBound)
{
    if (relayoutArmed) {
        relayoutArmed = false;
        requestRelayout();
    }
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
}

void FuzzControl::setSelected(bool s)
{
    selected = s;
}

bool FuzzControl::isSelected()
{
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

void FuzzControl::armRelayoutFromSizeFor()
{
    relayoutArmed = true;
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
