/*
 * Gives a popup menu rounded corners and a soft shadow of its own. The style sheet leaves a margin
 * around the panel and the drop shadow effect paints into it, so the window has to be frameless
 * and translucent for the band to show what lies behind.
 */
#include "CusShadowMenu.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>

namespace {

// The shadow is drawn into a transparent band around the visible panel.
constexpr int kShadowMargin = 8;
constexpr qreal kShadowBlur = 16.0;
constexpr qreal kShadowOffsetY = 2.0;
constexpr int kShadowAlpha = 60;

QString menuStyleSheet()
{
    // The margin is filled in from the constant, so the sheet follows when the band's width
    // changes.
    return QStringLiteral(
               "QMenu { margin: %1px; padding: 4px 0px; background-color: #ffffff;"
               " border: 1px solid #e1e4e8; border-radius: 6px; }"
               "QMenu::item { padding: 6px 24px 6px 16px; color: #1f2329; background: transparent; }"
               "QMenu::item:selected { background-color: #e8f0fe; }"
               "QMenu::item:disabled { color: #a0a6ad; }"
               "QMenu::separator { height: 1px; margin: 4px 8px; background: #e1e4e8; }")
        .arg(kShadowMargin);
}

} // namespace

CusShadowMenu::CusShadowMenu(QWidget* parent)
    : QMenu(parent)
{
    // The window system's own menu shadow would be square around the margin.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(menuStyleSheet());

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(kShadowBlur);
    shadow->setOffset(0, kShadowOffsetY);
    shadow->setColor(QColor(0, 0, 0, kShadowAlpha));
    // The menu takes ownership of the effect here.
    setGraphicsEffect(shadow);
}

CusShadowMenu::~CusShadowMenu() = default;
