#include "platform/atspi/AccessibilityBusWatcher.h"

#include "platform/x11/X11AccessibilityTrust.h"
#include "support/PrivateSessionBus.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

class AccessibilityBusWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()
            || !QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service")))
            GTEST_SKIP() << "needs dbus-daemon and the accessibility bus launcher";
        session = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(session->isRunning());
    }

    std::unique_ptr<PrivateSessionBus> session;
};

TEST_F(AccessibilityBusWatcherTest, FollowsABusThatStartsLaterAndTheApplicationsOnIt)
{
    AccessibilityBusWatcher watcher(session->address());
    QSignalSpy bus(&watcher, &AccessibilityBusWatcher::busChanged);
    QSignalSpy applications(&watcher, &AccessibilityBusWatcher::applicationsChanged);
    ASSERT_TRUE(waitUntil([&] { return watcher.isWatching(); }, 10000));
    EXPECT_FALSE(watcher.isFollowingApplications());

    const QString address = session->startAccessibilityBus();
    ASSERT_FALSE(address.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return bus.count() >= 1 && watcher.isFollowingApplications(); }, 10000));

    // An application joins the bus and leaves it again.
    int before = applications.count();
    const QString name = QStringLiteral("a test application");
    ASSERT_TRUE(QDBusConnection::connectToBus(address, name).isConnected());
    EXPECT_TRUE(waitUntil([&] { return applications.count() > before; }, 10000));
    before = applications.count();
    QDBusConnection::disconnectFromBus(name);
    EXPECT_TRUE(waitUntil([&] { return applications.count() > before; }, 10000));

    // The bus gone: said, and nothing followed on it any more.
    const int changes = bus.count();
    session->stopAccessibilityBus();
    EXPECT_TRUE(waitUntil([&] { return bus.count() > changes && !watcher.isFollowingApplications(); }, 10000));
}

TEST_F(AccessibilityBusWatcherTest, TheTrustCheckHearsOfTheBusWithoutBeingAsked)
{
    X11AccessibilityTrust trust({ QString(), session->address(), 500ms });
    int changes = 0;
    trust.setTrustChangedHandler([&] { ++changes; });
    ASSERT_TRUE(trust.busWatcher());
    ASSERT_TRUE(waitUntil([&] { return trust.busWatcher()->isWatching(); }, 10000));
    EXPECT_FALSE(trust.check().accessibilityBus);

    ASSERT_FALSE(session->startAccessibilityBus().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }, 10000));
    EXPECT_TRUE(trust.check().accessibilityBus);

    const int before = changes;
    session->stopAccessibilityBus();
    EXPECT_TRUE(waitUntil([&] { return changes > before; }, 10000));
    EXPECT_FALSE(trust.check().accessibilityBus);
}

TEST(AccessibilityBusWatcherHungTest, ABusThatNeverAnswersHoldsNothingUp)
{
    QTemporaryDir dir;
    auto silent = std::make_unique<QLocalServer>();
    const QString path = dir.filePath(QStringLiteral("silent-bus"));
    ASSERT_TRUE(silent->listen(path));
    QElapsedTimer timer;
    timer.start();
    {
        AccessibilityBusWatcher watcher(QStringLiteral("unix:path=") + path);
        QCoreApplication::processEvents();
        EXPECT_FALSE(watcher.isWatching());
    }
    EXPECT_LT(timer.elapsed(), 300);
    silent.reset(); // ends the connection attempt left behind
}

} // namespace
