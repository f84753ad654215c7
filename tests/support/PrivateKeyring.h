#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace lirwen::test {

// An unlocked Secret Service keyring of the test's own on a given session bus (a
// PrivateSessionBus), ended with the test. It can be paused, so that the bus holds every call
// to it until it resumes: a keyring that answers late, as on a loaded machine.
class PrivateKeyring {
public:
    PrivateKeyring() = default;
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring &) = delete;
    PrivateKeyring &operator=(const PrivateKeyring &) = delete;

    // Starts it with the bus in `environment` and waits until it owns its name on that bus.
    bool start(QProcessEnvironment environment);
    bool isRunning() const { return m_daemon.state() == QProcess::Running; }

    // SIGSTOP and SIGCONT to the keyring daemon alone.
    bool pause();
    bool resume();

private:
    QTemporaryDir m_runtime;
    QProcess m_daemon;
    bool m_paused = false;
};

} // namespace lirwen::test
