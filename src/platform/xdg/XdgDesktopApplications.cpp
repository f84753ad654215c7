#include "platform/xdg/XdgDesktopApplications.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QProcessEnvironment>

namespace lirwen {

namespace {

// Well-known applications under the identifiers of the program's own tables: their desktop
// file ids and WM_CLASS values (either half, compared without letter case).
struct KnownApplication {
    const char *bundleIdentifier;
    QStringList desktopIds;
    QStringList wmClasses;
};

const QList<KnownApplication> &knownApplications()
{
    static const QList<KnownApplication> table = {
        { "org.mozilla.firefox", { "firefox-esr", "firefox", "org.mozilla.firefox" }, { "firefox-esr", "firefox" } },
        { "org.chromium.Chromium", { "chromium", "org.chromium.Chromium" }, { "chromium", "chromium-browser" } },
        { "com.google.Chrome", { "google-chrome", "com.google.Chrome" }, { "google-chrome" } },
        { "com.google.Chrome.beta", { "google-chrome-beta" }, { "google-chrome-beta" } },
        { "com.google.Chrome.dev", { "google-chrome-unstable" }, { "google-chrome-unstable" } },
        { "com.google.Chrome.canary", { "google-chrome-canary" }, { "google-chrome-canary" } },
        { "com.brave.Browser", { "brave-browser", "com.brave.Browser" }, { "brave-browser" } },
        { "com.brave.Browser.beta", { "brave-browser-beta" }, { "brave-browser-beta" } },
        { "com.brave.Browser.nightly", { "brave-browser-nightly" }, { "brave-browser-nightly" } },
        { "com.microsoft.edgemac", { "microsoft-edge", "com.microsoft.Edge" }, { "microsoft-edge" } },
        { "com.microsoft.edgemac.Beta", { "microsoft-edge-beta" }, { "microsoft-edge-beta" } },
        { "com.microsoft.edgemac.Dev", { "microsoft-edge-dev" }, { "microsoft-edge-dev" } },
        { "com.microsoft.edgemac.Canary", { "microsoft-edge-canary" }, { "microsoft-edge-canary" } },
        { "com.vivaldi.Vivaldi", { "vivaldi-stable", "com.vivaldi.Vivaldi" }, { "vivaldi-stable" } },
        { "com.operasoftware.Opera", { "opera", "com.opera.Opera" }, { "opera" } },
        { "org.zen-browser.zen", { "zen", "app.zen_browser.zen" }, { "zen" } },
        { "com.tinyspeck.slackmacgap", { "slack", "com.slack.Slack" }, { "slack" } },
        { "org.mozilla.thunderbird", { "thunderbird", "org.mozilla.Thunderbird" }, { "thunderbird" } },
        { "ru.keepcoder.Telegram", { "org.telegram.desktop", "telegram-desktop", "telegramdesktop" },
            { "telegramdesktop", "telegram-desktop" } },
        { "com.hnc.Discord", { "discord", "com.discordapp.Discord" }, { "discord" } },
        { "org.whispersystems.signal-desktop", { "signal-desktop", "org.signal.Signal" }, { "signal" } },
        { "com.microsoft.Outlook", { "outlook-for-linux" }, { "outlook-for-linux" } },
    };
    return table;
}

const KnownApplication *knownByDesktopId(const QString &id)
{
    for (const KnownApplication &known : knownApplications()) {
        if (known.desktopIds.contains(id, Qt::CaseInsensitive))
            return &known;
    }
    return nullptr;
}

const KnownApplication *knownByWmClass(const WindowIdentity &window)
{
    for (const KnownApplication &known : knownApplications()) {
        if ((window.wmClass && known.wmClasses.contains(*window.wmClass, Qt::CaseInsensitive))
            || (window.wmInstance && known.wmClasses.contains(*window.wmInstance, Qt::CaseInsensitive)))
            return &known;
    }
    return nullptr;
}

const KnownApplication *knownByBundleIdentifier(const QString &bundleIdentifier)
{
    for (const KnownApplication &known : knownApplications()) {
        if (bundleIdentifier == QLatin1String(known.bundleIdentifier))
            return &known;
    }
    return nullptr;
}

const QString desktopPrefix = QStringLiteral("desktop:");

// The program of an Exec line: its first word without quotes, as a base name.
std::optional<QString> execProgramName(const QString &exec)
{
    QString program = exec.trimmed().section(QLatin1Char(' '), 0, 0);
    program.remove(QLatin1Char('"'));
    if (program.isEmpty())
        return std::nullopt;
    return QFileInfo(program).fileName();
}

std::optional<QString> nonEmpty(const QString &value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// The program's own window: its desktop file id, or, where none is installed (a build run in
// place), its WM_CLASS class, which Qt takes from the application name (capitalised).
bool isOwnIdentifier(const QString &bundleIdentifier)
{
    const QString desktopFile = QGuiApplication::desktopFileName();
    if (!desktopFile.isEmpty() && bundleIdentifier == desktopPrefix + desktopFile)
        return true;
    QString wmClass = QCoreApplication::applicationName();
    if (wmClass.isEmpty())
        return false;
    wmClass[0] = wmClass.at(0).toUpper();
    return bundleIdentifier == wmClass;
}

} // namespace

XdgDesktopApplications::XdgDesktopApplications()
    : XdgDesktopApplications(dataDirsFromEnvironment())
{
}

XdgDesktopApplications::XdgDesktopApplications(QStringList dataDirs, QString procRoot)
    : m_dataDirs(std::move(dataDirs))
    , m_procRoot(std::move(procRoot))
{
}

QStringList XdgDesktopApplications::dataDirsFromEnvironment()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString home = env.value(QStringLiteral("XDG_DATA_HOME"));
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QString dirs = env.value(QStringLiteral("XDG_DATA_DIRS"));
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    return QStringList { home } + dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

std::optional<XdgDesktopApplications::Entry> XdgDesktopApplications::readDesktopFile(
    const QString &path, const QString &id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QString language = QLocale::system().name(); // "de_DE"
    const QString shortLanguage = language.section(QLatin1Char('_'), 0, 0);
    Entry entry { id, std::nullopt, std::nullopt, std::nullopt };
    QString plainName, languageName, shortLanguageName;
    bool inMainGroup = false, sawMainGroup = false, hidden = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(64 * 1024)).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == u"[Desktop Entry]";
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"Name")
            plainName = value;
        else if (key == QStringLiteral("Name[%1]").arg(language))
            languageName = value;
        else if (key == QStringLiteral("Name[%1]").arg(shortLanguage))
            shortLanguageName = value;
        else if (key == u"StartupWMClass")
            entry.startupWMClass = nonEmpty(value);
        else if (key == u"Exec")
            entry.execName = execProgramName(value);
        else if (key == u"Icon")
            entry.icon = nonEmpty(value);
        else if (key == u"Hidden")
            hidden = value == u"true";
    }
    if (!sawMainGroup || hidden)
        return std::nullopt;
    for (const QString &name : { languageName, shortLanguageName, plainName }) {
        if (!name.isEmpty()) {
            entry.name = name;
            break;
        }
    }
    return entry;
}

void XdgDesktopApplications::loadOnce() const
{
    std::call_once(m_loaded, [this] {
        for (const QString &dataDir : m_dataDirs) {
            const QString root = dataDir + QStringLiteral("/applications");
            QDirIterator it(root, { QStringLiteral("*.desktop") }, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // The desktop file id: the path below applications/ with "/" turned into "-".
                QString id = QDir(root).relativeFilePath(path);
                id.chop(int(qstrlen(".desktop")));
                id.replace(QLatin1Char('/'), QLatin1Char('-'));
                if (m_byId.contains(id))
                    continue;
                if (auto entry = readDesktopFile(path, id)) {
                    m_byId.insert(id, m_entries.size());
                    m_entries.append(std::move(*entry));
                }
            }
        }
    });
}

const XdgDesktopApplications::Entry *XdgDesktopApplications::findEntry(const WindowIdentity &window) const
{
    auto byId = [this](const QString &id) -> const Entry * {
        const auto it = m_byId.constFind(id);
        return it == m_byId.constEnd() ? nullptr : &m_entries.at(*it);
    };
    if (window.gtkApplicationId) {
        if (const Entry *entry = byId(*window.gtkApplicationId))
            return entry;
    }
    for (const auto &wmClass : { window.wmClass, window.wmInstance }) {
        if (!wmClass)
            continue;
        for (const Entry &entry : m_entries) {
            if (entry.startupWMClass == *wmClass)
                return &entry;
        }
    }
    if (window.wmClass) {
        if (const Entry *entry = byId(window.wmClass->toLower()))
            return entry;
    }
    if (window.processIdentifier && *window.processIdentifier > 0) {
        const QString exe
            = QFileInfo(QStringLiteral("%1/%2/exe").arg(m_procRoot).arg(*window.processIdentifier)).symLinkTarget();
        const QString exeName = QFileInfo(exe).fileName();
        if (!exeName.isEmpty()) {
            for (const Entry &entry : m_entries) {
                if (entry.execName == exeName)
                    return &entry;
            }
        }
    }
    return nullptr;
}

ApplicationIdentity XdgDesktopApplications::identify(const WindowIdentity &window) const
{
    loadOnce();
    const Entry *entry = findEntry(window);
    const KnownApplication *known = entry ? knownByDesktopId(entry->id) : nullptr;
    if (!known)
        known = knownByWmClass(window);
    ApplicationIdentity identity;
    if (known)
        identity.bundleIdentifier = QString::fromLatin1(known->bundleIdentifier);
    else if (entry)
        identity.bundleIdentifier = desktopPrefix + entry->id;
    else if (window.wmClass && !window.wmClass->isEmpty())
        identity.bundleIdentifier = window.wmClass;
    identity.name = entry && entry->name ? entry->name : window.wmClass;
    if (identity.name && identity.name->isEmpty())
        identity.name.reset();
    return identity;
}

const XdgDesktopApplications::Entry *XdgDesktopApplications::entryForIdentifier(const QString &bundleIdentifier) const
{
    if (bundleIdentifier.startsWith(desktopPrefix)) {
        const auto it = m_byId.constFind(bundleIdentifier.mid(desktopPrefix.size()));
        return it == m_byId.constEnd() ? nullptr : &m_entries.at(*it);
    }
    if (const KnownApplication *known = knownByBundleIdentifier(bundleIdentifier)) {
        for (const QString &id : known->desktopIds) {
            if (const auto it = m_byId.constFind(id); it != m_byId.constEnd())
                return &m_entries.at(*it);
        }
        for (const QString &wmClass : known->wmClasses) {
            for (const Entry &entry : m_entries) {
                if (entry.startupWMClass && entry.startupWMClass->compare(wmClass, Qt::CaseInsensitive) == 0)
                    return &entry;
            }
        }
        return nullptr;
    }
    // A bare WM_CLASS class: the file it would have been found by.
    return findEntry(WindowIdentity { std::nullopt, bundleIdentifier, std::nullopt, std::nullopt });
}

std::optional<QString> XdgDesktopApplications::appDisplayName(const QString &bundleIdentifier) const
{
    if (bundleIdentifier.isEmpty())
        return std::nullopt;
    loadOnce();
    const Entry *entry = entryForIdentifier(bundleIdentifier);
    if (entry)
        return entry->name;
    if (isOwnIdentifier(bundleIdentifier))
        return nonEmpty(QGuiApplication::applicationDisplayName());
    return std::nullopt;
}

std::optional<QString> XdgDesktopApplications::appIconName(const QString &bundleIdentifier) const
{
    if (bundleIdentifier.isEmpty())
        return std::nullopt;
    loadOnce();
    const Entry *entry = entryForIdentifier(bundleIdentifier);
    if (entry)
        return entry->icon;
    // The program's icon has its desktop file's name, in the theme where it is put.
    if (isOwnIdentifier(bundleIdentifier))
        return nonEmpty(QGuiApplication::desktopFileName());
    return std::nullopt;
}

bool XdgDesktopApplications::hasDesktopFile(const QString &desktopId) const
{
    loadOnce();
    return m_byId.contains(desktopId);
}

} // namespace lirwen
