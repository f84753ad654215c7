#include "support/AuthManagerFixture.h"
#include "support/TestCase.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

const QString email = QStringLiteral("ada@example.com");
const QString password = QStringLiteral("pw");
const QRegularExpression firstSeenForm(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));

class PlatformRecordsTest : public AuthManagerFixture {
protected:
    void SetUp() override
    {
        makeManager();
        settleLaunch();
    }

    // Signs in an account with this metadata and waits until the events have taken it.
    AuthSession signInWith(QJsonObject metadata)
    {
        fake.addUser(email, password, std::move(metadata));
        const AuthSession session = runTask(manager->supabase().signInWithPassword(email, password));
        EXPECT_TRUE(waitUntil([&] { return manager->session() && manager->session()->user.id == session.user.id; }));
        return session;
    }

    QList<QJsonObject> updates() const
    {
        QList<QJsonObject> out;
        for (const auto &request : fake.requests(QStringLiteral("user")))
            out << request.json().value(QStringLiteral("data")).toObject();
        return out;
    }
};

struct PlatformsCase {
    const char *name;
    QJsonObject metadata;
    bool updates;
    QStringList otherMembers; // sent back unchanged beside "mac"
};

class PlatformMapTest : public PlatformRecordsTest, public ::testing::WithParamInterface<PlatformsCase> { };

TEST_P(PlatformMapTest, AddsThisPlatformOnceKeepingTheOthers)
{
    const PlatformsCase c = GetParam();
    signInWith(c.metadata);
    if (!c.updates) {
        EXPECT_FALSE(manager->isRecordingPlatform());
        EXPECT_TRUE(updates().isEmpty());
        return;
    }
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("Recorded platform")); }));
    const auto sent = updates();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().keys(), QStringList { QStringLiteral("platforms") });
    const QJsonObject platforms = sent.first().value(QStringLiteral("platforms")).toObject();
    QStringList expected = c.otherMembers;
    expected << QStringLiteral("mac");
    expected.sort();
    EXPECT_EQ(platforms.keys(), expected);
    for (const QString &other : c.otherMembers)
        EXPECT_EQ(platforms.value(other), c.metadata.value(QStringLiteral("platforms")).toObject().value(other));
    const QString firstSeen
        = platforms.value(QStringLiteral("mac")).toObject().value(QStringLiteral("first_seen_at")).toString();
    EXPECT_TRUE(firstSeenForm.match(firstSeen).hasMatch()) << firstSeen.toStdString();
    EXPECT_EQ(firstSeen, QStringLiteral("2026-01-01T12:00:00Z"));
    // The service's answer is the new user record.
    EXPECT_TRUE(waitUntil([&] {
        return manager->currentUser()->userMetadata.value(QStringLiteral("platforms")).toObject().contains(u"mac");
    }));
    EXPECT_FALSE(manager->isRecordingPlatform());
}

const QJsonObject iosSeen { { QStringLiteral("first_seen_at"), QStringLiteral("2025-05-05T05:05:05Z") } };

INSTANTIATE_TEST_SUITE_P(Metadata, PlatformMapTest,
    ::testing::Values(PlatformsCase { "noMetadata", {}, true, {} },
        PlatformsCase { "otherPlatformKept", { { QStringLiteral("platforms"), QJsonObject { { "ios", iosSeen } } } },
            true, { QStringLiteral("ios") } },
        PlatformsCase { "platformsNotAnObject", { { QStringLiteral("platforms"), QJsonArray { 1, 2 } } }, true, {} },
        PlatformsCase { "platformsNull", { { QStringLiteral("platforms"), QJsonValue() } }, true, {} },
        PlatformsCase { "alreadyRecordedEvenAsNull",
            { { QStringLiteral("platforms"), QJsonObject { { "mac", QJsonValue() } } } }, false, {} }),
    test::CaseName());

TEST_F(PlatformRecordsTest, GuestsGetNoRecords)
{
    const AuthSession guest = runTask(manager->supabase().signInAnonymously({}));
    ASSERT_TRUE(waitUntil([&] { return manager->session() == guest; }));
    runTask(manager->recordPlatformIfNeeded(guest.user));
    runTask(manager->recordSignupPlatformIfNeeded(guest.user, false));
    EXPECT_TRUE(updates().isEmpty());
}

TEST_F(PlatformRecordsTest, OneUpdateInFlightAtATime)
{
    fake.stallNext(QStringLiteral("user"));
    const AuthSession session = signInWith({});
    ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
    EXPECT_TRUE(manager->isRecordingPlatform());
    runTask(manager->recordPlatformIfNeeded(session.user));
    fake.releaseStalled();
    EXPECT_TRUE(waitUntil([&] { return !manager->isRecordingPlatform(); }));
    EXPECT_EQ(updates().size(), 1);
}

TEST_F(PlatformRecordsTest, FailedUpdateChangesNothingAndIsTriedAgain)
{
    fake.failNext(QStringLiteral("user"), 500, { { QStringLiteral("msg"), QStringLiteral("boom") } });
    const AuthSession session = signInWith({});
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("Failed to record platform")); }));
    EXPECT_FALSE(manager->isRecordingPlatform());
    EXPECT_EQ(manager->currentUser(), session.user);
    EXPECT_TRUE(crashes.events().isEmpty());

    runTask(manager->recordPlatformIfNeeded(*manager->currentUser()));
    EXPECT_EQ(updates().size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Recorded platform")));
}

TEST_F(PlatformRecordsTest, LateAnswerAfterSignOutIsDropped)
{
    fake.stallNext(QStringLiteral("user"));
    signInWith({});
    ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
    // Signed out here while the service still honours the session, so the update succeeds late.
    fake.failNext(QStringLiteral("logout"), 503, {});
    runTask(manager->supabase().signOut(HostedAuthClient::SignOutScope::Local));
    ASSERT_TRUE(waitUntil([&] { return !manager->session(); }));

    fake.releaseStalled();
    EXPECT_TRUE(waitUntil([&] { return !manager->isRecordingPlatform(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager->currentUser());
    EXPECT_TRUE(log.contains(QStringLiteral("User update answered after the session changed; dropped")));
}

struct SignupCase {
    const char *name;
    QJsonValue signupPlatform; // undefined: missing
    bool fromGuest;
    std::optional<QJsonObject> sent;
};

class SignupPlatformTest : public PlatformRecordsTest, public ::testing::WithParamInterface<SignupCase> { };

TEST_P(SignupPlatformTest, RecordsTheSignupPlatformUnlessAlreadyThisOrTheMobileOne)
{
    const SignupCase c = GetParam();
    QJsonObject metadata = recordedPlatform();
    if (!c.signupPlatform.isUndefined())
        metadata.insert(QStringLiteral("signup_platform"), c.signupPlatform);
    const AuthSession session = signInWith(metadata);
    EXPECT_EQ(AuthenticationManager::needsSignupPlatformRecord(session.user), c.sent.has_value());

    runTask(manager->recordSignupPlatformIfNeeded(session.user, c.fromGuest));
    const auto sent = updates();
    if (!c.sent) {
        EXPECT_TRUE(sent.isEmpty());
        return;
    }
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), *c.sent);
    EXPECT_EQ(manager->currentUser()->userMetadata.value(QStringLiteral("signup_platform")), QStringLiteral("mac"));
    EXPECT_TRUE(log.contains(QStringLiteral("Recorded signup platform")));
}

const QJsonObject signupMac { { QStringLiteral("signup_platform"), QStringLiteral("mac") } };
const QJsonObject signupMacFromGuest { { QStringLiteral("signup_platform"), QStringLiteral("mac") },
    { QStringLiteral("signup_from_guest"), true } };

INSTANTIATE_TEST_SUITE_P(Platforms, SignupPlatformTest,
    ::testing::Values(SignupCase { "missing", QJsonValue(QJsonValue::Undefined), false, signupMac },
        SignupCase { "missingFromGuest", QJsonValue(QJsonValue::Undefined), true, signupMacFromGuest },
        SignupCase { "webIsReplaced", QStringLiteral("web"), false, signupMac },
        SignupCase { "notText", 3, false, signupMac }, SignupCase { "mac", QStringLiteral("mac"), true, std::nullopt },
        SignupCase { "ios", QStringLiteral("ios"), false, std::nullopt }),
    test::CaseName());

TEST(PlatformRecordTimeTest, FirstSeenIsUtcWithWholeSeconds)
{
    const QDateTime berlin(QDate(2026, 1, 31), QTime(10, 5, 0, 789), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(AuthenticationManager::firstSeenText(berlin), QStringLiteral("2026-01-31T09:05:00Z"));
}

} // namespace
