#include "SignInFixture.h"
#include "platform/UuidText.h"
#include "platform/secret/SecretServiceKeychain.h"

#include <QProcess>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class GuestSessionTest : public SignInFixture {
protected:
    QString sentDeviceID(qsizetype index = -1) const
    {
        const auto signups = fake.requests(QStringLiteral("signup"));
        if (signups.isEmpty())
            return {};
        const auto &request = index < 0 ? signups.last() : signups.at(index);
        return request.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("device_id")).toString();
    }
};

} // namespace

TEST_F(GuestSessionTest, FirstGuestCreatesTheDeviceItemAndSignsInAnonymously)
{
    launch();
    manager->setAwaitingSignInChoice(true);
    const AuthUser guest = startGuest();

    const QByteArray stored = keychain.item(guestService, AuthenticationManager::guestDeviceAccount);
    ASSERT_TRUE(UuidText::parse(QString::fromUtf8(stored)));
    EXPECT_EQ(QString::fromUtf8(stored), UuidText::of(QUuid::fromString(QString::fromUtf8(stored))))
        << "upper-case canonical text";
    const QJsonObject data
        = fake.requests(QStringLiteral("signup")).last().json().value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data,
        (QJsonObject { { QStringLiteral("device_id"), QString::fromUtf8(stored) },
            { QStringLiteral("signup_platform"), QStringLiteral("mac") } }));
    EXPECT_EQ(
        fake.user(guest.id)->userMetadata.value(QStringLiteral("device_id")).toString(), QString::fromUtf8(stored));
    EXPECT_FALSE(manager->isAwaitingSignInChoice());
    EXPECT_FALSE(manager->isStartingGuestSession());
    EXPECT_EQ(manager->errorMessage(), std::nullopt);
    EXPECT_TRUE(eventNames().contains(QStringLiteral("guest_started")));
    EXPECT_TRUE(log.contains(QStringLiteral("Guest session started")));
    ASSERT_TRUE(crashes.user());
    EXPECT_EQ(crashes.user()->id, UuidText::of(guest.id));
}

TEST_F(GuestSessionTest, SigningOutAndContinuingAgainSendsTheSameDeviceID)
{
    launch();
    startGuest();
    const QString first = sentDeviceID();
    runTask(manager->signOut());
    ASSERT_FALSE(manager->session());
    startGuest();
    EXPECT_EQ(sentDeviceID(), first);
    EXPECT_EQ(fake.requests(QStringLiteral("signup")).size(), 2);
}

// Unusable items count as missing: a new identifier is made, stored over them and sent.
TEST_F(GuestSessionTest, EmptyOrUndecodableItemIsReplaced)
{
    for (const QByteArray &bad : { QByteArray(), QByteArray("\xff\xfe\x80", 3) }) {
        keychain.setItem(guestService, AuthenticationManager::guestDeviceAccount, bad);
        launch();
        startGuest();
        const QByteArray stored = keychain.item(guestService, AuthenticationManager::guestDeviceAccount);
        EXPECT_TRUE(UuidText::parse(QString::fromUtf8(stored))) << stored.toHex().constData();
        EXPECT_EQ(sentDeviceID(), QString::fromUtf8(stored));
        runTask(manager->signOut());
    }
}

TEST_F(GuestSessionTest, WithoutASecretServiceEachGuestGetsANewIdentifierAndStillSignsIn)
{
    keychain.setFailing(true);
    launch();
    startGuest();
    const QString first = sentDeviceID();
    EXPECT_TRUE(UuidText::parse(first));
    EXPECT_TRUE(log.contains(QStringLiteral("Guest device identifier not stored")));
    runTask(manager->signOut());
    startGuest();
    EXPECT_NE(sentDeviceID(), first);
}

TEST_F(GuestSessionTest, WithASessionContinuingOnlyLeavesTheSignInChoice)
{
    launch();
    signInAccount();
    manager->setAwaitingSignInChoice(true);
    fake.clearRequests();
    runTask(manager->continueWithoutAccount());
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_FALSE(manager->isAwaitingSignInChoice());
    EXPECT_EQ(manager->errorMessage(), std::nullopt);
}

TEST_F(GuestSessionTest, WhileTheStoredSessionIsRestoredNothingIsCalled)
{
    launch();
    manager->setInitializingSession(true);
    fake.clearRequests();
    runTask(manager->continueWithoutAccount());
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(manager->errorMessage(),
        QStringLiteral("Couldn't continue without an account. Check your connection and try again."));
}

TEST_F(GuestSessionTest, ASecondStartWhileOneRunsMakesNoSecondSignIn)
{
    launch();
    fake.stallNext(QStringLiteral("signup"));
    auto first = manager->continueWithoutAccount();
    ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
    EXPECT_TRUE(manager->isStartingGuestSession());
    EXPECT_TRUE(manager->isAuthActionInProgress());
    runTask(manager->continueWithoutAccount());
    EXPECT_EQ(manager->errorMessage(),
        QStringLiteral("Couldn't continue without an account. Check your connection and try again."));
    fake.releaseStalled();
    runTask(std::move(first));
    EXPECT_TRUE(manager->session());
    EXPECT_EQ(fake.requests(QStringLiteral("signup")).size(), 1);
    EXPECT_FALSE(manager->isStartingGuestSession());
}

struct RefusalCase {
    const char *name;
    std::function<void(FakeAuthService &)> script;
};

class GuestRefusalTest : public GuestSessionTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(GuestRefusalTest, AFailedAnonymousSignInIsReportedAndLeavesNoSession)
{
    launch();
    GetParam().script(fake);
    runTask(manager->continueWithoutAccount());
    fake.setDropping(QStringLiteral("signup"), false);
    EXPECT_FALSE(manager->session());
    EXPECT_FALSE(manager->currentUser());
    EXPECT_FALSE(manager->isStartingGuestSession());
    EXPECT_EQ(manager->errorMessage(),
        QStringLiteral("Couldn't continue without an account. Check your connection and try again."));
    EXPECT_EQ(reportStages(), QStringList { QStringLiteral("sign_in_anonymously") });
    EXPECT_EQ(crashes.events().first().scope.tags.at(QStringLiteral("auth_provider")), QStringLiteral("anonymous"));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to start guest session")));
    EXPECT_FALSE(eventNames().contains(QStringLiteral("guest_started")));
}

INSTANTIATE_TEST_SUITE_P(Answers, GuestRefusalTest,
    ::testing::Values(
        RefusalCase { "RateLimited",
            [](FakeAuthService &f) {
                f.failNext(QStringLiteral("signup"), 429, { { QStringLiteral("msg"), QStringLiteral("Too many") } });
            } },
        RefusalCase { "NotJson", [](FakeAuthService &f) { f.answerNextRaw(QStringLiteral("signup"), 200, "<html>"); } },
        RefusalCase {
            "NoSession", [](FakeAuthService &f) { f.answerNextRaw(QStringLiteral("signup"), 200, R"({"user":{}})"); } },
        RefusalCase { "Dropped", [](FakeAuthService &f) { f.setDropping(QStringLiteral("signup"), true); } }),
    CaseName());

// The program's own Keychain: the item the test services' keyring holds afterwards.
TEST_F(GuestSessionTest, OnTheRealKeyringTheItemIsKeptAndReused)
{
    if (!qEnvironmentVariableIsSet("PELKO_TEST_SECRET_SERVICE"))
        GTEST_SKIP() << "needs the D-Bus session with a keyring of scripts/with-test-services.sh";
    SecretServiceKeychain keyring;
    const QString service = guestService;
    runTask(keyring.remove(service, AuthenticationManager::guestDeviceAccount));
    launch(&keyring);
    startGuest();

    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
        { QStringLiteral("lookup"), QStringLiteral("server"), service, QStringLiteral("user"),
            QStringLiteral("device_id") });
    ASSERT_TRUE(lookup.waitForFinished(30000));
    // The keyring holds the bytes in base64 (qtkeychain's binary items).
    const QString stored = QString::fromUtf8(QByteArray::fromBase64(lookup.readAllStandardOutput().trimmed()));
    ASSERT_TRUE(UuidText::parse(stored)) << stored.toStdString();
    EXPECT_EQ(stored, stored.toUpper());
    EXPECT_EQ(sentDeviceID(), stored);

    runTask(manager->signOut());
    startGuest();
    EXPECT_EQ(sentDeviceID(), stored);
    runTask(manager->signOut());

    // An empty item counts as missing and is replaced.
    ASSERT_TRUE(runTask(keyring.write(service, AuthenticationManager::guestDeviceAccount, QByteArray())).ok());
    startGuest();
    const QString replaced
        = QString::fromUtf8(runTask(keyring.read(service, AuthenticationManager::guestDeviceAccount)).data);
    EXPECT_TRUE(UuidText::parse(replaced));
    EXPECT_NE(replaced, stored);
    EXPECT_EQ(sentDeviceID(), replaced);
    runTask(keyring.remove(service, AuthenticationManager::guestDeviceAccount));
}
