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
    FakeSoftwareUpdateChecking updater;
    AppCommands commands(
        center, [&] { order << QStringLiteral("show"); }, updater);
    commands.openSettings();
    EXPECT_EQ(order, QStringList({ QStringLiteral("show"), QStringLiteral("openSettings") }));
}

TEST(AppCommandsTest, CheckForUpdatesUsesTheOneUpdater)
{
    NotificationCenter center;
    FakeSoftwareUpdateChecking updater;
    AppCommands commands(
        center, [] {}, updater);
    commands.checkForUpdates();
    commands.checkForUpdates();
    EXPECT_EQ(updater.checkCount, 2);
}

} // namespace
