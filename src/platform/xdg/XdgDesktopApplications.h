#pragma once

#include "platform/DesktopApplications.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

namespace lirwen {

// The installed applications, from the desktop files of the XDG data folders. Identifiers:
// well-known applications get the identifiers the rest of the program's tables use
// ("org.mozilla.firefox"), others "desktop:" + the desktop file id ("desktop:org.xfce.mousepad"),
// a window without a desktop file its WM_CLASS class. Thread-safe: the history asks from its
// own thread. The folders are read once, on first use.
class XdgDesktopApplications final : public DesktopApplications {
public:
    // The XDG data folders from the environment ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
    XdgDesktopApplications();
    // The given data folders (each holding an "applications" folder) and /proc root.
    explicit XdgDesktopApplications(QStringList dataDirs, QString procRoot = QStringLiteral("/proc"));

    ApplicationIdentity identify(const WindowIdentity &window) const override;
    // The localized Name of the installed application with this identifier; never the identifier.
    std::optional<QString> appDisplayName(const QString &bundleIdentifier) const override;
    // The Icon= value of that application's desktop file: an absolute path or a theme name.
    std::optional<QString> appIconName(const QString &bundleIdentifier) const override;
    // Whether a desktop file with this id (without ".desktop") is installed.
    bool hasDesktopFile(const QString &desktopId) const override;

    static QStringList dataDirsFromEnvironment();

private:
    struct Entry {
        QString id; // the desktop file id without ".desktop"
        std::optional<QString> name; // localized
        std::optional<QString> startupWMClass;
        std::optional<QString> execName; // the program's base name
        std::optional<QString> icon; // Icon=
    };
    void loadOnce() const;
    const Entry *findEntry(const WindowIdentity &window) const;
    const Entry *entryForIdentifier(const QString &bundleIdentifier) const;
    static std::optional<Entry> readDesktopFile(const QString &path, const QString &id);

    QStringList m_dataDirs;
    QString m_procRoot;
    mutable std::once_flag m_loaded;
    mutable QList<Entry> m_entries; // first folder wins for one id
    mutable QHash<QString, qsizetype> m_byId;
};

} // namespace lirwen
