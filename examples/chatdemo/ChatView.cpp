/*
 * Turns the base view's link hover and click callbacks into Qt signals.
 */
#include "ChatView.h"

void ChatView::linkHoverEvent(const QString& value, bool isSystemInfo)
{
    Q_EMIT linkHovered(value, isSystemInfo);
}

void ChatView::linkClickEvent(const QString& value, bool isSystemInfo)
{
    Q_EMIT linkClicked(value, isSystemInfo);
}
