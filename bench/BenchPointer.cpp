/*
 * Imitates a left-button drag by building mouse events and sending them with sendEvent, so the
 * target has handled the whole drag on return.
 */
#include "BenchPointer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

void send(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The local position becomes a global one as well, since a mouse event carries both.
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

void BenchPointer::dragAcross(QWidget* target, int intermediateMoves)
{
    const QPoint top(0, 0);
    const QPoint bottom(target->width() - 1, target->height() - 1);
    send(target, QEvent::MouseButtonPress, top, Qt::LeftButton, Qt::LeftButton);
    // With 3 intermediate moves, steps is 4 and the loop stops at 1/4, 2/4 and 3/4.
    const int steps = intermediateMoves + 1;
    for (int i = 1; i < steps; ++i) {
        // In 64 bits: the history widget of a long conversation is millions
        // of pixels tall.
        const QPoint at(int(qint64(bottom.x()) * i / steps), int(qint64(bottom.y()) * i / steps));
        send(target, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    send(target, QEvent::MouseMove, bottom, Qt::NoButton, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, bottom, Qt::LeftButton, Qt::NoButton);
}
