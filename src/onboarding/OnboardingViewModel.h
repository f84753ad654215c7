#pragma once

#include "onboarding/AccountSheetViewModel.h"
#include "onboarding/AuthenticationViewModel.h"
#include "onboarding/OnboardingStep.h"
#include "onboarding/SignInContext.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class AuthorizationManager;
class Clock;
class DictionaryStore;
class PermissionChecker;

// The first-run flow: the step on screen, going forward and back, the all-set screen, the
// account sheet over it, and the end of onboarding. It follows the manager: a sign-in on the
// sign-in step moves on (recorded once as the account choice), a lost session returns to the
// sign-in step. The step screens do the work; the flow only moves between them.
class OnboardingViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by AppState and passed in as a required property")
    Q_PROPERTY(QString currentStep READ currentStepName NOTIFY currentStepChanged)
    Q_PROPERTY(bool showsHeader READ showsHeader NOTIFY currentStepChanged)
    Q_PROPERTY(bool showsAllSet READ showsAllSet NOTIFY showsAllSetChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)
    Q_PROPERTY(QVariantList progressSegments READ progressSegments NOTIFY progressSegmentsChanged)
    Q_PROPERTY(bool allSetForGuest READ allSetForGuest NOTIFY allSetForGuestChanged)
    Q_PROPERTY(bool shortcutChangeModalPresented READ shortcutChangeModalPresented WRITE setShortcutChangeModalPresented
            NOTIFY shortcutChangeModalPresentedChanged)
    Q_PROPERTY(lirwen::AuthenticationViewModel *authentication READ authentication NOTIFY authenticationChanged)
    Q_PROPERTY(lirwen::AccountSheetViewModel *accountSheet READ accountSheet CONSTANT)
public:
    static inline const QString authChoiceEvent = QStringLiteral("onboarding_auth_choice");
    static constexpr int newAccountSeconds = 120;

    OnboardingViewModel(SignInContext context, DictionaryStore &dictionary, PermissionChecker &permissions,
        AuthorizationManager &authorization, Clock &clock, OnboardingStep initialStep = OnboardingStep::Auth,
        QObject *parent = nullptr);
    ~OnboardingViewModel() override;

    OnboardingStep currentStep() const { return m_currentStep; }
    QString currentStepName() const { return OnboardingSteps::name(m_currentStep); }
    bool showsHeader() const { return m_currentStep != OnboardingStep::Auth; }
    bool showsAllSet() const { return m_showsAllSet; }
    bool canGoBack() const;
    QVariantList progressSegments() const;
    bool allSetForGuest() const;
    bool shortcutChangeModalPresented() const { return m_shortcutChangeModalPresented; }
    void setShortcutChangeModalPresented(bool presented);
    bool showSignInSheet() const;
    AuthenticationViewModel *authentication() const { return m_authentication; }
    AccountSheetViewModel *accountSheet() const { return m_accountSheet; }

    // The flow came on screen: a user already signed in passes the sign-in step (no event).
    Q_INVOKABLE void start();
    Q_INVOKABLE void goToNextStep();
    // The back button: the all-set screen returns to its step; none on auth and permissions.
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goToPreviousStep();
    // "Finish" on the all-set screen.
    Q_INVOKABLE void completeOnboarding();
    Q_INVOKABLE void openAccountSheet();
    // The step screens that hold the step (permissions, learn) set it.
    void setCurrentStep(OnboardingStep step);
    Q_INVOKABLE void setCurrentStepName(const QString &name);
    // A step screen's model joins the flow: its "next" moves the flow on; a permissions or learn
    // model takes the flow's step at once and holds it both ways; a shortcut model's change
    // modal is the flow's modal, both ways. The connections go with the model.
    Q_INVOKABLE void hostStep(QObject *stepModel);

    void continueAsGuest();
    void trackAccountChoice();
    // The "onboarding_auth_choice" properties for an account; public for its tests.
    QVariantMap accountChoiceProperties() const;

signals:
    void currentStepChanged();
    void showsAllSetChanged();
    void canGoBackChanged();
    void progressSegmentsChanged();
    void allSetForGuestChanged();
    void shortcutChangeModalPresentedChanged();
    void authenticationChanged();

private:
    void setShowsAllSet(bool shows);
    void evaluateSignedIn();
    void signedInChanged(bool wasSignedIn, bool isSignedIn);
    void sessionChanged();
    void finish();
    void renewAuthentication();
    template <typename Model> void followNext(Model *model);
    template <typename Model> void holdStep(Model *model, OnboardingStep first, OnboardingStep last);

    SignInContext m_context;
    DictionaryStore &m_dictionary;
    PermissionChecker &m_permissions;
    AuthorizationManager &m_authorization;
    Clock &m_clock;
    OnboardingStep m_currentStep;
    bool m_showsAllSet = false;
    bool m_shortcutChangeModalPresented = false;
    bool m_started = false;
    bool m_wasSignedIn = false;
    bool m_hadSession = false;
    bool m_lastCanGoBack = false;
    QPointer<AuthenticationViewModel> m_authentication;
    AccountSheetViewModel *m_accountSheet;
};

} // namespace lirwen
