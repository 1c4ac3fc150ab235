// The alternative host's context menu: a plain dark menu, no shadow.

#include "CusShadowMenu.h"

CusShadowMenu::CusShadowMenu(QWidget* parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("althost-menu"));
    setStyleSheet(QStringLiteral("QMenu { background-color: #102030; color: #e8e8e8; }"));
}

CusShadowMenu::~CusShadowMenu() = default;
