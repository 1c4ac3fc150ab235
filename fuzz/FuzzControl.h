#pragma once
// An embedded control as a careless host might write one: a plain QWidget
// whose sizeFor() answers whatever the fuzzer chose (zero, huge, negative,
// NaN, infinite or an echo of the offered width) and that may ask its host
// for a relayout from inside sizeFor().

#include "LumOleControlInterface.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

class FuzzControl : public LumOleControlInterface {
public:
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
    // The next sizeFor() calls relayoutHost() once, from inside the layout.
    void armRelayoutFromSizeFor();
    // What a control does when its content changed.
    void requestRelayout();

private:
    int mode;
    QSizeF fixedSize;
    QString imageName;
    bool selected = false;
    bool relayoutArmed = false;
    bool insideRelayout = false;
    LumOleHostInterface* host = nullptr;
    QPointer<QWidget> ownWidget;
};
