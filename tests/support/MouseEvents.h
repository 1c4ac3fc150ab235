#pragma once
// Pointer input sent straight to a widget, as the window system would deliver
// it, without a window under a real pointer.

#include <QEvent>
#include <QPoint>
#include <Qt>

class QWidget;

namespace lumtest {

// One mouse event of `type` at `pos` (widget coordinates): `button` is the
// one that changed, `buttons` those held after it.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons);

// Press the left button at `from`, move to `to` with it held, release there.
void dragWithLeftButton(QWidget* w, const QPoint& from, const QPoint& to);

// The same drag by way of the point halfway, every event naming the left
// button as the one that changed.
void dragThroughMiddle(QWidget* w, const QPoint& from, const QPoint& to);

} // namespace lumtest
