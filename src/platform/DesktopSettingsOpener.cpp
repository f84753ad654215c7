#include "platform/DesktopSettingsOpener.h"

#include "platform/Env.h"
#include "platform/Log.h"

#include <QProcess>
#include <QStandardPaths>

namespace lirwen {

DesktopSettingsOpener::DesktopSettingsOpener(const Env &env)
    : m_env(env)
{
}

std::optional<QStringList> DesktopSettingsOpener::command(const QString &currentDesktop, SettingsPage page)
{
    // A colon-separated list, most specific first ("ubuntu:GNOME").
    for (const QString &name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
            return QStringList { QStringLiteral("gnome-control-center"),
                page == SettingsPage::Sound ? QStringLiteral("sound") : QStringLiteral("universal-access") };
        if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return QStringList { QStringLiteral("systemsettings"),
                page == SettingsPage::Sound ? QStringLiteral("kcm_pulseaudio") : QStringLiteral("kcm_access") };
    }
    return std::nullopt;
}

std::optional<QStringList> DesktopSettingsOpener::resolvedCommand(SettingsPage page) const
{
    auto argv = command(m_env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).value_or(QString()), page);
    if (!argv)
        return std::nullopt;
    const QStringList path
        = m_env.value(QStringLiteral("PATH")).value_or(QString()).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString program = QStandardPaths::findExecutable(argv->first(), path);
    if (program.isEmpty())
        return std::nullopt;
    argv->first() = program;
    return argv;
}

bool DesktopSettingsOpener::canOpen(SettingsPage page) const
{
    return resolvedCommand(page).has_value();
}

bool DesktopSettingsOpener::open(SettingsPage page)
{
    const auto argv = resolvedCommand(page);
    if (!argv)
        return false;
    const QString &program = argv->first();
    const bool started = QProcess::startDetached(program, argv->mid(1));
    if (!started)
        Log::notice("open(_:)", QStringLiteral("Could not start the desktop settings"), QStringLiteral("system"),
            { { QStringLiteral("program"), program } });
    return started;
}

} // namespace lirwen
