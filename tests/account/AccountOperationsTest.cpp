#include "SignInFixture.h"
#include "app/AppInfo.h"
#include "history/DictationHistoryStore.h"
#include "platform/Env.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const FeatureFlag allFlags[] = { FeatureFlag::Todos, FeatureFlag::AssistantMode, FeatureFlag::DictionaryAutoAdd,
    FeatureFlag::Knowledge, FeatureFlag::QuickFix };

AuthUser userWith(const char *metadataJson, bool anonymous = false)
{
    AuthUser user;
    user.id = QUuid::createUuid();
    user.isAnonymous = anonymous;
    user.userMetadata = QJsonDocument::fromJson(metadataJson).object();
    return user;
}

struct FlagCase {
    const char *name;
    const char *metadata;
    QStringList granted;
};

class FeatureFlagTest : public SignInFixture, public ::testing::WithParamInterface<FlagCase> { };

} // namespace

TEST_P(FeatureFlagTest, OnlyTrueFullAccessOrExactTextsGrant)
{
    launch();
    EXPECT_FALSE(manager->hasFeatureFlag(FeatureFlag::Todos)) << "signed out";
    manager->setCurrentUser(userWith(GetParam().metadata));
    QStringList granted;
    for (const FeatureFlag flag : allFlags)
        if (static_cast<const FeatureFlagProviding &>(*manager).hasFeatureFlag(flag))
            granted << rawValue(flag);
    EXPECT_EQ(granted, GetParam().granted);
}

INSTANTIATE_TEST_SUITE_P(Metadata, FeatureFlagTest,
    ::testing::Values(FlagCase { "GuestWithoutMetadata", "{}", {} },
        FlagCase { "FullAccess", R"({"full_access": true})",
            { "todos", "assistant_mode", "dictionary_auto_add", "knowledge", "quick_fix" } },
        FlagCase { "FullAccessAsText", R"({"full_access": "true", "feature_flags": ["quick_fix"]})", { "quick_fix" } },
        FlagCase { "FullAccessAsNumber", R"({"full_access": 1})", {} },
        FlagCase {
            "SomeFlagsAndANumber", R"({"feature_flags": ["todos", 3, "knowledge", null]})", { "todos", "knowledge" } },
        FlagCase { "OtherLetterCase", R"({"feature_flags": ["Todos", "QUICK_FIX"]})", {} },
        FlagCase { "FlagsAsText", R"({"feature_flags": "todos"})", {} }),
    CaseName());

namespace {

struct NameCase {
    const char *name;
    const char *metadata;
    std::optional<QString> displayName;
};

class DisplayNameTest : public SignInFixture, public ::testing::WithParamInterface<NameCase> { };

} // namespace

TEST_P(DisplayNameTest, FallsThroughFullFirstLastAndName)
{
    launch();
    EXPECT_EQ(manager->displayName(), std::nullopt);
    manager->setCurrentUser(userWith(GetParam().metadata));
    EXPECT_EQ(manager->displayName(), GetParam().displayName);
}

INSTANTIATE_TEST_SUITE_P(Metadata, DisplayNameTest,
    ::testing::Values(NameCase { "FullNameTrimmed", R"({"full_name": " Ada Lovelace\n", "name": "x"})",
                          QStringLiteral("Ada Lovelace") },
        NameCase { "BlankFullNameFallsThrough", R"({"full_name": "   ", "first_name": " Ada ", "last_name": "King"})",
            QStringLiteral("Ada King") },
        NameCase { "LastNameAlone", R"({"last_name": "Lovelace", "first_name": 7})", QStringLiteral("Lovelace") },
        NameCase { "NameLast", R"({"full_name": 1, "name": " Countess "})", QStringLiteral("Countess") },
        NameCase { "Nothing", R"({"name": "  "})", std::nullopt }),
    CaseName());

class AccountOperationsTest : public SignInFixture { };

TEST_F(AccountOperationsTest, UpdateProfileNameSendsTrimmedPartsAndTakesTheAnswer)
{
    launch();
    const AuthUser user = signInAccount();
    fake.clearRequests();
    EXPECT_TRUE(runTask(manager->updateProfileName(QStringLiteral("  Ada \t"), QString())));
    const QJsonObject sent
        = fake.requests(QStringLiteral("user")).last().json().value(QStringLiteral("data")).toObject();
    EXPECT_EQ(sent,
        (QJsonObject { { QStringLiteral("first_name"), QStringLiteral("Ada") },
            { QStringLiteral("last_name"), QString() }, { QStringLiteral("full_name"), QStringLiteral("Ada") },
            { QStringLiteral("name"), QStringLiteral("Ada") } }));
    EXPECT_EQ(manager->displayName(), QStringLiteral("Ada"));
    EXPECT_TRUE(fake.user(user.id)->userMetadata.contains(QStringLiteral("platforms"))) << "merged, not replaced";
    EXPECT_EQ(manager->errorMessage(), std::nullopt);
}

TEST_F(AccountOperationsTest, AFailedProfileUpdateKeepsTheUserAndReports)
{
    launch();
    signInAccount();
    const auto before = manager->currentUser();
    fake.failNext(QStringLiteral("user"), 500, { { QStringLiteral("msg"), QStringLiteral("Database error") } });
    EXPECT_FALSE(runTask(manager->updateProfileName(QStringLiteral("Ada"), QStringLiteral("King"))));
    EXPECT_EQ(manager->currentUser(), before);
    EXPECT_EQ(manager->errorMessage(), QStringLiteral("Failed to save profile: Database error"));
    EXPECT_EQ(reportStages(), QStringList { QStringLiteral("update_name") });
    EXPECT_EQ(crashes.events().last().scope.tags.at(QStringLiteral("auth_provider")), QStringLiteral("profile"));
}

// The answer of an update sent for one account never replaces the user who is signed in now.
TEST_F(AccountOperationsTest, AProfileAnswerArrivingAfterASignOutIsDropped)
{
    launch();
    signInAccount();
    fake.stallNext(QStringLiteral("user"));
    auto update = manager->updateProfileName(QStringLiteral("Ada"), QStringLiteral("King"));
    ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
    runTask(manager->signOut());
    fake.releaseStalled();
    runTask(std::move(update));
    EXPECT_FALSE(manager->currentUser());
    EXPECT_EQ(manager->displayName(), std::nullopt);
}

TEST_F(AccountOperationsTest, SignOutOfAnAccountResetsFirstAndAwaitsTheSignInChoice)
{
    launch();
    signInAccount();
    runTask(manager->signOut());
    EXPECT_EQ(hooks.calls(), QStringList { QStringLiteral("resetForSignOut") });
    EXPECT_FALSE(manager->session());
    EXPECT_FALSE(manager->currentUser());
    EXPECT_TRUE(manager->isAwaitingSignInChoice());
    EXPECT_EQ(posted, QStringList { Notifications::openMainWindow });
    EXPECT_EQ(crashes.user(), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("Successfully signed out")));
    EXPECT_FALSE(keychain.contains(service, AuthenticationManager::storageKey(fake.url())));
}

TEST_F(AccountOperationsTest, SignOutOfAGuestKeepsTheSignInChoice)
{
    launch();
    startGuest();
    ASSERT_FALSE(manager->isAwaitingSignInChoice());
    runTask(manager->signOut());
    EXPECT_FALSE(manager->session());
    EXPECT_FALSE(manager->isAwaitingSignInChoice());
}

TEST_F(AccountOperationsTest, ASignOutWhoseSessionStaysInTheKeychainFailsAndRestoresTheChoice)
{
    launch();
    signInAccount();
    manager->setAwaitingSignInChoice(false);
    keychain.failNextRemovals(1);
    runTask(manager->signOut());
    EXPECT_EQ(hooks.calls(), QStringList { QStringLiteral("resetForSignOut") }) << "reset anyway";
    EXPECT_FALSE(manager->isAwaitingSignInChoice());
    ASSERT_TRUE(manager->errorMessage());
    EXPECT_EQ(*manager->errorMessage(),
        QStringLiteral("Failed to sign out: The stored session could not be removed from the Keychain."));
    EXPECT_EQ(reportStages(), QStringList { QStringLiteral("sign_out") });
    EXPECT_TRUE(posted.isEmpty());
}

namespace {

class DeletionTest : public SignInFixture {
protected:
    void SetUp() override
    {
        launch();
        account = signInAccount();
        local.add(account.id, false, QStringLiteral("kept or erased"), clock.now());
        runTask(local.history.setUser(account.id, false));
        fake.clearRequests();
    }
    int deleteRequests() const { return int(fake.requests(QStringLiteral("delete-account")).size()); }
    bool historyErased()
    {
        return DictationHistoryStore::decodeEntries(
            local.storage.read(DictationHistoryStore::historyKey(account.id)).entries, clock.now())
            .items.isEmpty();
    }

    HistoryBehindHooks local { clock, hooks };
    AuthUser account;
};

} // namespace

TEST_F(DeletionTest, SuccessErasesTheHistoryAndEndsEverySession)
{
    EXPECT_TRUE(runTask(manager->deleteAccount()));
    EXPECT_EQ(deleteRequests(), 1);
    EXPECT_FALSE(fake.user(account.id));
    EXPECT_TRUE(historyErased());
    EXPECT_TRUE(local.history.items().isEmpty());
    EXPECT_FALSE(manager->session());
    EXPECT_FALSE(manager->currentUser());
    EXPECT_TRUE(manager->isAwaitingSignInChoice());
    EXPECT_EQ(eventNames().count(QStringLiteral("auth_account_deleted")), 1);
    EXPECT_EQ(fake.requests(QStringLiteral("logout")).last().query.queryItemValue(QStringLiteral("scope")),
        QStringLiteral("global"));
    EXPECT_FALSE(keychain.contains(service, AuthenticationManager::storageKey(fake.url())));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(manager->errorMessage(), std::nullopt);
}

TEST_F(DeletionTest, ABackendRefusalKeepsTheUserAndTheHistory)
{
    fake.failNext(
        QStringLiteral("delete-account"), 403, { { QStringLiteral("error"), QStringLiteral("Not allowed") } });
    EXPECT_FALSE(runTask(manager->deleteAccount()));
    EXPECT_EQ(manager->errorMessage(), QStringLiteral("Failed to delete account: API error (403): Not allowed"));
    EXPECT_TRUE(fake.user(account.id));
    EXPECT_FALSE(historyErased());
    EXPECT_EQ(manager->currentUser()->id, account.id);
    EXPECT_FALSE(manager->isAwaitingSignInChoice());
    EXPECT_TRUE(reportStages().contains(QStringLiteral("delete_account")));
    EXPECT_FALSE(eventNames().contains(QStringLiteral("auth_account_deleted")));
}

TEST_F(DeletionTest, OfflineDeletionFailsWithTheHistoryUntouched)
{
    fake.setDropping(QStringLiteral("delete-account"), true);
    EXPECT_FALSE(runTask(manager->deleteAccount()));
    fake.setDropping(QStringLiteral("delete-account"), false);
    EXPECT_TRUE(manager->errorMessage()->startsWith(QStringLiteral("Failed to delete account: ")));
    EXPECT_FALSE(historyErased());
    EXPECT_TRUE(manager->session());
}

TEST_F(DeletionTest, WithoutATokenNothingIsSent)
{
    runTask(manager->signOut());
    manager->setErrorMessage(std::nullopt);
    EXPECT_FALSE(runTask(manager->deleteAccount()));
    EXPECT_EQ(manager->errorMessage(), QStringLiteral("Not authenticated. Please sign in again."));
    EXPECT_EQ(deleteRequests(), 0);
    EXPECT_FALSE(historyErased());
    EXPECT_TRUE(reportStages().isEmpty());
}

// Once the backend deleted the account the deletion has succeeded, whatever the sign-out says.
TEST_F(DeletionTest, AKeychainFailureDuringTheSignOutStillEndsTheSessionHere)
{
    keychain.failNextRemovals(1);
    EXPECT_TRUE(runTask(manager->deleteAccount()));
    EXPECT_FALSE(manager->session());
    EXPECT_FALSE(manager->currentUser());
    EXPECT_TRUE(manager->isAwaitingSignInChoice());
    EXPECT_TRUE(historyErased());
    EXPECT_FALSE(keychain.contains(service, AuthenticationManager::storageKey(fake.url())));
    EXPECT_EQ(reportStages(), QStringList { QStringLiteral("delete_account") });
    EXPECT_TRUE(log.contains(QStringLiteral("Sign-out after account deletion failed")));
    EXPECT_EQ(eventNames().count(QStringLiteral("auth_account_deleted")), 1);
    EXPECT_EQ(manager->errorMessage(), std::nullopt);

    // A new launch over the same Keychain finds no session of the deleted account.
    launch();
    EXPECT_FALSE(manager->session());
}

TEST(HostedServiceSettingsTest, TheEnvironmentOverridesTheBuildSettings)
{
    MapEnv env;
    EXPECT_EQ(AuthenticationManager::hostedBackendURL(env), QUrl(QStringLiteral(PELKO_AUTH_URL)));
    env.set(QStringLiteral("PELKO_AUTH_URL"), QString());
    env.set(QStringLiteral("PELKO_AUTH_PUBLISHABLE_KEY"), QString());
    EXPECT_EQ(AuthenticationManager::hostedBackendURL(env), QUrl(QStringLiteral(PELKO_AUTH_URL))) << "empty: unset";
    EXPECT_EQ(AuthenticationManager::publishableKey(env), QStringLiteral(PELKO_AUTH_PUBLISHABLE_KEY));
    env.set(QStringLiteral("PELKO_AUTH_URL"), QStringLiteral("http://127.0.0.1:5555"));
    env.set(QStringLiteral("PELKO_AUTH_PUBLISHABLE_KEY"), QStringLiteral("sb_publishable_dev"));
    EXPECT_EQ(AuthenticationManager::hostedBackendURL(env), QUrl(QStringLiteral("http://127.0.0.1:5555")));
    EXPECT_EQ(AuthenticationManager::publishableKey(env), QStringLiteral("sb_publishable_dev"));
}

TEST(GuestDeviceServiceTest, IsTheBundleIdentifierWithASuffixOrTheModuleWord)
{
    MapEnv env;
    EXPECT_EQ(AuthenticationManager::guestDeviceKeychainService(
                  AppInfo({ { QStringLiteral("CFBundleIdentifier"), QStringLiteral("app.pelko.Pelko") } }, env)),
        QStringLiteral("app.pelko.Pelko.guest-device"));
    EXPECT_EQ(
        AuthenticationManager::guestDeviceKeychainService(AppInfo({}, env)), QStringLiteral("Lirwen.guest-device"));
}
