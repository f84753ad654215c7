#pragma once

#include <functional>

namespace lirwen {

// Whether this process may read other applications' text elements and post keystrokes into
// them: on X11 that needs the XTEST and XInput 2.2 extensions of the display and a running
// accessibility bus.
class AccessibilityTrust {
public:
    struct Checks {
        bool xtest = false;
        bool xinput2 = false;
        bool accessibilityBus = false;

        bool trusted() const { return xtest && xinput2 && accessibilityBus; }
        friend bool operator==(const Checks &, const Checks &) = default;
    };

    virtual ~AccessibilityTrust() = default;
    // Each check answers within a bound or counts as failed.
    virtual Checks check() = 0;
    // Asks for what is missing that the program can ask for (the accessibility bus), without
    // waiting for it.
    virtual void requestTrust() = 0;
    // Called on the thread that set it each time the checks may have changed (the
    // accessibility bus came or went); none by default, for checks that never change.
    virtual void setTrustChangedHandler(std::function<void()>) { }
};

} // namespace lirwen
