#pragma once
// The host's context-menu class (lumuibase). The library uses it only through
// the QMenu interface: actions, exec() at a global point, triggered(QAction*).

#include "LumUiBase.h"

#include <QMenu>

class LUMUIBASE_EXPORT CusShadowMenu : public QMenu {
public:
    explicit CusShadowMenu(QWidget* parent = nullptr);
    ~CusShadowMenu() override;
};
