/*
 * Turns fractional extents into whole pixels, clamping before converting: 10.6 rounds to 11 and
 * truncates to 10, while infinity gives MaxExtent and NaN gives 0.
 */
#include "LumBubbleControlSize.h"

#include <cmath>

double LumBubbleControlSize::clamped(double extent)
{
    if (std::isnan(extent) || extent <= 0.0)
        return 0.0;
    if (extent >= MaxExtent)
        return MaxExtent;
    return extent;
}

QSize LumBubbleControlSize::rounded(const QSizeF& size)
{
    return QSizeF(clamped(size.width()), clamped(size.height())).toSize();
}

QSize LumBubbleControlSize::truncated(const QSizeF& size)
{
    return QSize(int(clamped(size.width())), int(clamped(size.height())));
}
