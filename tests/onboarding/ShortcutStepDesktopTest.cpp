// The shortcut step on the real key source, on the test desktop: xdotool holds keys as a
// user would and the step's caps follow.
#include "onboarding/ShortcutSetupViewModel.h"
#include "platform/NotificationCenter.h"
#include "platform/PostedKeyLedger.h"
#include "platform/UserDefaults.h"
#include "platform/x11/X11KeyEventSource.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"
#include "shortcuts/ShortcutViews.h"
#include "support/FakeKeyboardLayout.h"
#include "support/FixedFeatureFlags.h"
#include "support/RecordingSystemLog.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

bool capLit(const ShortcutSetupViewModel &model)
{
    const QVariantList caps = model.shortcutView()->caps();
    return !caps.isEmpty() && caps.first().toMap().value(QStringLiteral("active")).toBool();
}

TEST(ShortcutStepDesktop, RightAltLightsTheCapLeftAltNothingAndTheTapGoesOnLeaving)
{
    if (TestDesktop::display().isEmpty())
        GTEST_SKIP() << "needs the test display (PELKO_TEST_DISPLAY): run under scripts/with-test-services.sh";
    DesktopLock lock;
    RecordingSystemLog log;
    UserDefaults defaults;
    NotificationCenter notifications;
    ShortcutStore store { defaults, notifications };
    PostedKeyLedger ledger { SystemClock::shared() };
    X11KeyEventSource source { &ledger, TestDesktop::display().toUtf8() };
    ShortcutEventMonitor monitor { source, store, notifications };
    FakeKeyboardLayout layout;
    FixedFeatureFlags flags;
    ShortcutViews views { { monitor, store, notifications, layout, flags } };

    ShortcutSetupViewModel model(monitor, views);
    model.appeared();
    ASSERT_TRUE(monitor.isTapRunning());
    EXPECT_TRUE(log.contains(QStringLiteral("[ShortcutEventMonitor] Event tap started.")));
    TestDesktop::settle(300);

    ASSERT_TRUE(TestDesktop::xdotoolServingEvents({ "keydown", "64" }));
    EXPECT_TRUE(waitUntil([&] { return model.pressedModifiers().contains(ModifierKey::LeftOption); }, 10000));
    EXPECT_FALSE(capLit(model));
    ASSERT_TRUE(TestDesktop::xdotoolServingEvents({ "keyup", "64" }));

    ASSERT_TRUE(TestDesktop::xdotoolServingEvents({ "keydown", "108" }));
    EXPECT_TRUE(waitUntil([&] { return capLit(model); }, 10000));
    ASSERT_TRUE(TestDesktop::xdotoolServingEvents({ "keyup", "108" }));
    EXPECT_TRUE(waitUntil([&] { return !capLit(model); }, 10000));

    model.disappeared();
    EXPECT_FALSE(monitor.isTapRunning());
    EXPECT_TRUE(log.contains(QStringLiteral("[ShortcutEventMonitor] Event tap stopped.")));
}

} // namespace
