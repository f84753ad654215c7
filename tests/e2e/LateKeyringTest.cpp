// The program's keyring answers late, past the Keychain's own limit, as on a loaded machine:
// the keyring is the test's own, on the program's own session bus, and held still while the
// program starts. The window is read over that bus's accessibility bus.
#include "E2eFixture.h"
#include "support/PrivateKeyring.h"
#include "support/PrivateSessionBus.h"

#include <QJsonArray>

using namespace lirwen::test;

namespace {

class LateKeyringTest : public E2eFixture {
protected:
    void TearDown() override
    {
        keyring.resume();
        if (pelko) {
            const std::optional<int> status = pelko->stop();
            EXPECT_EQ(status.value_or(-1), 0) << (status ? "exit status" : "did not end in time");
        }
        E2eFixture::TearDown(); // signs out while the keyring still runs
        qunsetenv("AT_SPI_BUS_ADDRESS");
    }

    // Whether an element of the program with that role and name is on screen now.
    static bool showsNow(const QString &role, const QString &name)
    {
        for (const QJsonValue &element : TestDesktop::atspiFind(QStringLiteral("Pelko"), role, name))
            if (element.toObject().value(QStringLiteral("states")).toArray().contains(QStringLiteral("showing")))
                return true;
        return false;
    }

    PrivateSessionBus bus;
    // Ends after the fixture's sign-out, and before the bus.
    PrivateKeyring keyring;
    std::unique_ptr<PelkoLauncher> pelko;
};

} // namespace

TEST_F(LateKeyringTest, TheRestoredUserSeesLoadingThenTheDashboardAndNeverTheSignIn)
{
    if (!QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
        GTEST_SKIP() << "needs the accessibility bus launcher";
    ASSERT_TRUE(bus.isRunning());
    const QString accessibility = bus.startAccessibilityBus();
    ASSERT_FALSE(accessibility.isEmpty());
    PelkoLauncher::Options launch = options();
    launch.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    launch.environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    pelko = std::make_unique<PelkoLauncher>(launch);
    ASSERT_TRUE(keyring.start(pelko->environment()));
    ASSERT_FALSE(signIn(*pelko).isNull());
    completeOnboarding(*pelko);

    ASSERT_TRUE(keyring.pause());
    ASSERT_TRUE(pelko->start());
    // The readers of this test look there. Set only now: the program finds it on its session
    // bus, and Qt 6.4 shows nothing on a bus given by the variable.
    qputenv("AT_SPI_BUS_ADDRESS", accessibility.toUtf8());
    EXPECT_TRUE(TestDesktop::waitFor([] { return showsNow(QStringLiteral("*"), QStringLiteral("Loading...")); }))
        << "the loading screen while the stored session is read";
    // Held past the Keychain's limit on one read at least.
    ASSERT_TRUE(pelko->waitForLog(QStringLiteral("Keychain operation timed out"), 40'000))
        << pelko->messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(keyring.resume());

    // Until the dashboard is there, the sign-in screen must not come.
    bool sawSignIn = false;
    const bool dashboard = TestDesktop::waitFor(
        [&] {
            sawSignIn = sawSignIn || showsNow(QStringLiteral("push button"), QStringLiteral("Continue with Google"));
            return sawSignIn || showsNow(QStringLiteral("push button"), QStringLiteral("Settings"));
        },
        40'000);
    EXPECT_FALSE(sawSignIn) << pelko->messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dashboard && !sawSignIn);
    EXPECT_TRUE(pelko->waitForLog(QStringLiteral("User authenticated and onboarding complete, enabling shortcuts")))
        << pelko->messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(showsNow(QStringLiteral("push button"), QStringLiteral("Continue with Google")));
}
