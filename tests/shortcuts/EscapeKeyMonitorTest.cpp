#include "shortcuts/EscapeKeyMonitor.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"
#include "support/FakeKeyEventSource.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

constexpr int escape = 9, superL = 133;

class EscapeKeyMonitorTest : public testing::Test {
protected:
    void SetUp() override { monitor.startTap(); }
    // Presses and releases Escape; the actions that ran and whether the press was swallowed.
    bool pressEscape()
    {
        const auto swallowed = source.press(escape);
        source.release(escape);
        QCoreApplication::processEvents();
        return swallowed.value_or(false);
    }
    std::function<void()> action(const char *name)
    {
        return [this, name] { ran << QString::fromLatin1(name); };
    }

    UserDefaults defaults;
    NotificationCenter notifications;
    ShortcutStore store { defaults, notifications };
    test::FakeKeyEventSource source;
    ShortcutEventMonitor monitor { source, store, notifications };
    QStringList ran;
};

} // namespace

TEST_F(EscapeKeyMonitorTest, TheNewestStartedMonitorTakesEscape)
{
    EscapeKeyMonitor a(monitor, action("A"));
    EscapeKeyMonitor b(monitor, action("B"));
    a.start();
    b.start();
    EXPECT_TRUE(pressEscape());
    EXPECT_EQ(ran, QStringList { "B" });
    b.stop();
    EXPECT_TRUE(pressEscape());
    EXPECT_EQ(ran, (QStringList { "B", "A" }));
    a.stop();
    EXPECT_FALSE(pressEscape());
    EXPECT_EQ(ran.size(), 2);
}

TEST_F(EscapeKeyMonitorTest, ARepeatedStartKeepsItsPlace)
{
    EscapeKeyMonitor a(monitor, action("A"));
    EscapeKeyMonitor b(monitor, action("B"));
    a.start();
    b.start();
    a.start();
    pressEscape();
    EXPECT_EQ(ran, QStringList { "B" });
}

TEST_F(EscapeKeyMonitorTest, StartAndStopAreIdempotent)
{
    EscapeKeyMonitor a(monitor, action("A"));
    a.stop();
    EXPECT_FALSE(a.isStarted());
    a.start();
    a.start();
    EXPECT_TRUE(a.isStarted());
    a.stop();
    a.stop();
    EXPECT_FALSE(monitor.hasEscapeInterceptors());
}

TEST_F(EscapeKeyMonitorTest, HeldEscapeRunsOnceAndCommandEscapeNever)
{
    EscapeKeyMonitor a(monitor, action("A"));
    a.start();
    // Held: the press repeats until the key goes up; the repeats and the release are swallowed too.
    EXPECT_EQ(source.press(escape), true);
    QCoreApplication::processEvents();
    for (int repeat = 0; repeat < 5; ++repeat) {
        EXPECT_EQ(source.press(escape), true) << repeat;
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(source.release(escape), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList { "A" });
    // The next press is a new one.
    EXPECT_TRUE(pressEscape());
    EXPECT_EQ(ran, (QStringList { "A", "A" }));
    ran.clear();
    source.press(superL);
    EXPECT_FALSE(pressEscape());
    EXPECT_EQ(ran, QStringList {});
}

TEST_F(EscapeKeyMonitorTest, AMonitorThatGoesAwayLeavesNoEntry)
{
    {
        EscapeKeyMonitor a(monitor, action("A"));
        a.start();
        EXPECT_TRUE(source.grabs().keys.count({ escape, 0, {} }));
    }
    EXPECT_FALSE(monitor.hasEscapeInterceptors());
    EXPECT_FALSE(source.grabs().keys.count({ escape, 0, {} }));
    EXPECT_FALSE(pressEscape());
}
