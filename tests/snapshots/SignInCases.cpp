#include "onboarding/AccountSheetViewModel.h"
#include "onboarding/AuthenticationViewModel.h"
#include "onboarding/OnboardingViewModel.h"
#include "snapshots/OnboardingStepsRig.h"
#include "snapshots/SignInRig.h"
#include "support/snapshot/SnapshotCatalog.h"

namespace lirwen::test {

namespace {

QVariantMap signInProperties(AuthenticationViewModel *viewModel)
{
    return { { QStringLiteral("viewModel"), QVariant::fromValue(viewModel) } };
}

// The sign-in screen on a rig that lives as long as the view.
SnapshotCase signInCase(const char *name, bool isSheet, std::function<void(SignInRig &)> before,
    std::function<void(SignInRig &, AuthenticationViewModel &)> after = {}, bool configured = true)
{
    return { QString::fromLatin1(name), [isSheet, before, after, configured](SnapshotCaseContext &context) {
                auto *rig = new SignInRig(context.clock, nullptr, context.owner, configured);
                if (before)
                    before(*rig);
                auto *viewModel = new AuthenticationViewModel(
                    rig->context(), isSheet, [] {}, rig);
                if (after)
                    after(*rig, *viewModel);
                return signInProperties(viewModel);
            } };
}

// The e-mail forms at a step, entered as the account check enters them.
SnapshotCase emailCase(const char *name, EmailAuthStep step, std::function<void(SignInRig &)> then = {})
{
    return signInCase(name, false, {}, [step, then](SignInRig &rig, AuthenticationViewModel &viewModel) {
        viewModel.setEmail(QStringLiteral("ada@example.com"));
        viewModel.emailModel().setStep(step);
        viewModel.applyEmailOutcome({ EmailContinueOutcome::Kind::Form, {} });
        if (then)
            then(rig);
    });
}

// The flow at a step, with its real step screens, and the grants and the user the case gives.
SnapshotCase flowCase(const char *name, OnboardingStep step, std::function<void(SignInRig &)> before,
    std::function<void(OnboardingViewModel &)> after = {})
{
    return { QString::fromLatin1(name), [step, before, after](SnapshotCaseContext &context) {
                auto *rig = new SignInRig(context.clock, nullptr, context.owner);
                if (before)
                    before(*rig);
                auto *steps = new OnboardingStepsRig(*rig, context.clock, rig);
                auto *flow = new OnboardingViewModel(
                    rig->context(), rig->dictionary, rig->permissions, *rig->authorization, context.clock, step, rig);
                if (after)
                    after(*flow);
                return QVariantMap { { QStringLiteral("viewModel"), QVariant::fromValue(flow) },
                    { QStringLiteral("stepViews"), QVariant::fromValue(&steps->steps) } };
            } };
}

void guest(SignInRig &rig)
{
    rig.signInLocally(true);
}
void account(SignInRig &rig)
{
    rig.signInLocally(false);
}

void showAllSet(OnboardingViewModel &flow)
{
    flow.goToNextStep();
}

QList<SnapshotCase> allSetCases()
{
    return {
        flowCase("guest", OnboardingStep::LearnEmail, guest, showAllSet),
        flowCase("signed-in", OnboardingStep::LearnEmail, account, showAllSet),
        flowCase("sheet", OnboardingStep::LearnEmail, guest,
            [](OnboardingViewModel &flow) {
                showAllSet(flow);
                flow.openAccountSheet();
            }),
    };
}

} // namespace

void registerSignInCases(SnapshotCatalog &catalog)
{
    const QString longError = QStringLiteral(
        "Sign up failed: The service could not be reached because the connection was reset by the peer while the "
        "request was being sent; <b>check</b> your network and try again in a few minutes.");
    catalog.add({
        QStringLiteral("onboarding.signIn"),
        QStringLiteral("Lirwen.Onboarding"),
        QStringLiteral("AuthenticationView"),
        QSize(720, 860),
        { Appearance::Light },
        {
            signInCase("initial", false, {}),
            signInCase("last-used-apple", false,
                [](SignInRig &rig) {
                    rig.defaults.set(AuthenticationViewModel::lastLoginMethodKey, QStringLiteral("apple"));
                }),
            signInCase("restored-entry", false,
                [](SignInRig &rig) {
                    rig.defaults.set(AuthenticationViewModel::lastLoginMethodKey, QStringLiteral("email"));
                    rig.defaults.set(AuthenticationViewModel::lastLoginEmailKey, QStringLiteral("ada@example.com"));
                }),
            signInCase("checking", false, {},
                [](SignInRig &rig, AuthenticationViewModel &viewModel) {
                    viewModel.openEmailEntry();
                    viewModel.setFocusedField(-1);
                    viewModel.setEmail(QStringLiteral("ada@example.com"));
                    rig.auth->setEmailAuthLoading(true);
                }),
            signInCase("welcome-back-google", false, {},
                [](SignInRig &, AuthenticationViewModel &viewModel) {
                    viewModel.setEmail(QStringLiteral("ada@example.com"));
                    viewModel.applyEmailOutcome(
                        { EmailContinueOutcome::Kind::OtherProvider, QStringLiteral("google") });
                }),
            signInCase("welcome-back-github", false, {},
                [](SignInRig &, AuthenticationViewModel &viewModel) {
                    viewModel.setEmail(QStringLiteral("ada@example.com"));
                    viewModel.applyEmailOutcome(
                        { EmailContinueOutcome::Kind::OtherProvider, QStringLiteral("github") });
                }),
            signInCase("long-error", false, {},
                [longError](SignInRig &rig, AuthenticationViewModel &viewModel) {
                    viewModel.openEmailEntry();
                    viewModel.setFocusedField(-1);
                    viewModel.setEmail(QStringLiteral("<b>x</b>@example.com"));
                    rig.auth->setErrorMessage(longError);
                }),
            signInCase("sheet", true, {}),
            signInCase("no-service", false, {}, {}, false),
        },
    });
    catalog.add({
        QStringLiteral("onboarding.signInShort"),
        QStringLiteral("Lirwen.Onboarding"),
        QStringLiteral("AuthenticationView"),
        QSize(720, 480),
        { Appearance::Light },
        { signInCase("initial", false, {}) },
    });
    catalog.add({
        QStringLiteral("onboarding.emailForms"),
        QStringLiteral("Lirwen.Onboarding"),
        QStringLiteral("AuthenticationView"),
        QSize(720, 760),
        { Appearance::Light },
        {
            emailCase("not-verified", EmailAuthStep::NotVerified),
            emailCase(
                "sending", EmailAuthStep::NotVerified, [](SignInRig &rig) { rig.auth->setEmailAuthLoading(true); }),
            emailCase("sign-in", EmailAuthStep::SignIn),
            emailCase("sign-up", EmailAuthStep::SignUp),
            emailCase("confirmation-sent", EmailAuthStep::ConfirmationSent),
            emailCase("reset-password", EmailAuthStep::ResetPassword),
            emailCase("reset-sent", EmailAuthStep::ResetSent),
        },
    });
    catalog.add({
        QStringLiteral("onboarding.flow"),
        QStringLiteral("Lirwen.Onboarding"),
        QStringLiteral("OnboardingView"),
        QSize(1060, 750),
        { Appearance::Light },
        {
            flowCase("sign-in", OnboardingStep::Auth, {}),
            flowCase("permissions", OnboardingStep::Permissions,
                [](SignInRig &rig) {
                    guest(rig);
                    rig.setGrants(false, false);
                }),
            flowCase("permissions-one-grant", OnboardingStep::Permissions,
                [](SignInRig &rig) {
                    guest(rig);
                    rig.setGrants(true, false);
                }),
            flowCase("permissions-both-grants", OnboardingStep::Permissions,
                [](SignInRig &rig) {
                    guest(rig);
                    rig.setGrants(true, true);
                }),
            flowCase("permissions-privacy", OnboardingStep::PermissionsPrivacy,
                [](SignInRig &rig) {
                    guest(rig);
                    rig.setGrants(true, true);
                }),
            flowCase("microphone", OnboardingStep::MicrophoneSetup, guest),
            flowCase("language", OnboardingStep::LanguageSettings, guest),
            flowCase("shortcut", OnboardingStep::ShortcutSetup, guest),
            flowCase("shortcut-modal", OnboardingStep::ShortcutSetup, guest,
                [](OnboardingViewModel &flow) { flow.setShortcutChangeModalPresented(true); }),
            flowCase("learn-message", OnboardingStep::LearnMessage, guest),
            flowCase("learn-email", OnboardingStep::LearnEmail, guest),
            flowCase("learn-list", OnboardingStep::LearnList, guest),
        },
    });
    catalog.add({
        QStringLiteral("onboarding.allSet"),
        QStringLiteral("Lirwen.Onboarding"),
        QStringLiteral("OnboardingView"),
        QSize(1060, 750),
        { Appearance::Light },
        allSetCases(),
    });
    catalog.add({
        QStringLiteral("onboarding.allSetNarrow"),
        QStringLiteral("Lirwen.Onboarding"),
        QStringLiteral("OnboardingView"),
        QSize(560, 640),
        { Appearance::Light },
        allSetCases(),
    });
}

} // namespace lirwen::test
