#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace lirwen::test {

// What a desktop test needs of the test desktop, each need including the ones before it.
enum class DesktopNeed {
    Display, // the test display
    AccessibilityBus, // and its accessibility registry
    X11Platform, // and Qt's X11 platform in this process, for our own windows and clipboard
};

// The test desktop of scripts/with-test-services.sh: its display, whether the accessibility
// bus is up, and the programs tests start on it. Programs run with DISPLAY set to the test
// display and are ended with the test.
class TestDesktop {
public:
    // The test display, or empty when there is none.
    static QString display();
    // Why a desktop test with that need cannot run here, or empty when it can.
    static QString unavailableReason(DesktopNeed need);
    // Started by scripts/run-test.sh without a desktop of its own (PELKO_TEST_DESKTOP_REQUEST
    // names the request), the test asks for one and its process ends here, to run again on
    // test services of its own. Returns otherwise.
    static void moveToADesktopOfItsOwn();
    static QString scriptPath(const QString &name); // tests/support/desktop/<name>
    static QString python(); // the system interpreter, which has the GTK and AT-SPI bindings
    static QProcessEnvironment environment(const QString &onDisplay = display());

    // Runs a program to its end and returns its standard output.
    static QByteArray run(const QString &program, const QStringList &arguments, int timeoutMs = 20000,
        const QString &onDisplay = display());
    // A window's outer geometry as the X server reports it (xwininfo), one of its properties as
    // xprop prints it, and the window with the input focus (xdotool getwindowfocus).
    static QRect windowGeometry(quint64 id);
    static QString windowProperty(quint64 id, const char *property);
    static QString focusedWindow();
    // xdotool with its arguments on the test display.
    static bool xdotool(const QStringList &arguments, const QString &onDisplay = display());
    // The same while this process's event loop runs: a key we grab waits for our own answer.
    static bool xdotoolServingEvents(const QStringList &arguments, const QString &onDisplay = display());
    // The focused text element as the independent reader (atspi_focus.py) sees it.
    static QJsonObject atspiFocus();
    // The named elements ({"role", "name"}) of the application of that name (atspi_names.py).
    static QJsonArray atspiNames(const QString &application);
    // The elements of the applications whose name contains `application` (without case), with
    // that role and name (each `*`: any), each {"role", "name", "description", "text",
    // "states", "extents"} (atspi_find.py). The event loop runs while it reads, so this
    // process can be the one read.
    static QJsonArray atspiFind(const QString &application, const QString &role, const QString &name);
    // Waits until a window whose title contains `title` exists; its id.
    static std::optional<quint32> waitForWindow(
        const QString &title, int timeoutMs = 30000, const QString &onDisplay = display());
    // Spins the event loop for about `ms` milliseconds.
    static void settle(int ms);
    // Spins the event loop until the condition holds; false when it did not in time.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000);
    // xclip on the clipboard selection of the test display, as another clipboard client: with
    // "-i" it takes the clipboard with `input`, with "-o" it prints what the clipboard holds.
    // The event loop runs meanwhile, so a clipboard owned by this process can answer.
    static QByteArray xclipClipboard(const QStringList &arguments, const QByteArray &input = {});
};

// Desktop tests on one set of test services take turns: one keyboard focus, one desktop. Held
// for the holder's life (an flock on a file of the services' runtime folder). Under ctest
// each desktop test has services of its own (scripts/run-test.sh), so nobody waits.
class DesktopLock {
public:
    DesktopLock();
    ~DesktopLock();
    DesktopLock(const DesktopLock &) = delete;
    DesktopLock &operator=(const DesktopLock &) = delete;

private:
    int m_fd = -1;
};

// The prologue of every desktop test, in its body or its fixture's SetUp(): moves the test to
// a desktop of its own when ctest's launcher offers one, skips the test when the test desktop
// lacks the need (a DesktopNeed), else takes the desktop into `holder`, a
// std::optional<DesktopLock>, for the holder's life.
#define PELKO_TAKE_TEST_DESKTOP(holder, need)                                                                          \
    do {                                                                                                               \
        ::lirwen::test::TestDesktop::moveToADesktopOfItsOwn();                                                         \
        if (const QString reason = ::lirwen::test::TestDesktop::unavailableReason(::lirwen::test::DesktopNeed::need);  \
            !reason.isEmpty())                                                                                         \
            GTEST_SKIP() << reason.toStdString();                                                                      \
        (holder).emplace();                                                                                            \
    } while (false)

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

// A clipboard manager's stand-in on the test display: xclip reads the clipboard's TARGETS and
// then its text, round after round, until this goes (a read gives up after two seconds).
class ClipboardReader {
public:
    ClipboardReader();
    bool started() const { return m_loop.started(); }
    // The text of every round so far, line breaks as spaces.
    QStringList texts();

private:
    DesktopProgram m_loop;
    QStringList m_texts;
};

// The GTK 3 fixture window "Pelko test fields", driven a command at a time. `passwordOnly`
// makes the window "Pelko password field", whose only field is the password entry.
class GtkFields {
public:
    explicit GtkFields(const QString &display = TestDesktop::display(), bool passwordOnly = false);
    bool ready() const { return m_ready; }
    qint64 pid() const { return m_program.pid(); }
    // Sends one command ("focus first", "set text ...") and returns its answer line.
    QString command(const QString &line);
    QJsonObject dump();

private:
    QString readLine(int timeoutMs = 20000);
    DesktopProgram m_program;
    bool m_ready = false;
};

} // namespace lirwen::test
