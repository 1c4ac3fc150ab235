#pragma once

#include "LumBubbleBrowserView.h"

// The history view of the demo window: passes link clicks and hovers on as
// signals for the window to show.
class ChatView : public LumBubbleBrowserView {
    Q_OBJECT

public:
    using LumBubbleBrowserView::LumBubbleBrowserView;

Q_SIGNALS:
    // A message link's text with false, a system information link's key with
    // true; hovering off a link gives an empty value.
    void linkHovered(const QString& value, bool isSystemInfo);
    void linkClicked(const QString& value, bool isSystemInfo);

protected:
    void linkHoverEvent(const QString& value, bool isSystemInfo) override;
    void linkClickEvent(const QString& value, bool isSystemInfo) override;
};
