#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace lirwen::test {

// The test desktop of scripts/with-test-services.sh: its display and the programs tests
// start on it. Programs run with DISPLAY set to the test
// display and are ended with the test.
class TestDesktop {
public:
    // The test display, or empty when there is none.
    static QString display();
    static QProcessEnvironment environment(const QString &displayName = display());

    // Runs a program to its end and returns its standard output.
    static QByteArray run(const QString &program, const QStringList &arguments, int timeoutMs = 20000,
        const QString &displayName = display());
    // xdotool with its arguments on the test display.
    static bool xdotool(const QStringList &arguments, const QString &displayName = display());
    // Waits until a window whose title contains `title` exists; its id.
    static std::optional<quint32> waitForWindow(
        const QString &title, int timeoutMs = 30000, const QString &displayName = display());
    // Spins the event loop for about `ms` milliseconds.
    static void settle(int ms);
};

// A program started on the test desktop, ended (terminate, then kill) when this goes.
class DesktopProgram {
public:
    DesktopProgram(const QString &program, const QStringList &arguments,
        const QString &display = TestDesktop::display(), const QProcessEnvironment &extra = {});
    ~DesktopProgram();
    QProcess &process() { return *m_process; }
    qint64 pid() const { return m_process->processId(); }
    bool started() const { return m_started; }

private:
    std::unique_ptr<QProcess> m_process;
    bool m_started = false;
};

} // namespace lirwen::test
