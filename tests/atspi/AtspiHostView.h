#pragma once
// The view of the AT-SPI host: a browser view that writes every link and
// avatar click it receives, one line each, so the client can check what a
// press reached.

#include "LumBubbleBrowserView.h"

#include <QFile>

class AtspiHostView : public LumBubbleBrowserView {
    Q_OBJECT

public:
    // Clicks are appended to `clickFile` ("-" for standard output). An avatar
    // click is the line "avatar" and the sender's user id, separated by a tab.
    explicit AtspiHostView(const QString& clickFile, QWidget* parent = nullptr);

    bool clickFileOpen() const;

protected:
    // One line per click: "click", then 1 for a system information link or
    // 0 for a message link, then the value, separated by tabs.
    void linkClickEvent(const QString& value, bool isSystemInfo) override;

private:
    void writeClick(const QByteArray& line);

    QFile clicks;
};
