// The taskbar entry of a real window of our own under openbox on the test display, read back
// with xprop as any pager or taskbar would see it.
#include "app/ShowInDockManager.h"
#include "platform/UserDefaults.h"
#include "platform/x11/X11ActivationPolicy.h"
#include "support/TestDesktop.h"

#include <QWindow>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class ShowInDockDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PELKO_TAKE_TEST_DESKTOP(lock, X11Platform);
        window.setTitle(QStringLiteral("Pelko dock test"));
        window.resize(320, 200);
    }

    QString wmState() const
    {
        return QString::fromUtf8(TestDesktop::run(QStringLiteral("xprop"),
            { QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_STATE") }));
    }
    bool skipsTaskbar() const { return wmState().contains(u"_NET_WM_STATE_SKIP_TASKBAR"); }
    bool skipsPager() const { return wmState().contains(u"_NET_WM_STATE_SKIP_PAGER"); }
    bool managed() const
    {
        // openbox sets _NET_FRAME_EXTENTS once it has framed the window.
        return TestDesktop::run(QStringLiteral("xprop"),
            { QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_FRAME_EXTENTS") })
            .contains("=");
    }

    std::optional<DesktopLock> lock;
    UserDefaults defaults;
    QWindow window;
};

} // namespace

TEST_F(ShowInDockDesktopTest, AStoredFalseSkipsTheTaskbarFromTheFirstMapping)
{
    defaults.set(ShowInDockManager::key, false);
    X11ActivationPolicy policy(&window);
    ShowInDockManager dock(defaults, policy);
    dock.applyActivationPolicy();
    EXPECT_EQ(policy.activationPolicy(), ActivationPolicy::Policy::Accessory);

    window.show();
    ASSERT_TRUE(TestDesktop::waitFor([&] { return managed(); }));
    EXPECT_TRUE(skipsTaskbar()) << wmState().toStdString();
    EXPECT_TRUE(skipsPager());

    // Withdrawn and shown again: the window manager forgot the state, the policy writes it again.
    window.hide();
    TestDesktop::settle(300);
    window.show();
    ASSERT_TRUE(TestDesktop::waitFor([&] { return managed(); }));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return skipsTaskbar(); }, 5000)) << wmState().toStdString();
}

TEST_F(ShowInDockDesktopTest, TurningTheEntryOffAndOnWhileMappedAsksTheWindowManager)
{
    X11ActivationPolicy policy(&window);
    ShowInDockManager dock(defaults, policy);
    dock.applyActivationPolicy(); // already regular: nothing to do
    window.show();
    ASSERT_TRUE(TestDesktop::waitFor([&] { return managed(); }));
    EXPECT_FALSE(skipsTaskbar()) << wmState().toStdString();

    dock.setShowInDock(false);
    dock.applyActivationPolicy();
    EXPECT_TRUE(TestDesktop::waitFor([&] { return skipsTaskbar() && skipsPager(); }, 10000)) << wmState().toStdString();
    EXPECT_EQ(defaults.boolValue(ShowInDockManager::key), false);

    dock.setShowInDock(true);
    dock.applyActivationPolicy();
    EXPECT_TRUE(TestDesktop::waitFor([&] { return !skipsTaskbar() && !skipsPager(); }, 10000))
        << wmState().toStdString();
}

TEST_F(ShowInDockDesktopTest, AWindowGivenAfterThePolicyWasSetTakesItOver)
{
    window.show();
    ASSERT_TRUE(TestDesktop::waitFor([&] { return managed(); }));
    defaults.set(ShowInDockManager::key, false);
    X11ActivationPolicy policy;
    ShowInDockManager dock(defaults, policy);
    dock.applyActivationPolicy();
    EXPECT_FALSE(skipsTaskbar());
    policy.setMainWindow(&window);
    EXPECT_TRUE(TestDesktop::waitFor([&] { return skipsTaskbar() && skipsPager(); }, 10000)) << wmState().toStdString();
}
