// The shortcut step on the real key source, on the test desktop: xdotool holds keys as a
// user would and the step's caps follow.
#include "onboarding/ShortcutSetupViewModel.h"
#include "shortcuts/ShortcutViews.h"
#include "support/FakeKeyboardLayout.h"
#include "support/FixedFeatureFlags.h"
#include "support/RealKeyStack.h"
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
    std::optional<DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, Display);
    RecordingSystemLog log;
    RealKeyStack keys;
    FakeKeyboardLayout layout;
    FixedFeatureFlags flags;
    ShortcutViews views { { keys.monitor, keys.store, keys.notifications, layout, flags } };

    ShortcutSetupViewModel model(keys.monitor, views);
    model.appeared();
    ASSERT_TRUE(keys.monitor.isTapRunning());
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
    EXPECT_FALSE(keys.monitor.isTapRunning());
    EXPECT_TRUE(log.contains(QStringLiteral("[ShortcutEventMonitor] Event tap stopped.")));
}

} // namespace
