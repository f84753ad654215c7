#include "support/PrivateKeyring.h"

#include "support/TestEnvironment.h"

#include <csignal>

namespace lirwen::test {

PrivateKeyring::~PrivateKeyring()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    resume(); // a stopped process does not see the terminate
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

bool PrivateKeyring::start(QProcessEnvironment environment)
{
    // It hands its environment to the bus's activations: without a display, so an
    // accessibility bus started later never announces itself on the shared test display.
    environment.remove(QStringLiteral("DISPLAY"));
    // Its control socket in a runtime folder of its own: in the session's, it would take the
    // place of the session's keyring.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_daemon.setProcessEnvironment(environment);
    m_daemon.start(QStringLiteral("gnome-keyring-daemon"),
        { QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets") });
    if (!m_daemon.waitForStarted(10000))
        return false;
    m_daemon.write("pelko-test");
    m_daemon.closeWriteChannel();
    return waitUntil(
        [&] {
            QProcess ask;
            ask.setProcessEnvironment(environment);
            ask.start(QStringLiteral("dbus-send"),
                { QStringLiteral("--session"), QStringLiteral("--print-reply"),
                    QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                    QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                    QStringLiteral("string:org.freedesktop.secrets") });
            return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("true");
        },
        10000);
}

bool PrivateKeyring::pause()
{
    if (!isRunning() || ::kill(pid_t(m_daemon.processId()), SIGSTOP) != 0)
        return false;
    m_paused = true;
    return true;
}

bool PrivateKeyring::resume()
{
    if (!m_paused)
        return true;
    m_paused = false;
    return isRunning() && ::kill(pid_t(m_daemon.processId()), SIGCONT) == 0;
}

} // namespace lirwen::test
