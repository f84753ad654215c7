#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <optional>

namespace lirwen::test {

// The program `pelko` run as a child on the test display, for end-to-end tests: a fresh
// profile (HOME and the XDG folders) or a given one, Qt's X11 platform, the backend and the
// hosted-auth service the test serves on loopback. It reads the child's file log and ends the
// child with SIGTERM.
class PelkoLauncher {
public:
    struct Options {
        QString program; // the pelko executable
        QString profile; // empty: a fresh one, removed with the launcher
        QUrl apiBaseURL; // "API_BASE_URL"
        QUrl authURL; // "PELKO_AUTH_URL"
        QString authPublishableKey; // "PELKO_AUTH_PUBLISHABLE_KEY"
        QStringList arguments;
        QHash<QString, QString> environment; // more variables, or overrides
    };

    explicit PelkoLauncher(Options options);
    // A child still running is killed.
    ~PelkoLauncher();
    PelkoLauncher(const PelkoLauncher &) = delete;
    PelkoLauncher &operator=(const PelkoLauncher &) = delete;

    // The child's environment: ours (the test session's D-Bus, keyring and PulseAudio), the
    // profile's folders, DISPLAY = PELKO_TEST_DISPLAY and the service addresses.
    QProcessEnvironment environment() const;
    QString profile() const { return m_profile; }
    QString logPath() const; // <XDG_STATE_HOME>/Lirwen/pelko.log
    QString settingsPath() const; // <XDG_CONFIG_HOME>/Pelko/settings.json

    bool start();
    QProcess &process() { return *m_process; }
    qint64 pid() const;

    // The file log's records written since this launcher was made (earlier launches' stay
    // out), each a JSON object.
    QList<QJsonObject> records() const;
    QStringList messages() const;
    // Waits until a record's message contains `fragment` (the event loop runs meanwhile).
    bool waitForLog(const QString &fragment, int timeoutMs = 30000) const;

    // Another run of the program in the same profile and environment (a second invocation),
    // to its end; its exit status, or none when it did not end in time.
    std::optional<int> runAgain(const QStringList &arguments, int timeoutMs = 10000) const;

    // SIGTERM and a wait; the exit status, or none when it did not end in time (then killed).
    std::optional<int> stop(int timeoutMs = 15000);

private:
    Options m_options;
    std::unique_ptr<QTemporaryDir> m_ownProfile;
    QString m_profile;
    qint64 m_logStart = 0;
    std::unique_ptr<QProcess> m_process;
};

} // namespace lirwen::test
