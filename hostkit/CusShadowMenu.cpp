#include "CusShadowMenu.h"

CusShadowMenu::CusShadowMenu(QWidget* parent)
    : QMenu(parent)
{
}

CusShadowMenu::~CusShadowMenu() = default;
