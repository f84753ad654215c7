#pragma once

#include "platform/SettingsOpener.h"

#include <QList>
#include <QStringList>

namespace lirwen {

class Env;

// Starts the settings program of the running desktop, told by XDG_CURRENT_DESKTOP, detached
// and with fixed arguments: GNOME's gnome-control-center ("sound", "universal-access"), KDE's
// systemsettings ("kcm_pulseaudio", "kcm_access") and Xfce's xfce4-accessibility-settings;
// for sound on any desktop pavucontrol comes last. Only a program found on PATH counts.
class DesktopSettingsOpener final : public SettingsOpener {
public:
    explicit DesktopSettingsOpener(const Env &env);

    bool canOpen(SettingsPage page) const override;
    bool open(SettingsPage page) override;

    // The programs and their arguments to try for the desktops named in XDG_CURRENT_DESKTOP,
    // in order; empty when there is none.
    static QList<QStringList> commands(const QString &currentDesktop, SettingsPage page);

private:
    // The first command whose program is on PATH, the program as a full path; empty for none.
    QStringList resolved(SettingsPage page) const;

    const Env &m_env;
};

} // namespace lirwen
