#include "platform/xdg/DesktopSettingsOpener.h"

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
    QList<QStringList> commands;
};

class DesktopCommandTest : public ::testing::TestWithParam<DesktopCase> { };

TEST_P(DesktopCommandTest, PicksTheDesktopsSettingsPrograms)
{
    EXPECT_EQ(DesktopSettingsOpener::commands(QString::fromUtf8(GetParam().currentDesktop), GetParam().page),
        GetParam().commands);
}

const QStringList gnomeSound { QStringLiteral("gnome-control-center"), QStringLiteral("sound") };
const QStringList gnomeAccess { QStringLiteral("gnome-control-center"), QStringLiteral("universal-access") };
const QStringList kdeSound { QStringLiteral("systemsettings"), QStringLiteral("kcm_pulseaudio") };
const QStringList kdeAccess { QStringLiteral("systemsettings"), QStringLiteral("kcm_access") };
const QStringList xfceAccess { QStringLiteral("xfce4-accessibility-settings") };
const QStringList pavucontrol { QStringLiteral("pavucontrol") };

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopCommandTest,
    ::testing::Values(DesktopCase { "gnomeSound", "GNOME", SettingsPage::Sound, { gnomeSound, pavucontrol } },
        DesktopCase { "ubuntuGnome", "ubuntu:GNOME", SettingsPage::Accessibility, { gnomeAccess } },
        DesktopCase { "kdeSound", "KDE", SettingsPage::Sound, { kdeSound, pavucontrol } },
        DesktopCase { "kdeAccess", "kde", SettingsPage::Accessibility, { kdeAccess } },
        DesktopCase { "xfceSound", "XFCE", SettingsPage::Sound, { pavucontrol } },
        DesktopCase { "xfceAccess", "XFCE", SettingsPage::Accessibility, { xfceAccess } },
        DesktopCase { "unsetSound", "", SettingsPage::Sound, { pavucontrol } },
        DesktopCase { "unsetAccess", "", SettingsPage::Accessibility, {} }),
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

    // Not on the path, or no known desktop: nothing can be started, and the caller is told.
    env.set(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
    EXPECT_FALSE(opener.canOpen(SettingsPage::Sound));
    EXPECT_FALSE(opener.open(SettingsPage::Sound));
    env.set(QStringLiteral("PATH"), bin.path());
    env.set(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("XFCE"));
    EXPECT_FALSE(opener.canOpen(SettingsPage::Sound));
    EXPECT_FALSE(opener.open(SettingsPage::Sound));

    // The sound server's volume control where the desktop has no sound page of its own found.
    const QString volume = bin.filePath(QStringLiteral("pavucontrol"));
    writeFile(volume, QStringLiteral("#!/bin/sh\nprintf 'volume' > '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(volume, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(opener.canOpen(SettingsPage::Sound));
    EXPECT_FALSE(opener.canOpen(SettingsPage::Accessibility));
    EXPECT_TRUE(opener.open(SettingsPage::Sound));
    EXPECT_TRUE(waitUntil([&] { return readFile(marker) == "volume"; }, 10'000));
}

} // namespace
