#include "platform/AppFolders.h"

#include "platform/Env.h"

#include <QDir>

namespace lirwen {

AppFolders::AppFolders(const Env &env)
    : m_env(env)
{
}

AppFolders AppFolders::current()
{
    return AppFolders(ProcessEnv::shared());
}

QString AppFolders::home() const
{
    if (auto home = m_env.nonEmptyValue(QStringLiteral("HOME")))
        return QDir::cleanPath(*home);
    return QDir::homePath();
}

QString AppFolders::xdg(const char *variable, const char *fallbackBelowHome) const
{
    // The XDG rules ignore relative paths.
    auto value = m_env.nonEmptyValue(QString::fromLatin1(variable));
    if (value && QDir::isAbsolutePath(*value))
        return QDir::cleanPath(*value);
    return home() + QLatin1Char('/') + QLatin1String(fallbackBelowHome);
}

QString AppFolders::applicationSupport() const
{
    return xdg("XDG_DATA_HOME", ".local/share") + QStringLiteral("/Pelko");
}

QString AppFolders::logs() const
{
    return xdg("XDG_STATE_HOME", ".local/state") + QStringLiteral("/Lirwen");
}

QString AppFolders::caches() const
{
    return xdg("XDG_CACHE_HOME", ".cache") + QStringLiteral("/Pelko");
}

QString AppFolders::config() const
{
    return xdg("XDG_CONFIG_HOME", ".config") + QStringLiteral("/Pelko");
}

QString AppFolders::autostart() const
{
    return xdg("XDG_CONFIG_HOME", ".config") + QStringLiteral("/autostart");
}

} // namespace lirwen
