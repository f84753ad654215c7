#include "E2eFixture.h"
#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/UserDefaults.h"
#include "support/FakeAppDisplayNames.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <csignal>

using namespace lirwen::test;

namespace {

class LaunchTest : public E2eFixture {
protected:
    // The tray icon: the program's small window inside the tray's panel; empty when none came.
    static QString trayIcon()
    {
        QString icon;
        TestDesktop::waitFor([&] {
            const QByteArray ids = TestDesktop::run(QStringLiteral("xdotool"),
                { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                    QStringLiteral("pelko") });
            for (const QByteArray &id : ids.split('\n')) {
                const QString info = QString::fromUtf8(TestDesktop::run(QStringLiteral("xdotool"),
                    { QStringLiteral("getwindowgeometry"), QString::fromUtf8(id.trimmed()) }));
                if (!id.trimmed().isEmpty() && !info.contains(QStringLiteral("1060x"))
                    && info.contains(QStringLiteral("Geometry")))
                    icon = QString::fromUtf8(id.trimmed());
            }
            return !icon.isEmpty();
        });
        return icon;
    }

    // Opens the tray's menu and presses the keys in it.
    static bool chooseInTrayMenu(const QString &icon, const QStringList &keys)
    {
        if (!TestDesktop::xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), icon, QStringLiteral("10"),
                QStringLiteral("10"), QStringLiteral("click"), QStringLiteral("3") }))
            return false;
        TestDesktop::settle(1000);
        return TestDesktop::xdotool(QStringList { QStringLiteral("key") } + keys);
    }
};

TEST_F(LaunchTest, OpensOneMainWindowChecksTheVersionPolicyAndQuitsOnSigterm)
{
    PelkoLauncher pelko(options());
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Application finished launching")));
    const QList<QJsonObject> records = pelko.records();
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(
        records.first().value(QStringLiteral("message")).toString(), QStringLiteral("Application finished launching"));
    EXPECT_EQ(records.first().value(QStringLiteral("source")).toString(),
        QStringLiteral("[AppDelegate] [applicationDidFinishLaunching(_:)]"));
    // The test display offers no hardware drawing: the views are drawn in software, and the log
    // says why.
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Views are drawn in software")));
    for (const QJsonObject &record : pelko.records()) {
        if (record.value(QStringLiteral("message")).toString() == QStringLiteral("Views are drawn in software")) {
            EXPECT_EQ(record.value(QStringLiteral("metadata"))[QStringLiteral("reason")].toString(),
                QStringLiteral("the X server offers none of DRI3, DRI2 and NV-GLX"));
        }
    }

    QList<QSize> windows;
    ASSERT_TRUE(TestDesktop::waitFor([&] { return !(windows = visibleMainWindows()).isEmpty(); }));
    ASSERT_EQ(windows.size(), 1);
    EXPECT_GE(windows.first().width(), 1060);
    EXPECT_GE(windows.first().height(), 750);

    ASSERT_TRUE(TestDesktop::waitFor([&] { return backend.requestCount(QStringLiteral("/app/version-policy")) >= 1; }));
    TestDesktop::settle(1000);
    const QList<RecordedRequest> policy = backend.requests(QStringLiteral("/app/version-policy"));
    ASSERT_EQ(policy.size(), 1);
    EXPECT_EQ(policy.first().method, QByteArray("GET"));

    EXPECT_EQ(pelko.stop(), 0);
    EXPECT_TRUE(pelko.messages().contains(QStringLiteral("Quitting")));
}

// A user who set the program up sees the dashboard: its sidebar, as the accessibility bus
// reads it from the running program.
TEST_F(LaunchTest, ASignedInUserWithTheOnboardingDoneSeesTheDashboardsSidebar)
{
    PelkoLauncher::Options accessible = options();
    accessible.environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    PelkoLauncher pelko(accessible);
    ASSERT_FALSE(signIn(pelko).isNull());
    completeOnboarding(pelko);
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Application finished launching")));

    const QStringList wanted { QStringLiteral("Home"), QStringLiteral("History"), QStringLiteral("Dictionary"),
        QStringLiteral("Send feedback"), QStringLiteral("Settings") };
    QStringList names;
    const bool found = TestDesktop::waitFor([&] {
        names.clear();
        for (const QJsonValue &element : TestDesktop::atspiNames(QStringLiteral("pelko")))
            names << element.toObject().value(QStringLiteral("name")).toString();
        return std::all_of(wanted.begin(), wanted.end(), [&](const QString &name) { return names.contains(name); });
    });
    EXPECT_TRUE(found) << names.join(QStringLiteral(", ")).toStdString();
    // Not the sign-in or the onboarding.
    EXPECT_FALSE(names.contains(QStringLiteral("Onboarding")));
    EXPECT_EQ(pelko.stop(), 0);
}

TEST_F(LaunchTest, UnderATestHostOpensNoWindow)
{
    PelkoLauncher::Options withTestHost = options();
    withTestHost.environment.insert(QStringLiteral("XCTestConfigurationFilePath"), QString());
    PelkoLauncher pelko(withTestHost);
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Hosted unit tests: skipping normal app launch")));
    TestDesktop::settle(2000);
    EXPECT_TRUE(visibleMainWindows().isEmpty());
    const QStringList messages = pelko.messages();
    EXPECT_EQ(messages.first(), QStringLiteral("Hosted unit tests: skipping normal app launch"));
    EXPECT_FALSE(messages.contains(QStringLiteral("Application finished launching")));
    EXPECT_EQ(backend.requestCount(QStringLiteral("/app/version-policy")), 0);
    EXPECT_EQ(pelko.stop(), 0);
}

TEST_F(LaunchTest, ASecondInvocationHandsItsURLToTheRunningInstance)
{
    PelkoLauncher pelko(options());
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Application finished launching")));

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(pelko.runAgain({ QStringLiteral("pelko://auth/callback?code=ABCDEFGHIJKLMNOP") }), 0);
    // Two seconds on an idle machine; more room on a loaded one.
    EXPECT_LT(elapsed.elapsed(), 10'000);
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Received authorization code")));
    QStringList order;
    for (const QJsonObject &record : pelko.records()) {
        const QString message = record.value(QStringLiteral("message")).toString();
        if (message.startsWith(QStringLiteral("Received ")))
            order << message;
        if (message == QStringLiteral("Received authorization code")) {
            EXPECT_EQ(
                record.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("code_prefix")).toString(),
                QStringLiteral("<redacted>"));
        }
    }
    EXPECT_EQ(order,
        QStringList({ QStringLiteral("Received URL callback"), QStringLiteral("Received OAuth callback"),
            QStringLiteral("Received authorization code") }));
    QFile log(pelko.logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains("ABCDEFGHIJ"));

    // A callback without a code, and one with an error, give their messages.
    EXPECT_EQ(pelko.runAgain({ QStringLiteral("pelko://auth/callback?state=x") }), 0);
    EXPECT_TRUE(pelko.waitForLog(QStringLiteral("Missing code parameter in OAuth callback")));
    EXPECT_EQ(pelko.runAgain({ QStringLiteral("pelko://auth/callback?error=access_denied") }), 0);
    EXPECT_TRUE(
        TestDesktop::waitFor([&] { return pelko.messages().count(QStringLiteral("Received OAuth callback")) == 3; }));
    // No URL: the running instance shows its window again.
    ASSERT_TRUE(TestDesktop::waitFor([] { return !visibleMainWindows().isEmpty(); }));
    // Closed as its title bar's close button closes it; the program runs on.
    TestDesktop::run(QStringLiteral("wmctrl"), { QStringLiteral("-F"), QStringLiteral("-c"), QStringLiteral("Pelko") });
    ASSERT_TRUE(TestDesktop::waitFor([] { return visibleMainWindows().isEmpty(); }));
    EXPECT_EQ(pelko.runAgain({}), 0);
    EXPECT_TRUE(TestDesktop::waitFor([] { return visibleMainWindows().size() == 1; }));
    EXPECT_EQ(pelko.stop(), 0);
}

TEST_F(LaunchTest, TheDesktopEntryIsValidAndXdgOpenReachesTheInstance)
{
    const QString desktopFile = QStringLiteral(PELKO_DESKTOP_FILE);
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), { desktopFile });
    ASSERT_TRUE(validate.waitForFinished(20'000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    PelkoLauncher pelko(options());
    // The entry installed in the profile as scripts/run.sh installs it.
    const QDir applications(pelko.profile() + QStringLiteral("/.local/share/applications"));
    ASSERT_TRUE(QDir().mkpath(applications.path()));
    ASSERT_TRUE(QFile::copy(desktopFile, applications.filePath(QStringLiteral("pelko.desktop"))));
    QProcess mime;
    mime.setProcessEnvironment(pelko.environment());
    mime.start(QStringLiteral("xdg-mime"),
        { QStringLiteral("default"), QStringLiteral("pelko.desktop"), QStringLiteral("x-scheme-handler/pelko") });
    ASSERT_TRUE(mime.waitForFinished(20'000));
    ASSERT_EQ(mime.exitCode(), 0);

    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Application finished launching")));
    QProcess open;
    open.setProcessEnvironment(pelko.environment());
    open.start(QStringLiteral("xdg-open"), { QStringLiteral("pelko://auth/callback?code=XDGOPENCODE") });
    ASSERT_TRUE(open.waitForFinished(20'000));
    EXPECT_TRUE(pelko.waitForLog(QStringLiteral("Received authorization code")));
    EXPECT_EQ(pelko.stop(), 0);
}

TEST_F(LaunchTest, TheTrayIconShowsAndItsQuitEndsTheProgram)
{
    if (!qEnvironmentVariableIsSet("PELKO_TEST_TRAY"))
        GTEST_SKIP() << "needs the tray host (trayer) of scripts/with-test-services.sh";
    PelkoLauncher pelko(options());
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Application finished launching")));
    EXPECT_FALSE(pelko.messages().join(QLatin1Char('\n')).contains(QStringLiteral("No system tray host")));

    const QString icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty());
    // Its menu's last entry is "Quit".
    ASSERT_TRUE(chooseInTrayMenu(icon, { QStringLiteral("Up"), QStringLiteral("Return") }));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return pelko.process().state() == QProcess::NotRunning; }, 20'000));
    EXPECT_EQ(pelko.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pelko.process().exitCode(), 0);
    EXPECT_TRUE(pelko.messages().contains(QStringLiteral("Quitting")));
}

TEST_F(LaunchTest, TheTrayCopiesTheLastDictationUnchanged)
{
    if (!qEnvironmentVariableIsSet("PELKO_TEST_TRAY"))
        GTEST_SKIP() << "needs the tray host (trayer) of scripts/with-test-services.sh";
    PelkoLauncher pelko(options());
    const QUuid user = signIn(pelko);
    ASSERT_FALSE(user.isNull());
    {
        // The account's history as an earlier run left it.
        ManualClock clock;
        lirwen::DictationHistoryDatabaseStorage storage(
            pelko.profile() + QStringLiteral("/.local/share/Pelko/History"));
        lirwen::UserDefaults defaults;
        const lirwen::test::FakeAppDisplayNames names {};
        lirwen::DictationHistory history({ defaults, nullptr, storage, clock, names });
        runTask(history.setUser(user, false));
        lirwen::DictationItem item;
        item.id = QUuid::createUuid();
        item.originalText = QStringLiteral("hello");
        item.enhancedText = QStringLiteral("  hello\n");
        item.timestamp = clock.now();
        runTask(history.addItem(item));
    }
    TestDesktop::xclipClipboard({ QStringLiteral("-i") }, "before");
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Session restored")));
    const QString icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty());
    // The history switches to the account just after the restore; then the first entry copies.
    EXPECT_TRUE(TestDesktop::waitFor([&] {
        if (!chooseInTrayMenu(icon, { QStringLiteral("Down"), QStringLiteral("Return") }))
            return false;
        TestDesktop::settle(500);
        return TestDesktop::xclipClipboard({ QStringLiteral("-o") }) == "  hello\n";
    }));
    EXPECT_EQ(pelko.stop(), 0);
}

TEST_F(LaunchTest, UnreadableSettingsAreKeptAsideAndTheProgramStarts)
{
    PelkoLauncher pelko(options());
    const QDir config(QFileInfo(pelko.settingsPath()).path());
    ASSERT_TRUE(QDir().mkpath(config.path()));
    QFile broken(pelko.settingsPath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{ not json");
    broken.close();
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Application finished launching")));
    const QStringList aside = config.entryList({ QStringLiteral("settings.json.unreadable-*") }, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(config.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{ not json"));
    // Said before the log file opened, and in it all the same.
    EXPECT_TRUE(pelko.messages().contains(
        QStringLiteral("Settings file could not be read; moved it aside and started with empty settings")));
    EXPECT_EQ(pelko.stop(), 0);
}

// SIGINT from a terminal, SIGHUP when it closes: both quit in order as SIGTERM does.
TEST_F(LaunchTest, SigintAndSighupQuitInOrderToo)
{
    for (const int signal : { SIGINT, SIGHUP }) {
        PelkoLauncher pelko(options());
        ASSERT_TRUE(pelko.start());
        ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Application finished launching")));
        ::kill(pid_t(pelko.pid()), signal);
        ASSERT_TRUE(TestDesktop::waitFor([&] { return pelko.process().state() == QProcess::NotRunning; }));
        EXPECT_EQ(pelko.process().exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(pelko.process().exitCode(), 0) << signal;
        EXPECT_TRUE(pelko.messages().contains(QStringLiteral("Quitting"))) << signal;
    }
}

// A signal while the program reads its stores and makes its objects (its single-instance lock
// is taken first) ends it as cleanly as a later one: exit status 0, and the log file says so.
TEST_F(LaunchTest, AQuitSignalAtTheStartEndsTheProgramCleanly)
{
    PelkoLauncher pelko(options());
    ASSERT_TRUE(pelko.start());
    const QDir runtime(pelko.environment().value(QStringLiteral("XDG_RUNTIME_DIR")));
    const auto locked = [&] {
        for (const QString &name : runtime.entryList({ QStringLiteral("*.socket.lock") }, QDir::Files | QDir::Hidden))
            if (readFile(runtime.filePath(name)).split('\n').first() == QByteArray::number(pelko.pid()))
                return true;
        return false;
    };
    ASSERT_TRUE(TestDesktop::waitFor(locked, 10'000));
    ::kill(pid_t(pelko.pid()), SIGTERM);
    ASSERT_TRUE(TestDesktop::waitFor([&] { return pelko.process().state() == QProcess::NotRunning; }));
    EXPECT_EQ(pelko.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pelko.process().exitCode(), 0);
    const QStringList messages = pelko.messages();
    EXPECT_TRUE(
        messages.contains(QStringLiteral("Quitting before launch")) || messages.contains(QStringLiteral("Quitting")))
        << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("Application finished launching")));
}

// A start whose links the running instance could never take ends with an error; the running
// one keeps its name and still gets the next callback.
TEST_F(LaunchTest, ARefusedSecondStartEndsWithAnErrorAndTheFirstKeepsItsName)
{
    PelkoLauncher pelko(options());
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Application finished launching")));
    const QString tooLong = QStringLiteral("pelko://auth/callback?code=") + QString(20 * 1024, QLatin1Char('a'));
    EXPECT_EQ(pelko.runAgain({ tooLong }), 1);
    EXPECT_EQ(pelko.runAgain(QStringList(17, QStringLiteral("pelko://auth/callback?state=x"))), 1);
    EXPECT_EQ(pelko.runAgain({ QStringLiteral("pelko://auth/callback?state=y") }), 0);
    EXPECT_TRUE(pelko.waitForLog(QStringLiteral("Missing code parameter in OAuth callback")));
    EXPECT_EQ(pelko.messages().count(QStringLiteral("Application finished launching")), 1);
    EXPECT_EQ(pelko.stop(), 0);
}

TEST_F(LaunchTest, WithoutAnAccessibilityBusTheLogSaysWhyTheShortcutsStayOff)
{
    PelkoLauncher::Options noBus = options();
    // No session bus at all: no accessibility bus, and no keyring either.
    noBus.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    noBus.environment.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    PelkoLauncher pelko(noBus);
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Desktop access incomplete, global shortcuts stay off")));
    for (const QJsonObject &record : pelko.records()) {
        if (record.value("message").toString().startsWith(QStringLiteral("Desktop access incomplete"))) {
            EXPECT_EQ(record.value("metadata").toObject().value("accessibility_bus").toString(), QStringLiteral("no"));
        }
    }
    // The window opens all the same.
    EXPECT_TRUE(TestDesktop::waitFor([] { return !visibleMainWindows().isEmpty(); }));
    EXPECT_EQ(pelko.stop(), 0);
}

TEST_F(LaunchTest, TheProgramEndsWhenItsXServerGoes)
{
    // A display of this test alone, taken away under the running program.
    const QString display = QStringLiteral(":%1").arg(500 + QRandomGenerator::global()->bounded(400));
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"),
        { display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset") });
    ASSERT_TRUE(xvfb.waitForStarted(10'000));
    ASSERT_TRUE(TestDesktop::waitFor([&] {
        QProcess probe;
        probe.start(QStringLiteral("xdpyinfo"), { QStringLiteral("-display"), display });
        return probe.waitForFinished(5000) && probe.exitCode() == 0;
    }));
    PelkoLauncher::Options own = options();
    own.environment.insert(QStringLiteral("DISPLAY"), display);
    PelkoLauncher pelko(own);
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Application finished launching")));
    xvfb.terminate();
    ASSERT_TRUE(xvfb.waitForFinished(10'000));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return pelko.process().state() == QProcess::NotRunning; }, 20'000));
}

TEST_F(LaunchTest, HidingTheTaskbarEntrySetsSkipTaskbar)
{
    PelkoLauncher pelko(options());
    {
        lirwen::JsonFileUserDefaults settings(pelko.settingsPath());
        settings.set(QStringLiteral("settings.showInDock"), false);
        ASSERT_TRUE(settings.sync());
    }
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Application finished launching")));
    const QString window = waitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    QString state;
    EXPECT_TRUE(TestDesktop::waitFor([&] {
        state = QString::fromUtf8(TestDesktop::run(
            QStringLiteral("xprop"), { QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE") }));
        return state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))
            && state.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"));
    })) << state.toStdString();
    EXPECT_EQ(pelko.stop(), 0);
}

} // namespace
