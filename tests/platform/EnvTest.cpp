#include "platform/Env.h"

#include <gtest/gtest.h>

using namespace lirwen;

TEST(EnvTest, EmptyValueIsSetButNotNonEmpty)
{
    MapEnv env({ { QStringLiteral("API_BASE_URL"), QString() } });
    EXPECT_TRUE(env.contains(QStringLiteral("API_BASE_URL")));
    EXPECT_EQ(env.value(QStringLiteral("API_BASE_URL")), QString());
    EXPECT_FALSE(env.nonEmptyValue(QStringLiteral("API_BASE_URL")));
    env.set(QStringLiteral("API_BASE_URL"), QStringLiteral(" x "));
    EXPECT_EQ(env.nonEmptyValue(QStringLiteral("API_BASE_URL")), QStringLiteral(" x "));
    env.unset(QStringLiteral("API_BASE_URL"));
    EXPECT_FALSE(env.contains(QStringLiteral("API_BASE_URL")));
}

TEST(EnvTest, ProcessEnvReadsTheRealEnvironment)
{
    qputenv("PELKO_ENV_TEST", "value");
    qputenv("PELKO_ENV_EMPTY", "");
    const Env &env = ProcessEnv::shared();
    EXPECT_EQ(env.value(QStringLiteral("PELKO_ENV_TEST")), QStringLiteral("value"));
    EXPECT_TRUE(env.contains(QStringLiteral("PELKO_ENV_EMPTY")));
    EXPECT_FALSE(env.nonEmptyValue(QStringLiteral("PELKO_ENV_EMPTY")));
    EXPECT_FALSE(env.value(QStringLiteral("PELKO_ENV_NEVER_SET")));
    qunsetenv("PELKO_ENV_TEST");
    qunsetenv("PELKO_ENV_EMPTY");
}
