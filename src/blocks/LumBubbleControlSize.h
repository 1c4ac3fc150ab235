#pragma once
// Whole-pixel sizes from what an embedded control answers to sizeFor(). The
// control is the host's code: a NaN, negative or huge answer must not turn
// into undefined behaviour when converted to int, nor into a negative extent.

#include <QSize>
#include <QSizeF>

class LumBubbleControlSize {
public:
    // The largest extent we accept, Qt's own widget size limit: a control
    // cannot be shown larger anyway, and a hundred such extents still add up
    // on a line without overflowing an int.
    static constexpr int MaxExtent = (1 << 24) - 1;

    // Each extent rounded to the nearest integer (as QSizeF::toSize()).
    static QSize rounded(const QSizeF& size);
    // Each extent truncated toward zero.
    static QSize truncated(const QSizeF& size);

    // The height bound given to sizeFor(): no limit in practice.
    static constexpr double UnboundedHeight = 4294967280.0;

private:
    // NaN and negative extents become 0, huge ones MaxExtent.
    static double clamped(double extent);
};
