#include "platform/AppFolders.h"

#include "platform/Env.h"
#include "support/TestCase.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

struct FolderCase {
    const char *name;
    QHash<QString, QString> env;
    QString support, logs, caches, config;
};

} // namespace

class AppFoldersTest : public ::testing::TestWithParam<FolderCase> { };

TEST_P(AppFoldersTest, FollowsTheXdgRules)
{
    const auto &c = GetParam();
    const MapEnv env(c.env);
    const AppFolders folders(env);
    EXPECT_EQ(folders.applicationSupport(), c.support);
    EXPECT_EQ(folders.logs(), c.logs);
    EXPECT_EQ(folders.caches(), c.caches);
    EXPECT_EQ(folders.config(), c.config);
    // The desktop's autostart folder sits beside our own config folder.
    EXPECT_EQ(folders.autostart(), c.config.chopped(int(qstrlen("Pelko"))) + QStringLiteral("autostart"));
}

INSTANTIATE_TEST_SUITE_P(Env, AppFoldersTest,
    ::testing::Values(FolderCase { "allSet",
                          { { "HOME", "/home/u" }, { "XDG_DATA_HOME", "/d" }, { "XDG_STATE_HOME", "/s" },
                              { "XDG_CACHE_HOME", "/c" }, { "XDG_CONFIG_HOME", "/g" } },
                          "/d/Pelko", "/s/Lirwen", "/c/Pelko", "/g/Pelko" },
        FolderCase { "defaults", { { "HOME", "/home/u" } }, "/home/u/.local/share/Pelko", "/home/u/.local/state/Lirwen",
            "/home/u/.cache/Pelko", "/home/u/.config/Pelko" },
        FolderCase { "emptyAndRelativeIgnored",
            { { "HOME", "/home/u" }, { "XDG_DATA_HOME", "" }, { "XDG_STATE_HOME", "relative/state" },
                { "XDG_CACHE_HOME", "./c" }, { "XDG_CONFIG_HOME", "" } },
            "/home/u/.local/share/Pelko", "/home/u/.local/state/Lirwen", "/home/u/.cache/Pelko",
            "/home/u/.config/Pelko" },
        FolderCase { "trailingSlashesCleaned",
            { { "HOME", "/home/u/" }, { "XDG_DATA_HOME", "/d//" }, { "XDG_STATE_HOME", "/s/" } }, "/d/Pelko",
            "/s/Lirwen", "/home/u/.cache/Pelko", "/home/u/.config/Pelko" }),
    test::CaseName());

TEST(AppFoldersHomeTest, WithoutHomeTheSystemsHomeIsUsed)
{
    const MapEnv env;
    EXPECT_EQ(AppFolders(env).home(), QDir::homePath());
}

TEST(AppFoldersHomeTest, CurrentReadsTheProcessEnvironment)
{
    // The test main points the XDG folders at a temporary folder.
    EXPECT_EQ(AppFolders::current().logs(), qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Lirwen"));
    EXPECT_EQ(
        AppFolders::current().applicationSupport(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Pelko"));
}
