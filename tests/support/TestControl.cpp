/*
 * Answers the control interface from public fields that a test sets, and records the calls. The
 * size given is the same whatever width and bound are asked for.
 */
#include "TestControl.h"

#include <QTextImageFormat>

namespace lumtest {

TestControl::TestControl(const QSizeF& size, QWidget* parent)
    : size(size)
    , widgetPointer(new QWidget(parent))
{
}

TestControl::~TestControl()
{
    // The pointer is null once a parent or anyone else has deleted the widget, and deleting null
    // does nothing.
    delete widgetPointer.data();
}

QWidget* TestControl::widget()
{
    return widgetPointer.data();
}

QSizeF TestControl::sizeFor(double width, double heightBound)
{
    sizeRequests.append(SizeRequest{width, heightBound});
    return size;
}

void TestControl::copyImage(QTextImageFormat& format)
{
    ++copyImageCalls;
    format.setName(imageName);
    // More than the name, which a copy must not carry over.
    format.setWidth(size.width());
    format.setHeight(size.height());
}

void TestControl::setSelected(bool s)
{
    selectionCalls.append(s);
    // The call is recorded above even when the state is kept.
    if (!ignoresSelection)
        selected = s;
}

bool TestControl::isSelected()
{
    return selected;
}

void TestControl::setHost(LumOleHostInterface* h)
{
    host = h;
}

} // namespace lumtest
