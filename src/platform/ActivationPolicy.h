#pragma once

class QWindow;

namespace lirwen {

// Whether the application shows in the taskbar and the pager (the Dock and the application
// switcher of the Parts), and the activation the policy change needs to keep the user's window
// in front.
class ActivationPolicy {
public:
    enum class Policy {
        Regular, // a taskbar and pager entry
        Accessory, // neither
    };

    virtual ~ActivationPolicy() = default;

    virtual Policy activationPolicy() const = 0;
    // False when the desktop refuses the change; the current policy then stays.
    virtual bool setActivationPolicy(Policy policy) = 0;

    // Whether one of the application's windows has the keyboard focus.
    virtual bool isActive() const = 0;
    // The window with the keyboard focus, or null.
    virtual QWindow *keyWindow() const = 0;
    // Activates the application, ignoring other applications, and makes the window (when
    // given) key and brings it to the front.
    virtual void activate(QWindow *window) = 0;
};

} // namespace lirwen
