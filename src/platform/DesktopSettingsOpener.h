#pragma once

#include "platform/SettingsOpener.h"

#include <QStringList>
#include <optional>

namespace lirwen {

class Env;

// Starts the settings program of the running desktop, told by XDG_CURRENT_DESKTOP, detached
// and with fixed arguments: GNOME's gnome-control-center ("sound", "universal-access") and
// KDE's systemsettings ("kcm_pulseaudio", "kcm_access"), when found on PATH. Other desktops
// have no known page.
class DesktopSettingsOpener final : public SettingsOpener {
public:
    explicit DesktopSettingsOpener(const Env &env);

    bool open(SettingsPage page) override;
    // The page has a settings program here to open it (told before anything is started).
    bool canOpen(SettingsPage page) const;

    // The program and its arguments for the desktop named in XDG_CURRENT_DESKTOP, or none.
    static std::optional<QStringList> command(const QString &currentDesktop, SettingsPage page);

private:
    // The found program and its arguments, or none.
    std::optional<QStringList> resolvedCommand(SettingsPage page) const;

    const Env &m_env;
};

} // namespace lirwen
