#include "platform/DesktopSettingsOpener.h"

#include "platform/Env.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

struct DesktopCase {
    const char *name;
    const char *currentDesktop;
    SettingsPage page;
    std::optional<QStringList> command;
};

class DesktopCommandTest : public ::testing::TestWithParam<DesktopCase> { };

TEST_P(DesktopCommandTest, PicksTheDesktopsSettingsProgram)
{
    EXPECT_EQ(DesktopSettingsOpener::command(QString::fromUtf8(GetParam().currentDesktop), GetParam().page),
        GetParam().command);
}

const QStringList gnomeSound { QStringLiteral("gnome-control-center"), QStringLiteral("sound") };
const QStringList gnomeAccess { QStringLiteral("gnome-control-center"), QStringLiteral("universal-access") };
const QStringList kdeSound { QStringLiteral("systemsettings"), QStringLiteral("kcm_pulseaudio") };
const QStringList kdeAccess { QStringLiteral("systemsettings"), QStringLiteral("kcm_access") };

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopCommandTest,
    ::testing::Values(DesktopCase { "gnomeSound", "GNOME", SettingsPage::Sound, gnomeSound },
        DesktopCase { "ubuntuGnome", "ubuntu:GNOME", SettingsPage::Accessibility, gnomeAccess },
        DesktopCase { "kdeSound", "KDE", SettingsPage::Sound, kdeSound },
        DesktopCase { "kdeAccess", "kde", SettingsPage::Accessibility, kdeAccess },
        DesktopCase { "xfce", "XFCE", SettingsPage::Sound, std::nullopt },
        DesktopCase { "unset", "", SettingsPage::Accessibility, std::nullopt }),
    test::CaseName());

TEST(DesktopSettingsOpenerTest, StartsTheProgramFoundOnThePathDetached)
{
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("arguments"));
    const QString program = bin.filePath(QStringLiteral("gnome-control-center"));
    writeFile(program, QStringLiteral("#!/bin/sh\nprintf '%s' \"$*\" > '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    MapEnv env;
    env.set(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    env.set(QStringLiteral("PATH"), QStringLiteral("/nonexistent:") + bin.path());
    DesktopSettingsOpener opener(env);
    EXPECT_TRUE(opener.canOpen(SettingsPage::Accessibility));
    EXPECT_TRUE(opener.open(SettingsPage::Accessibility));
    EXPECT_TRUE(waitUntil([&] { return readFile(marker) == "universal-access"; }, 10'000));

    // Not on the path, or no known desktop: nothing is started, and the caller is told.
    env.set(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
    EXPECT_FALSE(opener.canOpen(SettingsPage::Sound));
    EXPECT_FALSE(opener.open(SettingsPage::Sound));
    env.set(QStringLiteral("PATH"), bin.path());
    env.set(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("XFCE"));
    EXPECT_FALSE(opener.canOpen(SettingsPage::Sound));
    EXPECT_FALSE(opener.open(SettingsPage::Sound));
}

} // namespace
