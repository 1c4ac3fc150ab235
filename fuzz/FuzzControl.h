#pragma once
// An embedded control as a careless host might write one: a plain QWidget
// whose sizeFor() answers whatever the fuzzer chose (zero, huge, negative,
// NaN, infinite or an echo of the offered width) and that may ask its host
// for a relayout from inside any of the library's calls into it, or from its
// widget's events, which the library causes while it paints and clears.

#include "LumOleControlInterface.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

class FuzzControl : public QObject, public LumOleControlInterface {
public:
    // Where a request for a relayout can come from.
    enum Callback {
        FromSizeFor,
        FromWidget,
        FromCopyImage,
        FromSetSelected,
        FromIsSelected,
        FromShowEvent,
        FromMoveEvent,
        FromHideEvent,
        FromResizeEvent,
        CallbackCount
    };

    enum SizeMode {
        Fixed,
        Zero,
        Huge,
        Negative,
        NotANumber,
        Infinite,
        EchoWidth,
        WiderThanOffered,
        NegativeZero,
        Largest,
        HugeHeight,
        SizeModeCount
    };

    FuzzControl(int mode, const QSizeF& fixedSize, const QString& imageName);
    // Deletes the widget unless the library already has.
    ~FuzzControl() override;

    QWidget* widget() override;
    QSizeF sizeFor(double width, double heightBound) override;
    void copyImage(QTextImageFormat& format) override;
    void setSelected(bool selected) override;
    bool isSelected() override;
    void setHost(LumOleHostInterface* host) override;

    void setMode(int mode);
    // The next call of the callback asks for a relayout from inside it; each
    // arming gives one request.
    void armRelayoutFrom(int callback);
    // What a control does when its content changed.
    void requestRelayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayoutIfArmed(Callback from);

    int mode;
    QSizeF fixedSize;
    QString imageName;
    bool selected = false;
    int armed[CallbackCount] = {};
    bool insideRelayout = false;
    LumOleHostInterface* host = nullptr;
    QPointer<QWidget> ownWidget;
};
