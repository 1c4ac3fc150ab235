#pragma once
// The embedded control of the AT-SPI host: one push button, so a client finds
// the control's own accessible object under its entry.

#include "LumOleControlInterface.h"

#include <QPointer>
#include <QString>

class QPushButton;

class AtspiHostControl : public LumOleControlInterface {
public:
    explicit AtspiHostControl(const QString& buttonText);
    // The button goes with its control message (the library deletes it
    // then); what is left here is deleted with the control.
    ~AtspiHostControl() override;

    QWidget* widget() override;
    QSizeF sizeFor(double width, double heightBound) override;
    void copyImage(QTextImageFormat& format) override;
    void setSelected(bool selected) override;
    bool isSelected() override;
    void setHost(LumOleHostInterface* host) override;

private:
    QPointer<QPushButton> button;
    bool selected = false;
};
