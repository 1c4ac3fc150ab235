#include "LumBubbleFindHighlight.h"

#include "LumUiBase.h"

#include <QPainter>

#include <algorithm>

namespace {

// Without a selection colour to derive from, or from an achromatic one: a
// translucent amber.
constexpr int FallbackHue = 40;
constexpr int FallbackAlpha = 96;
// An opaque selection colour hides what lies under it; a match must not.
constexpr int StrongestFallbackAlpha = 160;
constexpr int OppositeHue = 180;
constexpr int FullCircle = 360;
constexpr int Opaque = 255;

// The current match: a quarter of the way from the match's strength to
// opaque; more would hide the text under it (the outline does the rest).
constexpr int StrengthStep = 4;

QColor strengthened(const QColor& colour)
{
    QColor c = colour;
    c.setAlpha(colour.alpha() + (Opaque - colour.alpha()) / StrengthStep);
    return c;
}

} // namespace

LumBubbleFindHighlight::LumBubbleFindHighlight()
    : match(colourFor(QString::fromUtf8(getStyleString("msg_bubble_find_color").c_str()),
                      QString::fromUtf8(getStyleString("msg_bubble_selection_color").c_str())))
    , current(strengthened(match))
    , outline(match.red(), match.green(), match.blue())
{
}

QColor LumBubbleFindHighlight::colourFor(const QString& findValue, const QString& selectionValue)
{
    const QColor found(findValue);
    if (found.isValid())
        return found;
    const QColor selection(selectionValue);
    if (!selection.isValid())
        return QColor::fromHsv(FallbackHue, Opaque, Opaque, FallbackAlpha);
    const int alpha = std::min(selection.alpha(), StrongestFallbackAlpha);
    const QColor hsv = selection.toHsv();
    if (hsv.hsvHue() < 0)
        return QColor::fromHsv(FallbackHue, Opaque, Opaque, alpha);
    return QColor::fromHsv((hsv.hsvHue() + OppositeHue) % FullCircle, hsv.hsvSaturation(), hsv.value(), alpha);
}

void LumBubbleFindHighlight::paint(QPainter* painter, const std::vector<std::pair<int, QRect>>& rects,
                                   int currentRange) const
{
    for (const auto& r : rects) {
        if (r.first != currentRange)
            painter->fillRect(r.second, match);
    }
    // Over the others, in case rectangles touch.
    for (const auto& r : rects) {
        if (r.first != currentRange)
            continue;
        const QRect& rect = r.second;
        painter->fillRect(rect, current);
        if (rect.width() <= 2 * OutlineWidth || rect.height() <= 2 * OutlineWidth)
            continue;
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), OutlineWidth), outline);
        painter->fillRect(QRect(rect.left(), rect.bottom() - OutlineWidth + 1, rect.width(), OutlineWidth), outline);
        painter->fillRect(QRect(rect.left(), rect.top() + OutlineWidth, OutlineWidth, rect.height() - 2 * OutlineWidth),
                          outline);
        painter->fillRect(
            QRect(rect.right() - OutlineWidth + 1, rect.top() + OutlineWidth, OutlineWidth, rect.height() - 2 * OutlineWidth),
            outline);
    }
}
