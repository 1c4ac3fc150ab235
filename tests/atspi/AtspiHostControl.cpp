/*
 * Answers the control callbacks with one push button, created without a parent and held through a
 * QPointer that turns null when the button is deleted elsewhere.
 */
#include "AtspiHostControl.h"

#include <QPushButton>
#include <QTextImageFormat>

AtspiHostControl::AtspiHostControl(const QString& buttonText)
    : button(new QPushButton(buttonText))
{
    button->setAccessibleName(buttonText);
}

AtspiHostControl::~AtspiHostControl()
{
    // Deleting null does nothing, so a button already gone is not deleted twice.
    delete button.data();
}

QWidget* AtspiHostControl::widget()
{
    return button.data();
}

QSizeF AtspiHostControl::sizeFor(double width, double)
{
    const QSize hint = button->sizeHint();
    // Only the width is capped: a hint of 120 by 30 at width 80 gives 80 by 30.
    const QSize size(qMin(hint.width(), int(width)), hint.height());
    button->resize(size);
    return size;
}

void AtspiHostControl::copyImage(QTextImageFormat&) {}

void AtspiHostControl::setSelected(bool on)
{
    selected = on;
}

bool AtspiHostControl::isSelected()
{
    return selected;
}

void AtspiHostControl::setHost(LumOleHostInterface*) {}
