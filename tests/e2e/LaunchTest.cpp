#include "E2eFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

using namespace lirwen::test;

namespace {

class LaunchTest : public E2eFixture { };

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
    // No URL: the running instance is asked to show itself.
    EXPECT_EQ(pelko.runAgain({}), 0);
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

    // The icon: the program's small window inside the tray's panel.
    QString icon;
    ASSERT_TRUE(TestDesktop::waitFor([&] {
        const QByteArray ids = TestDesktop::run(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                QStringLiteral("pelko") });
        for (const QByteArray &id : ids.split('\n')) {
            const QString info = QString::fromUtf8(TestDesktop::run(
                QStringLiteral("xdotool"), { QStringLiteral("getwindowgeometry"), QString::fromUtf8(id.trimmed()) }));
            if (!id.trimmed().isEmpty() && !info.contains(QStringLiteral("1060x"))
                && info.contains(QStringLiteral("Geometry")))
                icon = QString::fromUtf8(id.trimmed());
        }
        return !icon.isEmpty();
    }));
    // Its menu's last entry is "Quit".
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), icon,
        QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("click"), QStringLiteral("3") }));
    TestDesktop::settle(1000);
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return") }));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return pelko.process().state() == QProcess::NotRunning; }, 20'000));
    EXPECT_EQ(pelko.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pelko.process().exitCode(), 0);
    EXPECT_TRUE(pelko.messages().contains(QStringLiteral("Quitting")));
}

TEST_F(LaunchTest, HidingTheTaskbarEntrySetsSkipTaskbar)
{
    GTEST_SKIP() << "the taskbar visibility manager is not wired into the composition root yet";
}

} // namespace
