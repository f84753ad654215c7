// The sign-in tool on the program's own stack (its Keychain is the test services' keyring)
// against the fake service and backend of this process.
#include "support/FakeAuthService.h"
#include "support/ManualClock.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

#ifdef PELKO_AUTH_TOOL_PATH

namespace lirwen {
namespace {

const QString password = QStringLiteral("correct horse 1");

class PelkoAuthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session goes into a keyring: one of its own, which no other test signs in to.
        test::TestDesktop::moveToADesktopOfItsOwn();
        if (!qEnvironmentVariableIsSet("PELKO_TEST_SECRET_SERVICE"))
            GTEST_SKIP() << "needs the D-Bus session with a keyring of scripts/with-test-services.sh";
        fake.serveBackendAccountEndpoints();
        // The session item is named after the service's address: an earlier test's fake on the
        // same port may have left one there.
        run({ QStringLiteral("sign-out") });
    }
    void TearDown() override
    {
        if (!IsSkipped())
            run({ QStringLiteral("sign-out") }); // leaves the keyring as it was
    }

    struct Run {
        int status = -1;
        QJsonObject output;
        QByteArray raw;
    };
    Run run(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PELKO_AUTH_URL"), fake.url().toString());
        environment.insert(
            QStringLiteral("PELKO_AUTH_PUBLISHABLE_KEY"), QString::fromLatin1(test::FakeAuthService::publishableKey));
        environment.insert(QStringLiteral("API_BASE_URL"), fake.url().toString());
        environment.insert(QStringLiteral("OAUTH_REDIRECT_URL"), QStringLiteral("pelko://auth/callback"));
        const test::ToolRun tool = test::runToolServing(QStringLiteral(PELKO_AUTH_TOOL_PATH),
            QStringList { QStringLiteral("--defaults"), folder.filePath(QStringLiteral("defaults.json")) } + arguments,
            environment, input);
        return { tool.exitCode, QJsonDocument::fromJson(tool.out).object(), tool.out };
    }

    test::ManualClock clock;
    test::FakeAuthService fake { clock };
    QTemporaryDir folder;
};

} // namespace

TEST_F(PelkoAuthTest, SignsInAndTheNextStartRestoresTheSession)
{
    fake.addUser(QStringLiteral("ada@example.com"), password,
        { { QStringLiteral("feature_flags"), QJsonArray { QStringLiteral("todos") } },
            { QStringLiteral("platforms"), QJsonObject { { QStringLiteral("mac"), QJsonObject() } } },
            { QStringLiteral("signup_platform"), QStringLiteral("mac") } });

    const Run wrong = run({ QStringLiteral("sign-in"), QStringLiteral("ada@example.com") }, "wrong\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.output.value(QStringLiteral("errorMessage")).toString(),
        QStringLiteral("Incorrect password. Please try again."));
    EXPECT_TRUE(wrong.output.value(QStringLiteral("user")).isNull());

    const Run signedIn
        = run({ QStringLiteral("sign-in"), QStringLiteral("ada@example.com") }, password.toUtf8() + "\n");
    ASSERT_EQ(signedIn.status, 0) << signedIn.raw.constData();
    EXPECT_FALSE(signedIn.raw.contains(password.toUtf8()));
    EXPECT_FALSE(signedIn.raw.contains("access-")) << "no token";
    EXPECT_FALSE(signedIn.raw.contains("refresh-"));

    const Run status = run({ QStringLiteral("status") });
    ASSERT_EQ(status.status, 0);
    const QJsonObject user = status.output.value(QStringLiteral("user")).toObject();
    EXPECT_EQ(user.value(QStringLiteral("email")).toString(), QStringLiteral("ada@example.com"))
        << status.raw.constData();
    EXPECT_EQ(user.value(QStringLiteral("isAnonymous")), QJsonValue(false));
    EXPECT_EQ(status.output.value(QStringLiteral("flags")).toArray(), QJsonArray { QStringLiteral("todos") });

    const Run profile = run({ QStringLiteral("profile"), QStringLiteral("Ada"), QStringLiteral("Lovelace") });
    EXPECT_EQ(profile.status, 0);
    EXPECT_EQ(profile.output.value(QStringLiteral("user")).toObject().value(QStringLiteral("displayName")).toString(),
        QStringLiteral("Ada Lovelace"));

    EXPECT_EQ(run({ QStringLiteral("sign-out") }).status, 0);
    EXPECT_TRUE(run({ QStringLiteral("status") }).output.value(QStringLiteral("user")).isNull());
}

TEST_F(PelkoAuthTest, ChecksAddressesBuildsTheGoogleAddressAndRefusesWrongUsage)
{
    fake.addUser(QStringLiteral("ada@example.com"), password);
    const Run check = run({ QStringLiteral("check"), QStringLiteral("ada@example.com") });
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(
        check.output.value(QStringLiteral("result")).toObject().value(QStringLiteral("exists")), QJsonValue(true));
    const Run invalid = run({ QStringLiteral("check"), QStringLiteral("not an address") });
    EXPECT_EQ(invalid.status, 1);
    EXPECT_EQ(invalid.output.value(QStringLiteral("errorMessage")).toString(),
        QStringLiteral("Please enter a valid email address."));

    const Run address = run({ QStringLiteral("sign-in-url"), QStringLiteral("google") });
    ASSERT_EQ(address.status, 0);
    const QUrlQuery query(QUrl(address.output.value(QStringLiteral("result")).toString()));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("prompt")), QStringLiteral("consent"));
    EXPECT_FALSE(query.queryItemValue(QStringLiteral("code_challenge")).isEmpty());

    for (const QStringList &wrong :
        { QStringList {}, QStringList { QStringLiteral("nope") }, QStringList { QStringLiteral("check") },
            QStringList { QStringLiteral("sign-in"), QStringLiteral("a"), password } })
        EXPECT_EQ(run(wrong).status, 2) << wrong.join(u' ').toStdString();
}

} // namespace lirwen

#endif
