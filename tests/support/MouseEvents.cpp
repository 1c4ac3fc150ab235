/*
 * Builds mouse events by hand and delivers them synchronously, so the widget's handlers have run
 * by the time a call returns.
 */
#include "MouseEvents.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace lumtest {

void sendMouse(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The event can live on the stack because sendEvent() does not take ownership, unlike
    // postEvent().
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void dragWithLeftButton(QWidget* w, const QPoint& from, const QPoint& to)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move changes no button, hence NoButton; the held one shows only in `buttons`.
    sendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void dragThroughMiddle(QWidget* w, const QPoint& from, const QPoint& to)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // QPoint division rounds: from (0,0) to (5,10) the halfway point is (3,5).
    sendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace lumtest
