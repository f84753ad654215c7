#include "support/PrivatePulseServer.h"

#include "support/FakeBackend.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <csignal>

namespace lirwen::test {

PrivatePulseServer::PrivatePulseServer()
    : PrivatePulseServer(Options {})
{
}

PrivatePulseServer::PrivatePulseServer(Options options)
    : m_options(options)
    , m_dir(QDir::temp().filePath(QStringLiteral("pelko-pulse-XXXXXX")))
{
    m_address = m_options.refuseStrangers ? QStringLiteral("tcp:127.0.0.1:%1").arg(closedLoopbackPort())
                                          : QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

PrivatePulseServer::~PrivatePulseServer()
{
    stop();
}

bool PrivatePulseServer::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

QProcessEnvironment PrivatePulseServer::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), m_address);
    return environment;
}

bool PrivatePulseServer::start()
{
    if (isRunning())
        return true;
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("home/.config")));
    environment.remove(QStringLiteral("PULSE_SERVER"));
    // Off the session bus: there each server claims one name, which the session's own holds.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("DISPLAY"));
    QStringList arguments { QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
        QStringLiteral("--log-target=stderr") };
    if (m_options.refuseStrangers)
        arguments << QStringLiteral("--load=module-native-protocol-tcp listen=127.0.0.1 port=%1 auth-anonymous=0")
                         .arg(m_address.section(QLatin1Char(':'), 2));
    else
        arguments << QStringLiteral("--load=module-native-protocol-unix socket=")
                + m_dir.filePath(QStringLiteral("native"));
    if (m_options.virtualMicrophone)
        arguments << QStringLiteral("--load=module-null-sink sink_name=virtmic_sink")
                  << QStringLiteral("--load=module-remap-source master=virtmic_sink.monitor source_name=virtmic")
                  << QStringLiteral("--load=module-null-sink sink_name=speakers");
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("pulse.log")));
    m_process.start(QStringLiteral("pulseaudio"), arguments);
    if (!m_process.waitForStarted(10000))
        return false;
    if (m_options.refuseStrangers) // its own clients would be refused too: started is enough
        return waitUntil([&] { return isRunning(); }, 500);
    const QProcessEnvironment client = clientEnvironment();
    const bool answers = waitUntil(
                             [&] {
                                 QProcess info;
                                 info.setProcessEnvironment(client);
                                 info.start(QStringLiteral("pactl"), { QStringLiteral("info") });
                                 return (info.waitForFinished(5000) && info.exitCode() == 0) || !isRunning();
                             },
                             10000)
        && isRunning();
    if (answers && m_options.virtualMicrophone) {
        for (const QStringList &command :
            { QStringList { QStringLiteral("set-default-sink"), QStringLiteral("speakers") },
                QStringList { QStringLiteral("set-default-source"), QStringLiteral("virtmic") } }) {
            QProcess pactl;
            pactl.setProcessEnvironment(client);
            pactl.start(QStringLiteral("pactl"), command);
            pactl.waitForFinished(5000);
        }
        // A silent feeder keeps the null sink warm; a cold one loses the first seconds.
        m_feeder.setProcessEnvironment(client);
        m_feeder.start(QStringLiteral("pacat"),
            { QStringLiteral("--playback"), QStringLiteral("-d"), QStringLiteral("virtmic_sink"),
                QStringLiteral("--latency-msec=20"), QStringLiteral("/dev/zero") });
        m_feeder.waitForStarted(5000);
        // One read warms the remap source: the first reader after a cold start loses audio.
        QProcess warm;
        warm.setProcessEnvironment(client);
        warm.start(QStringLiteral("timeout"),
            { QStringLiteral("3"), QStringLiteral("parecord"), QStringLiteral("-d"), QStringLiteral("virtmic"),
                QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"), QStringLiteral("/dev/null") });
        warm.waitForFinished(10000);
    }
    if (!answers) {
        QFile log(m_dir.filePath(QStringLiteral("pulse.log")));
        log.open(QIODevice::ReadOnly);
        qWarning("the private PulseAudio server did not answer: %s", log.readAll().right(2000).constData());
    }
    return answers;
}

void PrivatePulseServer::pause()
{
    if (!isRunning())
        return;
    const qint64 pid = m_process.processId();
    ::kill(pid_t(pid), SIGSTOP);
    // The signal lands a moment later: until then the server still answers a new client.
    waitUntil(
        [&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return true;
            const QByteArray fields = stat.readAll();
            const qsizetype afterName = fields.lastIndexOf(')');
            return afterName < 0 || fields.mid(afterName + 2, 1) == "T";
        },
        5000);
}

void PrivatePulseServer::resume()
{
    if (isRunning())
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

void PrivatePulseServer::stop()
{
    resume(); // a paused server would not see the request to end
    for (QProcess *process : { &m_feeder, &m_process }) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

} // namespace lirwen::test
