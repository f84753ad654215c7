#include "support/TestDesktop.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// libatspi leaves libdbus's pending call behind when a call times out (a hung application
// under test); the leak is theirs, not ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:_dbus_pending_call_new_unlocked\nleak:libatspi.so\n";
}

namespace lirwen::test {

QString TestDesktop::display()
{
    return qEnvironmentVariable("PELKO_TEST_DISPLAY");
}

QRect TestDesktop::windowGeometry(quint64 id)
{
    const QString out
        = QString::fromUtf8(run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(id) }));
    const auto field = [&out](const char *name) {
        const QRegularExpression re(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(out).captured(1).toInt();
    };
    return { field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height") };
}

QString TestDesktop::windowProperty(quint64 id, const char *property)
{
    return QString::fromUtf8(
        run(QStringLiteral("xprop"), { QStringLiteral("-id"), QString::number(id), QString::fromLatin1(property) }));
}

QString TestDesktop::focusedWindow()
{
    return QString::fromUtf8(run(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus") })).trimmed();
}

QString TestDesktop::unavailableReason(DesktopNeed need)
{
    if (display().isEmpty())
        return QStringLiteral("needs the test display (PELKO_TEST_DISPLAY): run under scripts/with-test-services.sh");
    if (need >= DesktopNeed::AccessibilityBus && qEnvironmentVariable("PELKO_TEST_ATSPI") != u"1")
        return QStringLiteral(
            "needs the accessibility bus (PELKO_TEST_ATSPI): run under scripts/with-test-services.sh");
    if (need >= DesktopNeed::X11Platform && QGuiApplication::platformName() != u"xcb")
        return QStringLiteral("needs Qt's X11 platform (QT_QPA_PLATFORM=xcb, as ctest runs it)");
    return {};
}

void TestDesktop::moveToADesktopOfItsOwn()
{
    const QString request = qEnvironmentVariable("PELKO_TEST_DESKTOP_REQUEST");
    if (request.isEmpty())
        return;
    QFile asked(request);
    if (!asked.open(QIODevice::WriteOnly))
        return; // the test runs where it is, taking turns on the shared desktop
    asked.close();
    // Nothing of this run may count: no result line, no teardown of a test not yet begun.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

QString TestDesktop::scriptPath(const QString &name)
{
    return QStringLiteral(PELKO_TEST_DESKTOP_DIR "/") + name;
}

QString TestDesktop::python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

QProcessEnvironment TestDesktop::environment(const QString &onDisplay)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), onDisplay);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Our own process's accessibility settings must not leak into the programs under test.
    env.remove(QStringLiteral("NO_AT_BRIDGE"));
    env.insert(QStringLiteral("GTK_A11Y"), QStringLiteral("atspi"));
    return env;
}

QByteArray TestDesktop::run(
    const QString &program, const QStringList &arguments, int timeoutMs, const QString &onDisplay)
{
    QProcess process;
    process.setProcessEnvironment(environment(onDisplay));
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

bool TestDesktop::xdotool(const QStringList &arguments, const QString &onDisplay)
{
    QProcess process;
    process.setProcessEnvironment(environment(onDisplay));
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(20000) && process.exitCode() == 0;
}

bool TestDesktop::xdotoolServingEvents(const QStringList &arguments, const QString &onDisplay)
{
    QProcess process;
    process.setProcessEnvironment(environment(onDisplay));
    process.start(QStringLiteral("xdotool"), arguments);
    const bool finished = waitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000);
    return finished && process.exitCode() == 0;
}

QJsonObject TestDesktop::atspiFocus()
{
    const QByteArray out = run(python(), { scriptPath(QStringLiteral("atspi_focus.py")) });
    return QJsonDocument::fromJson(out.trimmed()).object();
}

QJsonArray TestDesktop::atspiNames(const QString &application)
{
    const QByteArray out = run(python(), { scriptPath(QStringLiteral("atspi_names.py")), application });
    return QJsonDocument::fromJson(out.trimmed()).array();
}

QJsonArray TestDesktop::atspiFind(const QString &application, const QString &role, const QString &name)
{
    QProcess finder;
    finder.setProcessEnvironment(environment());
    finder.start(python(), { scriptPath(QStringLiteral("atspi_find.py")), application, role, name });
    waitUntil([&] { return finder.state() == QProcess::NotRunning; }, 30000);
    return QJsonDocument::fromJson(finder.readAllStandardOutput().trimmed()).array();
}

std::optional<quint32> TestDesktop::waitForWindow(const QString &title, int timeoutMs, const QString &onDisplay)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QByteArray out = run(QStringLiteral("xdotool"), { "search", "--name", title }, 5000, onDisplay).trimmed();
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

bool TestDesktop::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        settle(20);
    }
    return true;
}

QByteArray TestDesktop::xclipClipboard(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(
        QStringLiteral("xclip"), QStringList { QStringLiteral("-selection"), QStringLiteral("clipboard") } + arguments);
    process.waitForStarted(5000);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    // xclip -i forks a server and returns; -o returns what it read.
    QDeadlineTimer deadline(20000);
    while (!process.waitForFinished(50) && !deadline.hasExpired())
        QCoreApplication::processEvents();
    return process.readAllStandardOutput();
}

void TestDesktop::settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

DesktopLock::DesktopLock()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    const QByteArray path = (folder + QStringLiteral("/pelko-test-desktop.lock")).toLocal8Bit();
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_EX);
}

DesktopLock::~DesktopLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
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

ClipboardReader::ClipboardReader()
    : m_loop(QStringLiteral("sh"),
        { QStringLiteral("-c"),
            QStringLiteral("while :; do"
                           " timeout 2 xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1;"
                           " t=$(timeout 2 xclip -selection clipboard -o 2>/dev/null | tr '\\n' ' ');"
                           " echo \"read $t\"; sleep 0.02;"
                           " done") })
{
}

QStringList ClipboardReader::texts()
{
    QProcess &loop = m_loop.process();
    while (loop.canReadLine()) {
        const QString line = QString::fromUtf8(loop.readLine()).chopped(1);
        if (line.startsWith(u"read "))
            m_texts << line.mid(5);
    }
    return m_texts;
}

GtkFields::GtkFields(const QString &display, bool passwordOnly)
    : m_program(TestDesktop::python(),
        QStringList { TestDesktop::scriptPath(QStringLiteral("gtk_fields.py")) }
            + (passwordOnly ? QStringList { QStringLiteral("--password-only") } : QStringList {}),
        display)
{
    m_ready = m_program.started() && readLine(30000) == u"ready";
}

QString GtkFields::readLine(int timeoutMs)
{
    QProcess &process = m_program.process();
    QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || !process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return {};
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

QString GtkFields::command(const QString &line)
{
    QProcess &process = m_program.process();
    process.write(line.toUtf8() + '\n');
    process.waitForBytesWritten(5000);
    return readLine();
}

QJsonObject GtkFields::dump()
{
    return QJsonDocument::fromJson(command(QStringLiteral("dump")).toUtf8()).object();
}

} // namespace lirwen::test
