#include "support/PelkoLauncher.h"

#include "support/TestDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <csignal>

namespace lirwen::test {

PelkoLauncher::PelkoLauncher(Options options)
    : m_options(std::move(options))
{
    if (m_options.profile.isEmpty()) {
        m_ownProfile = std::make_unique<QTemporaryDir>();
        m_profile = m_ownProfile->path();
    } else {
        m_profile = m_options.profile;
    }
    // Records of earlier launches in this profile stay out of records().
    m_logStart = QFileInfo(logPath()).size();
}

PelkoLauncher::~PelkoLauncher()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QProcessEnvironment PelkoLauncher::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QDir home(m_profile);
    env.insert(QStringLiteral("HOME"), m_profile);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral(".local/state")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), TestDesktop::display());
    // The test variables of this process are not the child's business.
    env.remove(QStringLiteral("XCTestConfigurationFilePath"));
    if (m_options.apiBaseURL.isValid())
        env.insert(QStringLiteral("API_BASE_URL"), m_options.apiBaseURL.toString());
    if (m_options.authURL.isValid())
        env.insert(QStringLiteral("PELKO_AUTH_URL"), m_options.authURL.toString());
    if (!m_options.authPublishableKey.isEmpty())
        env.insert(QStringLiteral("PELKO_AUTH_PUBLISHABLE_KEY"), m_options.authPublishableKey);
    for (auto it = m_options.environment.cbegin(); it != m_options.environment.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

QString PelkoLauncher::logPath() const
{
    return QDir(m_profile).filePath(QStringLiteral(".local/state/Lirwen/pelko.log"));
}

QString PelkoLauncher::settingsPath() const
{
    return QDir(m_profile).filePath(QStringLiteral(".config/Pelko/settings.json"));
}

bool PelkoLauncher::start()
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment());
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->start(m_options.program, m_options.arguments);
    return m_process->waitForStarted(10000);
}

qint64 PelkoLauncher::pid() const
{
    return m_process ? m_process->processId() : 0;
}

QList<QJsonObject> PelkoLauncher::records() const
{
    QFile file(logPath());
    QList<QJsonObject> out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    file.seek(qMin(m_logStart, file.size()));
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            out << document.object();
    }
    return out;
}

QStringList PelkoLauncher::messages() const
{
    QStringList out;
    for (const QJsonObject &record : records())
        out << record.value(QStringLiteral("message")).toString();
    return out;
}

bool PelkoLauncher::waitForLog(const QString &fragment, int timeoutMs) const
{
    return TestDesktop::waitFor(
        [&] {
            for (const QString &message : messages())
                if (message.contains(fragment))
                    return true;
            return false;
        },
        timeoutMs);
}

std::optional<int> PelkoLauncher::runAgain(const QStringList &arguments, int timeoutMs) const
{
    QProcess again;
    again.setProcessEnvironment(environment());
    again.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    again.setStandardOutputFile(QProcess::nullDevice());
    again.start(m_options.program, arguments);
    if (!again.waitForStarted(10000))
        return std::nullopt;
    if (!TestDesktop::waitFor([&] { return again.state() == QProcess::NotRunning; }, timeoutMs)) {
        again.kill();
        again.waitForFinished(5000);
        return std::nullopt;
    }
    if (again.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return again.exitCode();
}

std::optional<int> PelkoLauncher::stop(int timeoutMs)
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return m_process && m_process->exitStatus() == QProcess::NormalExit ? std::optional(m_process->exitCode())
                                                                            : std::nullopt;
    ::kill(pid_t(m_process->processId()), SIGTERM);
    if (!TestDesktop::waitFor([&] { return m_process->state() == QProcess::NotRunning; }, timeoutMs)) {
        m_process->kill();
        m_process->waitForFinished(5000);
        return std::nullopt;
    }
    if (m_process->exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process->exitCode();
}

} // namespace lirwen::test
