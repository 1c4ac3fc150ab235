#pragma once
// Switches accessibility on for the process as an assistive technology
// does. QAccessible::setActive() alone leaves isActive() false on platforms
// whose bridge never connects (offscreen among them), and Qt then delivers no
// events; the platform integration's accessibility object is what holds the
// state. Off again when it goes.

namespace lumtest {

class AccessibilitySwitch {
public:
    explicit AccessibilitySwitch(bool on = true);
    ~AccessibilitySwitch();

    AccessibilitySwitch(const AccessibilitySwitch&) = delete;
    AccessibilitySwitch& operator=(const AccessibilitySwitch&) = delete;

    // False when the platform has no accessibility object to switch.
    static bool available();
    static void setActive(bool on);
};

} // namespace lumtest
