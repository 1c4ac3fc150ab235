#pragma once

#include "LumOleControlInterface.h"

#include <QPointer>
#include <QString>

class CardWidget;
class LumOleHostInterface;

// Puts a CardWidget into the history. The control outlives the view that
// shows it; the card widget becomes a child of the history, which deletes it
// (a control message schedules that when it goes).
class CardControl : public LumOleControlInterface {
public:
    // Copies of a selection that covers the card name a snapshot of it,
    // written into `imageFolder`.
    CardControl(CardWidget* card, int preferredWidth, const QString& imageFolder);
    ~CardControl() override;

    CardControl(const CardControl&) = delete;
    CardControl& operator=(const CardControl&) = delete;

    QWidget* widget() override;
    QSizeF sizeFor(double width, double heightBound) override;
    void copyImage(QTextImageFormat& format) override;
    void setSelected(bool selected) override;
    bool isSelected() override;
    void setHost(LumOleHostInterface* host) override;

private:
    QPointer<CardWidget> card;
    LumOleHostInterface* host = nullptr;
    int preferredWidth;
    QString imageFolder;
    bool selected = false;
};
