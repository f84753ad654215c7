#pragma once

#include <QString>

namespace lirwen {

class Env;

// The folders the program keeps its files in, after the XDG base-directory rules:
// application support is $XDG_DATA_HOME/Pelko, logs $XDG_STATE_HOME/Lirwen, caches
// $XDG_CACHE_HOME/Pelko and settings $XDG_CONFIG_HOME/Pelko, with the XDG defaults under
// $HOME when a variable is unset or not an absolute path. Nothing is created here.
class AppFolders {
public:
    explicit AppFolders(const Env &env);

    QString home() const;
    QString applicationSupport() const;
    QString logs() const;
    QString caches() const;
    QString config() const;
    // The desktop's autostart folder, shared by every program.
    QString autostart() const;

    // The folders of this process's real environment.
    static AppFolders current();

private:
    QString xdg(const char *variable, const char *fallbackBelowHome) const;

    const Env &m_env;
};

} // namespace lirwen
