#pragma once
// An embedded control that asks its host for a relayout from inside one chosen
// callback, as a host's control does when its content changes while the
// library talks to it. It records whether the library came back into it (laid
// it out again) while the request was being made.

#include "LumOleControlInterface.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace lumtest {

class CallingBackControl : public QObject, public LumOleControlInterface {
public:
    // The callbacks the control can ask from; the last three are events of
    // its widget.
    enum Callback { FromSizeFor, FromWidget, FromCopyImage, FromSetSelected, FromIsSelected, FromShow, FromMove, FromHide };

    CallingBackControl(Callback asksFrom, const QSizeF& size);
    // Deletes the widget unless the library already has.
    ~CallingBackControl() override;

    QWidget* widget() override;
    QSizeF sizeFor(double width, double heightBound) override;
    void copyImage(QTextImageFormat& format) override;
    void setSelected(bool selected) override;
    bool isSelected() override;
    void setHost(LumOleHostInterface* host) override;

    // What sizeFor() answers; `growth` is added after every request, so each
    // request is a real change of size.
    QSizeF size;
    double growth = 0;
    // Whether the control asks at all.
    bool asking = true;

    // How many requests the control may still make; negative for no limit.
    // A control that asks from every layout or paint would keep the event
    // loop relaying out for ever.
    int budget = -1;
    // Whether the control is inside relayoutHost() right now.
    bool requestingNow() const { return requesting; }

    // Requests made, and calls of sizeFor() that came while one was being made.
    int requests = 0;
    int layoutsDuringRequest = 0;
    bool selected = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ask(Callback from);

    Callback asksFrom;
    bool requesting = false;
    LumOleHostInterface* host = nullptr;
    QPointer<QWidget> ownWidget;
};

} // namespace lumtest
