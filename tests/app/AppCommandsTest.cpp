#include "app/AppCommands.h"

#include "platform/NotificationCenter.h"
#include "support/FakeSoftwareUpdateChecking.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

TEST(AppCommandsTest, SettingsShowsTheWindowThenPostsOpenSettings)
{
    NotificationCenter center;
    QStringList order;
    QObject::connect(&center, &NotificationCenter::posted, [&](const QString &name) { order << name; });
    AppCommands commands(center, [&] { order << QStringLiteral("show"); });
    commands.openSettings();
    EXPECT_EQ(order, QStringList({ QStringLiteral("show"), QStringLiteral("openSettings") }));
}

TEST(AppCommandsTest, CheckForUpdatesUsesTheOneUpdater)
{
    NotificationCenter center;
    AppCommands commands(center, {});
    commands.checkForUpdates(); // no updater yet: nothing
    FakeSoftwareUpdateChecking updater;
    commands.setUpdater(&updater);
    commands.checkForUpdates();
    commands.checkForUpdates();
    EXPECT_EQ(updater.checkCount, 2);
}

} // namespace
