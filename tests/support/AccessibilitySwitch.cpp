/*
 * Reaches through Qt's private platform integration to its accessibility object and sets the
 * active state there. Constructor and destructor use the same static setter, which does nothing
 * where the platform has no such object.
 */
#include "AccessibilitySwitch.h"

#include <QAccessible>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace lumtest {

namespace {
QPlatformAccessibility* platformAccessibility()
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}
} // namespace

AccessibilitySwitch::AccessibilitySwitch(bool on)
{
    setActive(on);
}

AccessibilitySwitch::~AccessibilitySwitch()
{
    // Switches off outright; the state from before construction is not restored.
    setActive(false);
}

bool AccessibilitySwitch::available()
{
    return platformAccessibility() != nullptr;
}

void AccessibilitySwitch::setActive(bool on)
{
    if (QPlatformAccessibility* accessibility = platformAccessibility())
        accessibility->setActive(on);
}

} // namespace lumtest
