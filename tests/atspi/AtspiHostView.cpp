/*
 * Turns link and avatar clicks into tab-separated lines. Both kinds go through writeClick() to one
 * unbuffered file, which the constructor opens once.
 */
#include "AtspiHostView.h"

#include <cstdio>

AtspiHostView::AtspiHostView(const QString& clickFile, QWidget* parent)
    : LumBubbleBrowserView(parent)
{
    if (clickFile == QLatin1String("-")) {
        // Uses the handle that is already open; closing the QFile then flushes standard output
        // without closing it.
        clicks.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    } else {
        clicks.setFileName(clickFile);
        clicks.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }
    connect(this, &LumBubbleBrowserView::onAvatarMouseClicked, this,
            [this](uint64_t userId) { writeClick("avatar\t" + QByteArray::number(quint64(userId)) + '\n'); });
}

bool AtspiHostView::clickFileOpen() const
{
    // The constructor cannot return a failed open, so it is asked for here.
    return clicks.isOpen();
}

void AtspiHostView::linkClickEvent(const QString& value, bool isSystemInfo)
{
    writeClick("click\t" + QByteArray(isSystemInfo ? "1" : "0") + '\t' + value.toUtf8() + '\n');
}

void AtspiHostView::writeClick(const QByteArray& line)
{
    clicks.write(line);
    clicks.flush();
}
