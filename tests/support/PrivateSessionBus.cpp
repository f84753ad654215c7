#include "support/PrivateSessionBus.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <csignal>

namespace lirwen::test {

PrivateSessionBus::PrivateSessionBus()
{
    // Without a display: the accessibility bus it starts would otherwise announce itself on
    // the test display's root window, where every other test's toolkit would find it.
    // And in a runtime folder of its own: the accessibility bus puts its socket there, in the
    // session's folder it would take the session's place.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_daemon.setProcessEnvironment(environment);
    m_daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
    if (!m_daemon.waitForStarted(10000))
        return;
    if (waitUntil([&] { return m_daemon.canReadLine(); }, 10000))
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    stopAccessibilityBus();
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QProcessEnvironment PrivateSessionBus::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    return environment;
}

QString PrivateSessionBus::call(const QStringList &arguments) const
{
    QProcess send;
    send.start(QStringLiteral("dbus-send"),
        QStringList { QStringLiteral("--bus=") + m_address, QStringLiteral("--print-reply=literal"),
            QStringLiteral("--reply-timeout=10000") }
            + arguments);
    if (!send.waitForFinished(15000) || send.exitCode() != 0)
        return {};
    return QString::fromUtf8(send.readAllStandardOutput()).trimmed();
}

qint64 PrivateSessionBus::ownerPid(const QString &name) const
{
    const QString answer = call({ QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
        QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"), QStringLiteral("string:") + name });
    const QRegularExpressionMatch number = QRegularExpression(QStringLiteral("(\\d+)$")).match(answer);
    return number.hasMatch() ? number.captured(1).toLongLong() : 0;
}

QString PrivateSessionBus::startAccessibilityBus()
{
    const QString address = call({ QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus.GetAddress") });
    if (address.isEmpty())
        return {};
    call({ QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("string:org.a11y.Status"),
        QStringLiteral("string:IsEnabled"), QStringLiteral("variant:boolean:true") });
    return address;
}

void PrivateSessionBus::stopAccessibilityBus()
{
    if (!isRunning())
        return;
    const qint64 launcher = ownerPid(QStringLiteral("org.a11y.Bus"));
    if (launcher <= 0)
        return;
    // The launcher's own bus daemon is its child: both go.
    QProcess children;
    children.start(QStringLiteral("pgrep"), { QStringLiteral("-P"), QString::number(launcher) });
    children.waitForFinished(5000);
    for (const QByteArray &pid : children.readAllStandardOutput().split('\n'))
        if (!pid.trimmed().isEmpty())
            ::kill(pid.trimmed().toInt(), SIGTERM);
    ::kill(pid_t(launcher), SIGTERM);
    waitUntil([&] { return ownerPid(QStringLiteral("org.a11y.Bus")) == 0; }, 5000);
}

} // namespace lirwen::test
