#include "platform/x11/X11AccessibilityTrust.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;
using Checks = AccessibilityTrust::Checks;

namespace {

QString testDisplay()
{
    return qEnvironmentVariable("PELKO_TEST_DISPLAY");
}

QString sessionBus()
{
    return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
}

// A private X server of its own without the XTEST extension, ended with the test.
class ServerWithoutXTest {
public:
    ServerWithoutXTest()
    {
        for (int attempt = 0; attempt < 20 && m_display.isEmpty(); ++attempt) {
            const int number = 500 + int(QRandomGenerator::global()->bounded(400));
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
                || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            const QString display = QStringLiteral(":%1").arg(number);
            m_server.start(QStringLiteral("Xvfb"),
                { display, QStringLiteral("-extension"), QStringLiteral("XTEST"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("640x480x24") });
            if (!m_server.waitForStarted(10'000))
                return;
            X11AccessibilityTrust probe({ display, QString(), 2000ms });
            if (waitUntil([&] { return probe.check().xinput2 || m_server.state() != QProcess::Running; }, 20'000)
                && m_server.state() == QProcess::Running)
                m_display = display;
            else
                stop();
        }
    }
    ~ServerWithoutXTest() { stop(); }
    const QString &display() const { return m_display; }

private:
    void stop()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(10'000))
            m_server.kill();
        m_server.waitForFinished(10'000);
    }

    QProcess m_server;
    QString m_display;
};

qint64 elapsedMs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.elapsed();
}

} // namespace

TEST(X11AccessibilityTrustTest, TrustedWithTheTestDisplayAndTheAccessibilityBus)
{
    if (testDisplay().isEmpty() || sessionBus().isEmpty())
        GTEST_SKIP() << "needs the display and the D-Bus session of scripts/with-test-services.sh";
    X11AccessibilityTrust trust({ testDisplay(), sessionBus(), 500ms });
    // The bus is asked to start it when it is not running yet; the request does not wait.
    if (!trust.check().accessibilityBus) {
        EXPECT_LT(elapsedMs([&] { trust.requestTrust(); }), 3000);
    }
    ASSERT_TRUE(waitUntil([&] { return trust.check().accessibilityBus; }, 20'000));
    EXPECT_EQ(trust.check(), (Checks { true, true, true }));
    EXPECT_TRUE(trust.check().trusted());
}

// Each check starts as soon as the one before has returned, as a settings page that polls
// does: none may find the probe before it still running.
TEST(X11AccessibilityTrustTest, ChecksOneAfterAnotherEachSeeTheirOwnProbe)
{
    if (testDisplay().isEmpty() || sessionBus().isEmpty())
        GTEST_SKIP() << "needs the display and the D-Bus session of scripts/with-test-services.sh";
    X11AccessibilityTrust trust({ testDisplay(), sessionBus(), 5000ms });
    ASSERT_TRUE(waitUntil([&] { return trust.check().trusted(); }, 20'000));
    int untrusted = 0;
    for (int i = 0; i < 100; ++i)
        untrusted += trust.check().trusted() ? 0 : 1;
    EXPECT_EQ(untrusted, 0);
}

TEST(X11AccessibilityTrustTest, ADisplayWithoutXTestIsNotTrusted)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "needs Xvfb";
    ServerWithoutXTest server;
    ASSERT_FALSE(server.display().isEmpty()) << "the second X server did not start";
    X11AccessibilityTrust trust({ server.display(), sessionBus(), 500ms });
    const Checks checks = trust.check();
    EXPECT_FALSE(checks.xtest);
    EXPECT_TRUE(checks.xinput2);
    EXPECT_FALSE(checks.trusted());
}

TEST(X11AccessibilityTrustTest, NoDisplayAndNoBusAreNotGrantedAtOnce)
{
    QTemporaryDir dir;
    for (const X11AccessibilityTrust::Options &options :
        { X11AccessibilityTrust::Options { QString(), QString(), 500ms },
            X11AccessibilityTrust::Options { QStringLiteral(":1999"),
                QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")), 500ms } }) {
        X11AccessibilityTrust trust(options);
        Checks checks { true, true, true };
        EXPECT_LT(elapsedMs([&] { checks = trust.check(); }), 3000);
        EXPECT_EQ(checks, Checks {});
        EXPECT_LT(elapsedMs([&] { trust.requestTrust(); }), 3000);
    }
}

TEST(X11AccessibilityTrustTest, ABusThatNeverAnswersCountsAsNotGrantedWithinTheBound)
{
    QTemporaryDir dir;
    // Accepts connections and never says a word, as a hung bus daemon does.
    auto silent = std::make_unique<QLocalServer>();
    const QString path = dir.filePath(QStringLiteral("silent-bus"));
    ASSERT_TRUE(silent->listen(path));
    X11AccessibilityTrust trust({ QString(), QStringLiteral("unix:path=") + path, 500ms });

    Checks checks { true, true, true };
    const qint64 first = elapsedMs([&] { checks = trust.check(); });
    EXPECT_FALSE(checks.accessibilityBus);
    EXPECT_GE(first, 400);
    EXPECT_LT(first, 3000);
    // The first probe still hangs: the next check does not start another one.
    EXPECT_LT(elapsedMs([&] { checks = trust.check(); }), 300);
    EXPECT_FALSE(checks.accessibilityBus);
    // Going away, the silent bus ends the hung probe too.
    silent.reset();
}
