#include "app/AppInfo.h"

#include "platform/Env.h"
#include "support/RawValueRoundTrip.h"
#include "support/TestCase.h"

#include <gtest/gtest.h>

using namespace lirwen;
using Key = AppInfo::Key;

namespace {

const MapEnv emptyEnv;

QVariantMap urlTypes(const QVariantList &entries)
{
    return { { QStringLiteral("CFBundleURLTypes"), entries } };
}

} // namespace

TEST(AppInfoTest, KeysAreTheBundleKeysInOrder)
{
    const QStringList expected { "CFBundleShortVersionString", "CFBundleVersion", "APIBaseURL", "OAuthRedirectURL",
        "TermsOfServiceURL", "PrivacyPolicyURL", "SUScheduledCheckInterval", "SUEnableAutomaticChecks",
        "SUAutomaticallyUpdate", "SUFeedURL", "SUPublicEDKey" };
    QStringList actual;
    for (Key key : AppInfo::allKeys())
        actual << rawValue(key);
    EXPECT_EQ(actual, expected);
    EXPECT_FALSE(fromRawValue<AppInfo::Key>(QStringLiteral("CFBundleIdentifier")));
}

INSTANTIATE_TYPED_TEST_SUITE_P(App, RawValueRoundTrip, AppInfo::Key);

struct BaseUrlCase {
    const char *name;
    std::optional<QString> env; // API_BASE_URL
    std::optional<QVariant> bundle; // APIBaseURL
    std::optional<QString> expected;
    bool local;
};

class AppInfoBaseUrlTest : public ::testing::TestWithParam<BaseUrlCase> { };

TEST_P(AppInfoBaseUrlTest, EnvironmentOverridesBundleUnlessEmpty)
{
    const auto &c = GetParam();
    MapEnv env;
    if (c.env)
        env.set(QStringLiteral("API_BASE_URL"), *c.env);
    QVariantMap bundle;
    if (c.bundle)
        bundle.insert(QStringLiteral("APIBaseURL"), *c.bundle);
    const AppInfo info(bundle, env);
    EXPECT_EQ(info.apiBaseURLString(), c.expected);
    EXPECT_EQ(info.usesLocalAPIHost(), c.local);
}

INSTANTIATE_TEST_SUITE_P(Sources, AppInfoBaseUrlTest,
    ::testing::Values(BaseUrlCase { "neither", {}, {}, {}, false },
        BaseUrlCase { "bundleOnly", {}, QVariant("https://api.example.com"), "https://api.example.com", false },
        BaseUrlCase { "emptyEnvUsesBundle", "", QVariant("https://api.example.com"), "https://api.example.com", false },
        BaseUrlCase {
            "envWins", "http://localhost:8080", QVariant("https://api.example.com"), "http://localhost:8080", true },
        BaseUrlCase { "envUnchanged", "  not a url  ", {}, "  not a url  ", false },
        BaseUrlCase { "emptyBundle", {}, QVariant(""), {}, false },
        BaseUrlCase { "emptyBoth", "", QVariant(""), {}, false },
        BaseUrlCase { "bundleNotText", {}, QVariant(42), {}, false },
        BaseUrlCase { "localBundle", {}, QVariant("http://127.0.0.1:3000/api"), "http://127.0.0.1:3000/api", true }),
    test::CaseName());

TEST(AppInfoLocalHostTest, HostOfAUrlMustBeExactlyLocal)
{
    const struct {
        const char *text;
        bool local;
    } cases[] = {
        { "http://localhost", true },
        { "http://LocalHost:8080/v1/path?q=1", true },
        { "https://LOCALHOST/", true },
        { "http://127.0.0.1:3000", true },
        { "ws://127.0.0.1/socket", true },
        { "http://localhost.example.com", false },
        { "http://mylocalhost.dev", false },
        { "http://127.0.0.2", false },
        { "http://127.1.2.3:80", false },
        { "http://[::1]:8080", false },
        { "https://api.pelko.app", false },
        { "https://example.com/?next=http://localhost", false },
        { "", false },
        // No URL with a host: the text itself is searched.
        { "LOCALHOST", true },
        { "localhost:8080", true },
        { "127.0.0.1:8080", true },
        { "my-Localhost-box", true },
        { "127.0.0.10", true },
        { "example.com:8080", false },
        { "not a url", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppInfo::isLocalAPIHost(QString::fromUtf8(c.text)), c.local) << c.text;
}

TEST(AppInfoTest, UrlSchemeIsTheFirstSchemeOfTheFirstEntryThatHasOne)
{
    const struct {
        const char *name;
        QVariantMap bundle;
        std::optional<QString> expected;
    } cases[] = {
        { "absent", {}, {} },
        { "notAList", { { "CFBundleURLTypes", QStringLiteral("pelko") } }, {} },
        { "listOfNonDictionaries", urlTypes({ QStringLiteral("pelko") }), {} },
        { "oneNonDictionaryAmongDictionaries",
            urlTypes({ QVariantMap { { "CFBundleURLSchemes", QVariantList { "a" } } }, 5 }), {} },
        { "emptyList", urlTypes({}), {} },
        { "firstEmptySecondTwo",
            urlTypes({ QVariantMap { { "CFBundleURLSchemes", QVariantList {} } },
                QVariantMap { { "CFBundleURLSchemes", QVariantList { "second", "third" } } } }),
            "second" },
        { "emptyDictionarySkipped",
            urlTypes({ QVariantMap {}, QVariantMap { { "CFBundleURLSchemes", QVariantList { "b" } } } }), "b" },
        { "withoutSchemesSkipped",
            urlTypes({ QVariantMap { { "CFBundleURLName", "x" } },
                QVariantMap { { "CFBundleURLSchemes", QVariantList { "c" } } } }),
            "c" },
        { "schemesNotTexts",
            urlTypes({ QVariantMap { { "CFBundleURLSchemes", QVariantList { 1 } } },
                QVariantMap { { "CFBundleURLSchemes", QVariantList { "d" } } } }),
            "d" },
        { "schemesNotAList", urlTypes({ QVariantMap { { "CFBundleURLSchemes", "e" } } }), {} },
        { "stringList", urlTypes({ QVariantMap { { "CFBundleURLSchemes", QStringList { "f", "g" } } } }), "f" },
        { "noneAnywhere", urlTypes({ QVariantMap { { "CFBundleURLSchemes", QVariantList {} } } }), {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppInfo(c.bundle, emptyEnv).urlScheme(), c.expected) << c.name;
}

TEST(AppInfoTest, TypedValuesConvertOnlyWhatFits)
{
    const QVariantMap bundle {
        { "CFBundleShortVersionString", 142 },
        { "CFBundleVersion", QStringLiteral("57") },
        { "SUScheduledCheckInterval", qint64(86400) },
        { "SUEnableAutomaticChecks", true },
        { "SUAutomaticallyUpdate", 0 },
        { "SUFeedURL", QStringLiteral("https://updates.example.com/feed.xml") },
        { "TermsOfServiceURL", QStringLiteral("not a url with spaces and %%") },
        { "PrivacyPolicyURL", QString() },
        { "SUPublicEDKey", 1.5 },
    };
    const AppInfo info(bundle, emptyEnv);
    // A number is not turned into text.
    EXPECT_FALSE(info.stringValue(Key::Version));
    EXPECT_EQ(info.anyValue(Key::Version), QVariant(142));
    EXPECT_EQ(info.stringValue(Key::Build), QStringLiteral("57"));
    EXPECT_FALSE(info.intValue(Key::Build)); // nor text into a number
    EXPECT_EQ(info.intValue(Key::UpdateCheckInterval), 86400);
    EXPECT_EQ(info.boolValue(Key::UpdateAutomaticChecks), true);
    EXPECT_EQ(info.boolValue(Key::UpdateAutomaticInstall), false);
    EXPECT_FALSE(info.intValue(Key::UpdatePublicKey)); // 1.5 is no integer
    EXPECT_FALSE(info.boolValue(Key::UpdateFeedURL));
    EXPECT_EQ(info.urlValue(Key::UpdateFeedURL), QUrl(QStringLiteral("https://updates.example.com/feed.xml")));
    EXPECT_FALSE(info.urlValue(Key::TermsOfServiceURL));
    EXPECT_FALSE(info.urlValue(Key::PrivacyPolicyURL));
    EXPECT_FALSE(info.urlValue(Key::Version));
    EXPECT_FALSE(info.anyValue(Key::ApiBaseURL).isValid());
    EXPECT_FALSE(info.stringValue(Key::OauthRedirectURL));
}

TEST(AppInfoTest, BundleIdentifierOrUnknown)
{
    EXPECT_EQ(AppInfo({ { "CFBundleIdentifier", QStringLiteral("app.x") } }, emptyEnv).bundleIdentifier(),
        QStringLiteral("app.x"));
    EXPECT_EQ(AppInfo({}, emptyEnv).bundleIdentifier(), QStringLiteral("Unknown"));
    EXPECT_EQ(AppInfo({ { "CFBundleIdentifier", QString() } }, emptyEnv).bundleIdentifier(), QStringLiteral("Unknown"));
    EXPECT_EQ(AppInfo::platform(), QStringLiteral("mac"));
}

TEST(AppInfoTest, ReadsTheEnvironmentAtEachCall)
{
    MapEnv env;
    const AppInfo info({}, env);
    EXPECT_FALSE(info.apiBaseURLString());
    env.set(QStringLiteral("API_BASE_URL"), QStringLiteral("http://localhost:1"));
    EXPECT_EQ(info.apiBaseURLString(), QStringLiteral("http://localhost:1"));
}

TEST(AppInfoTest, MainBundleIsCompiledIn)
{
    const AppInfo info = AppInfo::main();
    EXPECT_TRUE(info.stringValue(Key::Version).has_value());
    EXPECT_FALSE(info.stringValue(Key::Version)->isEmpty());
    EXPECT_TRUE(info.stringValue(Key::Build).has_value());
    EXPECT_EQ(info.urlScheme(), QStringLiteral("pelko"));
    EXPECT_NE(info.bundleIdentifier(), QStringLiteral("Unknown"));
    EXPECT_TRUE(info.intValue(Key::UpdateCheckInterval).has_value());
    EXPECT_TRUE(info.boolValue(Key::UpdateAutomaticChecks).has_value());
}
