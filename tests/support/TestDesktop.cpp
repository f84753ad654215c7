#include "support/TestDesktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace lirwen::test {

QString TestDesktop::display()
{
    return qEnvironmentVariable("PELKO_TEST_DISPLAY");
}

QProcessEnvironment TestDesktop::environment(const QString &display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Our own process's accessibility settings must not leak into the programs under test.
    env.remove(QStringLiteral("NO_AT_BRIDGE"));
    env.insert(QStringLiteral("GTK_A11Y"), QStringLiteral("atspi"));
    return env;
}

QByteArray TestDesktop::run(const QString &program, const QStringList &arguments, int timeoutMs, const QString &display)
{
    QProcess process;
    process.setProcessEnvironment(environment(display));
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
    }
    return process.readAllStandardOutput();
}

bool TestDesktop::xdotool(const QStringList &arguments, const QString &display)
{
    QProcess process;
    process.setProcessEnvironment(environment(display));
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(20000) && process.exitCode() == 0;
}

std::optional<quint32> TestDesktop::waitForWindow(const QString &title, int timeoutMs, const QString &display)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QByteArray out = run(QStringLiteral("xdotool"), { "search", "--name", title }, 5000, display).trimmed();
        if (!out.isEmpty()) {
            bool ok = false;
            const quint32 id = out.split('\n').first().toUInt(&ok);
            if (ok)
                return id;
        }
        settle(200);
    }
    return std::nullopt;
}

void TestDesktop::settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

DesktopProgram::DesktopProgram(
    const QString &program, const QStringList &arguments, const QString &display, const QProcessEnvironment &extra)
    : m_process(std::make_unique<QProcess>())
{
    QProcessEnvironment env = TestDesktop::environment(display);
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(program, arguments);
    m_started = m_process->waitForStarted(10000);
}

DesktopProgram::~DesktopProgram()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

} // namespace lirwen::test
