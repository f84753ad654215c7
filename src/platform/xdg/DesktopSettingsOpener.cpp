#include "platform/xdg/DesktopSettingsOpener.h"

#include "platform/Env.h"
#include "platform/Log.h"

#include <QProcess>
#include <QStandardPaths>

namespace lirwen {

DesktopSettingsOpener::DesktopSettingsOpener(const Env &env)
    : m_env(env)
{
}

QList<QStringList> DesktopSettingsOpener::commands(const QString &currentDesktop, SettingsPage page)
{
    const bool sound = page == SettingsPage::Sound;
    QList<QStringList> out;
    // A colon-separated list, most specific first ("ubuntu:GNOME").
    for (const QString &name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
            out << QStringList { QStringLiteral("gnome-control-center"),
                sound ? QStringLiteral("sound") : QStringLiteral("universal-access") };
        else if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            out << QStringList { QStringLiteral("systemsettings"),
                sound ? QStringLiteral("kcm_pulseaudio") : QStringLiteral("kcm_access") };
        else if (name.compare(QLatin1String("XFCE"), Qt::CaseInsensitive) == 0 && !sound)
            out << QStringList { QStringLiteral("xfce4-accessibility-settings") };
    }
    // The sound server's own volume control holds the input devices on every desktop.
    if (sound)
        out << QStringList { QStringLiteral("pavucontrol") };
    return out;
}

QStringList DesktopSettingsOpener::resolved(SettingsPage page) const
{
    const QStringList path
        = m_env.value(QStringLiteral("PATH")).value_or(QString()).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (QStringList argv : commands(m_env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).value_or(QString()), page)) {
        const QString program = QStandardPaths::findExecutable(argv.first(), path);
        if (program.isEmpty())
            continue;
        argv.first() = program;
        return argv;
    }
    return {};
}

bool DesktopSettingsOpener::canOpen(SettingsPage page) const
{
    return !resolved(page).isEmpty();
}

bool DesktopSettingsOpener::open(SettingsPage page)
{
    const QStringList argv = resolved(page);
    if (argv.isEmpty())
        return false;
    const bool started = QProcess::startDetached(argv.first(), argv.mid(1));
    if (!started)
        Log::notice("open(_:)", QStringLiteral("Could not start the desktop settings"), LogCategory::system,
            { { QStringLiteral("program"), argv.first() } });
    return started;
}

} // namespace lirwen
