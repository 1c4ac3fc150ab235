/*
 * Draws a focus frame from filled strips: paint() gets each rectangle to stroke from outline(),
 * and strokeInside() fills its edges inwards.
 */
#include "LumBubbleFocusFrame.h"

#include "LumUiBase.h"

#include <QPainter>
#include <QPalette>

namespace {

// Four strips of the line width along the edges of `r`.
void strokeInside(QPainter* painter, const QRect& r, const QColor& colour)
{
    const int w = LumBubbleFocusFrame::LineWidth;
    // At 4 pixels or less across, opposite strips would meet or overlap, so one fill covers it
    // all.
    if (r.width() <= 2 * w || r.height() <= 2 * w) {
        painter->fillRect(r, colour);
        return;
    }
    painter->fillRect(QRect(r.left(), r.top(), r.width(), w), colour);
    painter->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), colour);
    // The side strips skip the corner rows already filled, so a translucent colour is not blended
    // twice there.
    painter->fillRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w), colour);
    painter->fillRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w), colour);
}

} // namespace

QColor LumBubbleFocusFrame::colour(const QPalette& palette)
{
    const QColor styled(QString::fromUtf8(getStyleString("msg_bubble_focus_color").c_str()));
    // Text that QColor cannot parse gives an invalid colour.
    return styled.isValid() ? styled : palette.color(QPalette::Highlight);
}

QRect LumBubbleFocusFrame::outline(const QRect& rect, bool inside)
{
    // A 10x10 target at (5, 5) becomes 14x14 at (3, 3), so the inward strips just miss it.
    return inside ? rect : rect.adjusted(-LineWidth, -LineWidth, LineWidth, LineWidth);
}

void LumBubbleFocusFrame::paint(QPainter* painter, const QRect& band, const std::vector<QRect>& targets,
                                const QColor& colour)
{
    // Inside the band: the neighbours' rows stay as they are.
    if (!band.isEmpty())
        strokeInside(painter, outline(band, true), colour);
    for (const QRect& r : targets) {
        // Grown by outline(), a 0x0 target would show as a solid 4x4 block.
        if (!r.isEmpty())
            strokeInside(painter, outline(r, false), colour);
    }
}
