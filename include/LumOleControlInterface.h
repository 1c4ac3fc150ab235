#pragma once

#include "LumBubbleGlobal.h"

#include <QSizeF>

class QWidget;
class QTextImageFormat;
class LumOleHostInterface;

// An embedded control, implemented and owned by the host. The library calls it
// but never deletes it; the pointer given to insertControlBlock() or
// insertControlMsg() must stay valid as long as the item that shows it.
class LUMBUBBLE_EXPORT LumOleControlInterface {
public:
    virtual ~LumOleControlInterface();

    // The control's widget. The history widget becomes its parent, moves it,
    // shows and hides it; a control message schedules its deletion when the
    // message goes.
    virtual QWidget* widget() = 0;

    // The size the control takes for an available width. The library only
    // moves, shows and hides the widget, so the control resizes its widget
    // itself. Inside a message the width offered is the line's room divided by
    // 0.9: a control that takes all of it stands wider than the text lines.
    virtual QSizeF sizeFor(double width, double heightBound) = 0;

    // Fills an image format that stands for the control in copied content;
    // only its name() is used.
    virtual void copyImage(QTextImageFormat& format) = 0;

    virtual void setSelected(bool selected) = 0;
    virtual bool isSelected() = 0;

    // Called once, when the control is inserted.
    virtual void setHost(LumOleHostInterface* host) = 0;
};
