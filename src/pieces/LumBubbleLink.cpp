/*
 * Supplies the defaults that derived links override: no kind of interest and an empty value.
 */
#include "LumBubbleLink.h"

LumBubbleLink::LumBubbleLink() = default;

LumBubbleLink::~LumBubbleLink() = default;

int LumBubbleLink::type() const
{
    return NoneKind;
}

const QString& LumBubbleLink::value() const
{
    return emptyValue();
}

const QString& LumBubbleLink::emptyValue()
{
    // value() returns a reference, so the string behind it must outlive the call.
    static const QString empty;
    return empty;
}
