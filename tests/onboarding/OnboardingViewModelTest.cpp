#include "OnboardingFixture.h"
#include "account/AuthorizationManager.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace lirwen::test {

// What "next" and "back" lead to from each step: a step, the all-set screen, completion, or
// nothing.
struct MoveCase {
    OnboardingStep from;
    const char *afterNext; // a step name, "allSet" or "completed"
    const char *afterBack; // a step name, or "" when there is no back
};

class FlowMoveTest : public OnboardingFixture, public ::testing::WithParamInterface<MoveCase> { };

TEST_P(FlowMoveTest, NextAndBack)
{
    const MoveCase c = GetParam();
    rig.signInLocally(true);
    {
        auto flow = makeFlow(c.from);
        flow->goToNextStep();
        const QString next = QString::fromLatin1(c.afterNext);
        if (next == QLatin1String("allSet")) {
            EXPECT_TRUE(flow->showsAllSet());
            EXPECT_EQ(flow->currentStep(), c.from);
            EXPECT_TRUE(flow->canGoBack());
        } else if (next == QLatin1String("completed")) {
            EXPECT_FALSE(flow->showsAllSet());
            EXPECT_EQ(rig.defaults.boolValue(AuthorizationManager::onboardingCompletedSetting.key()), true);
        } else {
            EXPECT_EQ(flow->currentStepName(), next);
            EXPECT_FALSE(rig.defaults.contains(AuthorizationManager::onboardingCompletedSetting.key()));
        }
    }
    auto flow = makeFlow(c.from);
    EXPECT_EQ(flow->canGoBack(), QString::fromLatin1(c.afterBack) != QString());
    flow->goBack();
    EXPECT_EQ(flow->currentStepName(),
        QString::fromLatin1(*c.afterBack ? c.afterBack : OnboardingSteps::name(c.from).toLatin1().constData()));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FlowMoveTest,
    ::testing::Values(MoveCase { OnboardingStep::Permissions, "permissionsPrivacy", "" },
        MoveCase { OnboardingStep::PermissionsPrivacy, "microphoneSetup", "permissions" },
        MoveCase { OnboardingStep::MicrophoneSetup, "languageSettings", "permissionsPrivacy" },
        MoveCase { OnboardingStep::LanguageSettings, "shortcutSetup", "microphoneSetup" },
        MoveCase { OnboardingStep::ShortcutSetup, "learnMessage", "languageSettings" },
        MoveCase { OnboardingStep::LearnMessage, "learnEmail", "shortcutSetup" },
        MoveCase { OnboardingStep::LearnEmail, "allSet", "learnMessage" },
        MoveCase { OnboardingStep::LearnList, "completed", "learnEmail" }));

TEST_F(OnboardingFixture, AllSetBackReturnsToTheLastPracticeStep)
{
    rig.signInLocally(true);
    auto flow = makeFlow(OnboardingStep::LearnEmail);
    flow->goToNextStep();
    ASSERT_TRUE(flow->showsAllSet());
    flow->goBack();
    EXPECT_FALSE(flow->showsAllSet());
    EXPECT_EQ(flow->currentStep(), OnboardingStep::LearnEmail);
}

TEST_F(OnboardingFixture, TheKeyIsSetBeforeTheAuthorizationManagerIsTold)
{
    rig.signInLocally(true);
    std::optional<bool> keyDuringCall;
    rig.shortcuts.onInstall
        = [&] { keyDuringCall = rig.defaults.boolValue(AuthorizationManager::onboardingCompletedSetting.key()); };
    for (const OnboardingStep step : { OnboardingStep::LearnList, OnboardingStep::LearnEmail }) {
        rig.defaults.remove(AuthorizationManager::onboardingCompletedSetting.key());
        rig.shortcuts.setShortcutsEnabled(false);
        keyDuringCall.reset();
        auto flow = makeFlow(step);
        if (step == OnboardingStep::LearnEmail) {
            flow->goToNextStep(); // the all-set screen
            ASSERT_FALSE(keyDuringCall);
            flow->completeOnboarding();
        } else {
            flow->goToNextStep();
        }
        EXPECT_EQ(keyDuringCall, true) << OnboardingSteps::name(step).toStdString();
    }
    EXPECT_EQ(rig.shortcuts.installs, 2);
}

// A lost session returns the flow to the sign-in step from every later step and from the
// all-set screen; on the sign-in step it changes nothing.
class SessionLossTest : public OnboardingFixture, public ::testing::WithParamInterface<int> { };

TEST_P(SessionLossTest, ReturnsToSignIn)
{
    const int raw = GetParam(); // 9: the all-set screen
    rig.signInLocally(true);
    auto flow = makeFlow(raw == 9 ? OnboardingStep::LearnEmail : *OnboardingSteps::fromRawValue(raw));
    if (raw == 9)
        flow->goToNextStep();
    AuthenticationViewModel *before = flow->authentication();
    QSignalSpy renewed(flow.get(), &OnboardingViewModel::authenticationChanged);
    rig.signOutLocally();
    QCoreApplication::processEvents();
    EXPECT_EQ(flow->currentStep(), OnboardingStep::Auth);
    EXPECT_FALSE(flow->showsAllSet());
    EXPECT_FALSE(flow->showsHeader());
    // The sign-in screen comes back fresh, except when it never left.
    EXPECT_EQ(renewed.count(), raw == 0 ? 0 : 1);
    if (raw == 0) {
        EXPECT_EQ(flow->authentication(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SessionLossTest, ::testing::Range(0, 10));

TEST_F(OnboardingFixture, TheShortcutModalClosesWhenTheStepChanges)
{
    rig.signInLocally(true);
    auto flow = makeFlow(OnboardingStep::ShortcutSetup);
    for (const bool forward : { true, false }) {
        flow->setCurrentStep(OnboardingStep::ShortcutSetup);
        flow->setShortcutChangeModalPresented(true);
        forward ? flow->goToNextStep() : flow->goBack();
        EXPECT_FALSE(flow->shortcutChangeModalPresented()) << (forward ? "next" : "back");
    }
}

TEST_F(OnboardingFixture, AnAccountSignedInAtStartPassesSignInWithoutAnEvent)
{
    rig.signInLocally(false, {}, { { QStringLiteral("full_name"), QStringLiteral("Ada Lovelace") } });
    auto flow = makeFlow();
    EXPECT_EQ(flow->currentStep(), OnboardingStep::Permissions);
    EXPECT_TRUE(choiceEvents().isEmpty());
    ASSERT_EQ(rig.dictionary.vocabularyTerms().size(), 1);
    EXPECT_EQ(rig.dictionary.vocabularyTerms().first().term, QStringLiteral("Ada Lovelace"));
    EXPECT_FALSE(rig.dictionary.vocabularyTerms().first().learnedAutomatically);
    auto again = makeFlow(); // the next launch: the term is there already
    EXPECT_EQ(rig.dictionary.vocabularyTerms().size(), 1);
}

TEST_F(OnboardingFixture, ALongNameWithLineBreaksIsStoredCut)
{
    const QString name = QStringLiteral("Ada\nLovelace ") + QString(500, QLatin1Char('x'));
    rig.signInLocally(false, {}, { { QStringLiteral("full_name"), name } });
    auto flow = makeFlow();
    ASSERT_EQ(rig.dictionary.vocabularyTerms().size(), 1);
    EXPECT_EQ(rig.dictionary.vocabularyTerms().first().term.size(), 60);
}

TEST_F(OnboardingFixture, SigningInOnTheSignInStepSendsTheChoiceOnceAndMovesOn)
{
    auto flow = makeFlow();
    signInWithPassword();
    ASSERT_TRUE(waitUntil([&] { return flow->currentStep() == OnboardingStep::Permissions; }));
    const auto events = choiceEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().properties,
        (QVariantMap { { "choice", "account" }, { "provider", "email" }, { "is_new_account", true } }));
    EXPECT_FALSE(events.first().userProperties);
}

TEST_F(OnboardingFixture, AGuestSendsGuestAndALaterSignInSendsNothing)
{
    auto flow = makeFlow();
    flow->authentication()->continueWithoutAccount();
    ASSERT_TRUE(waitUntil([&] { return flow->currentStep() == OnboardingStep::Permissions; }))
        << rig.auth->errorMessageText().toStdString();
    EXPECT_TRUE(rig.auth->currentUser()->isAnonymous);
    flow->setCurrentStep(OnboardingStep::LearnEmail);
    flow->goToNextStep();
    EXPECT_TRUE(flow->allSetForGuest());
    // The guest signs in from the all-set screen's sheet.
    flow->openAccountSheet();
    signInWithPassword();
    ASSERT_TRUE(waitUntil([&] { return !flow->allSetForGuest() && !flow->accountSheet()->isOpen(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(flow->showsAllSet());
    EXPECT_FALSE(flow->allSetForGuest());
    EXPECT_FALSE(flow->accountSheet()->isOpen());
    const auto events = choiceEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().properties, (QVariantMap { { "choice", "guest" } }));
}

struct ChoiceCase {
    const char *name;
    QJsonObject appMetadata;
    std::optional<int> createdSecondsAgo; // none: no "created_at"
    bool hasUser;
    QVariantMap expected;
};

class AccountChoiceTest : public OnboardingFixture, public ::testing::WithParamInterface<ChoiceCase> { };

TEST_P(AccountChoiceTest, Properties)
{
    const ChoiceCase c = GetParam();
    auto flow = makeFlow();
    if (c.hasUser) {
        std::optional<QDateTime> created;
        if (c.createdSecondsAgo)
            created = clock.now().addSecs(-*c.createdSecondsAgo);
        // Set without a notification of the signed-in change, so only the direct call sends.
        QSignalBlocker block(rig.auth.get());
        rig.signInLocally(false, c.appMetadata, {}, created);
    }
    EXPECT_EQ(flow->accountChoiceProperties(), c.expected);
    flow->trackAccountChoice();
    ASSERT_EQ(choiceEvents().size(), 1);
    EXPECT_EQ(choiceEvents().first().properties, c.expected);
}

QJsonObject providers(QJsonArray list, std::optional<QJsonValue> provider = std::nullopt)
{
    QJsonObject metadata { { QStringLiteral("providers"), list } };
    if (provider)
        metadata.insert(QStringLiteral("provider"), *provider);
    return metadata;
}

QVariantMap account(const char *provider, bool isNew)
{
    return { { "choice", "account" }, { "provider", provider }, { "is_new_account", isNew } };
}

INSTANTIATE_TEST_SUITE_P(Cases, AccountChoiceTest,
    ::testing::Values(
        ChoiceCase { "anonymousThenGoogle", providers({ "anonymous", "google" }), 10, true, account("google", true) },
        ChoiceCase { "emailThenAnonymous", providers({ "email", "anonymous" }), 10, true, account("email", true) },
        ChoiceCase {
            "onlyAnonymousFallsBackToProvider", providers({ "anonymous" }, "email"), 10, true, account("email", true) },
        ChoiceCase { "noMetadata", {}, 10, true, account("unknown", true) },
        ChoiceCase { "createdJustUnderTwoMinutes", {}, 119, true, account("unknown", true) },
        ChoiceCase { "createdTwoMinutesAgo", {}, 120, true, account("unknown", false) },
        ChoiceCase { "noCreationTime", {}, std::nullopt, true, account("unknown", false) },
        ChoiceCase { "providersNotAnArray", QJsonObject { { "providers", "google" }, { "provider", 7 } }, 10, true,
            account("unknown", true) },
        ChoiceCase { "nonStringElementsSkipped", providers({ 5, "apple", QJsonValue(), true }), 10, true,
            account("apple", true) },
        ChoiceCase { "noUser", {}, std::nullopt, false, QVariantMap { { "choice", "account" } } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OnboardingFixture, CreationTimeTravelsFromTheServiceToTheUser)
{
    const QUuid id = fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-1"), recordedPlatform());
    fake.setCreatedAt(id, clock.now().addSecs(-300));
    auto flow = makeFlow();
    signInWithPassword();
    ASSERT_TRUE(waitUntil([&] { return !choiceEvents().isEmpty(); }));
    ASSERT_TRUE(rig.auth->currentUser() && rig.auth->currentUser()->createdAt);
    EXPECT_EQ(rig.auth->currentUser()->createdAt->toSecsSinceEpoch(), clock.now().addSecs(-300).toSecsSinceEpoch());
    EXPECT_EQ(choiceEvents().first().properties->value("is_new_account"), false);
}

} // namespace lirwen::test
