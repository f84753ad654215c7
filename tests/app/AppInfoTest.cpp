#include "app/AppInfo.h"
#include "platform/Env.h"

#include <gtest/gtest.h>

using namespace lirwen;

TEST(AppInfoTest, EmptyEnvironmentOverrideFallsBackToBundle)
{
    MapEnv env({{QStringLiteral("API_BASE_URL"), QString()}});
    AppInfo info({{QStringLiteral("APIBaseURL"), QStringLiteral("https://api.example.com")}}, env);
    EXPECT_EQ(info.apiBaseURLString(), QStringLiteral("https://api.example.com"));
    env.set(QStringLiteral("API_BASE_URL"), QStringLiteral("http://localhost:8080"));
    EXPECT_EQ(info.apiBaseURLString(), QStringLiteral("http://localhost:8080"));
    EXPECT_TRUE(info.usesLocalAPIHost());
}

TEST(AppInfoTest, MainBundleIsCompiledIn)
{
    const AppInfo info = AppInfo::main();
    EXPECT_TRUE(info.stringValue(AppInfo::Key::Version).has_value());
    EXPECT_EQ(info.urlScheme(), QStringLiteral("pelko"));
}
