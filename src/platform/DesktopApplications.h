#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// What a top-level window tells about the program behind it.
struct WindowIdentity {
    std::optional<QString> gtkApplicationId; // _GTK_APPLICATION_ID
    std::optional<QString> wmClass; // the class half of WM_CLASS
    std::optional<QString> wmInstance; // the instance half
    std::optional<qint32> processIdentifier;
};

// An application's identity: the identifier the rest of the program keys on, and its name.
struct ApplicationIdentity {
    std::optional<QString> bundleIdentifier;
    std::optional<QString> name;
    friend bool operator==(const ApplicationIdentity &, const ApplicationIdentity &) = default;
};

// The installed applications: who a window belongs to, and an application's name and icon by
// its identifier. Thread-safe: the history asks from its own thread.
class DesktopApplications {
public:
    virtual ~DesktopApplications() = default;
    virtual ApplicationIdentity identify(const WindowIdentity &window) const = 0;
    // The localized name of the installed application with this identifier; never the identifier.
    virtual std::optional<QString> appDisplayName(const QString &bundleIdentifier) const = 0;
    // Its icon: an absolute path or a theme name.
    virtual std::optional<QString> appIconName(const QString &bundleIdentifier) const = 0;
    // Whether a desktop file with this id (without ".desktop") is installed.
    virtual bool hasDesktopFile(const QString &desktopId) const = 0;
};

} // namespace lirwen
