#pragma once

namespace lirwen {

// The session controller's face toward the authorization manager: whether the global
// shortcuts are installed, and turning them on and off. Main thread only.
class GlobalShortcutControl {
public:
    virtual ~GlobalShortcutControl() = default;
    virtual bool shortcutsEnabled() const = 0;
    virtual void setShortcutsEnabled(bool enabled) = 0;
    // Starts the shortcut coordinator with the controller's handlers; leaves the flag alone.
    virtual void installShortcutHandlers() = 0;
    // Stops the coordinator and clears the flag; nothing when the shortcuts are off.
    virtual void disableShortcuts() = 0;
};

} // namespace lirwen
