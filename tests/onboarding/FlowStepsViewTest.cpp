// The flow with its real step screens, as the running program hosts them: each step shows its
// own view over a model from the step factory, the keyboard moves on, and the step, the
// shortcut modal and the learn step's leaving follow the flow.
#include "OnboardingFixture.h"
#include "onboarding/LearnViewModel.h"
#include "onboarding/PermissionsSetupViewModel.h"
#include "onboarding/ShortcutSetupViewModel.h"
#include "snapshots/OnboardingStepsRig.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>

namespace lirwen::test {

namespace {

class FlowStepsViewTest : public OnboardingFixture {
protected:
    void open(OnboardingStep step)
    {
        rig.signInLocally(true);
        rig.setGrants(true, true);
        flow = makeFlow(step);
        view = std::make_unique<ViewSnapshot>(ViewSnapshot::Options { QSize(1060, 750) });
        ASSERT_TRUE(view->load(QStringLiteral("Lirwen.Onboarding"), QStringLiteral("OnboardingView"),
            { { QStringLiteral("viewModel"), QVariant::fromValue(flow.get()) },
                { QStringLiteral("stepViews"), QVariant::fromValue(&steps.steps) } }))
            << view->problemText().toStdString();
        view->window()->requestActivate();
        view->advance(100);
    }
    void key(Qt::Key key)
    {
        QTest::keyClick(view->window(), key, Qt::NoModifier);
        view->advance(600); // the step's spring
        QCoreApplication::processEvents();
    }
    QString focusedName() const
    {
        const QQuickItem *item = view->window()->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // Tab until the named control has the focus, then Space presses it.
    void pressByKeyboard(const QString &name)
    {
        for (int i = 0; i < 16 && focusedName() != name; ++i)
            key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), name) << "on " << flow->currentStepName().toStdString();
        key(Qt::Key_Space);
    }
    // The step view on screen, by its name in the flow.
    QQuickItem *stepView(const char *name) const { return view->item(QString::fromLatin1(name)); }

    OnboardingStepsRig steps { rig, clock };
    std::unique_ptr<OnboardingViewModel> flow;
    std::unique_ptr<ViewSnapshot> view;
};

struct StepCase {
    OnboardingStep step;
    const char *view;
    const char *button; // the control that moves on
    OnboardingStep next; // the all-set screen after learnEmail shows as learnEmail
};

// From permissions to the all-set screen by Tab and Space alone, each step on its real screen.
TEST_F(FlowStepsViewTest, EachStepShowsItsRealScreenAndTheKeyboardMovesOn)
{
    const StepCase walk[] = {
        { OnboardingStep::Permissions, "permissionsStep", "continueButton", OnboardingStep::PermissionsPrivacy },
        { OnboardingStep::PermissionsPrivacy, "permissionsStep", "continueButton", OnboardingStep::MicrophoneSetup },
        { OnboardingStep::MicrophoneSetup, "microphoneStep", "yesButton", OnboardingStep::LanguageSettings },
        { OnboardingStep::LanguageSettings, "languageStep", "continueButton", OnboardingStep::ShortcutSetup },
        { OnboardingStep::ShortcutSetup, "shortcutStep", "yesButton", OnboardingStep::LearnMessage },
        { OnboardingStep::LearnMessage, "learnStep", "skipButton", OnboardingStep::LearnEmail },
        { OnboardingStep::LearnEmail, "learnStep", "skipButton", OnboardingStep::LearnEmail },
    };
    open(OnboardingStep::Permissions);
    for (const StepCase &c : walk) {
        SCOPED_TRACE(OnboardingSteps::name(c.step).toStdString());
        ASSERT_EQ(flow->currentStep(), c.step);
        QQuickItem *screen = stepView(c.view);
        ASSERT_TRUE(screen && screen->isVisible());
        // The view's model came from the factory, as a child of the view or of the loader that
        // holds it: it goes with the screen.
        auto *model = screen->property("viewModel").value<QObject *>();
        ASSERT_TRUE(model);
        EXPECT_TRUE(model->parent() == screen || model->parent() == screen->parentItem());
        if (model->metaObject()->indexOfProperty("onboardingStep") >= 0) {
            EXPECT_EQ(model->property("onboardingStep").toString(), OnboardingSteps::name(c.step));
        }
        const QPointer<LearnViewModel> learn = qobject_cast<LearnViewModel *>(model);
        pressByKeyboard(QString::fromLatin1(c.button));
        EXPECT_EQ(flow->currentStep(), c.next);
        // Tab passed through the demo boxes without typing into them.
        if (learn) {
            EXPECT_EQ(learn->messageText(), QString());
            EXPECT_EQ(learn->emailBodyText(), QString());
        }
    }
    EXPECT_TRUE(flow->showsAllSet());
    EXPECT_TRUE(view->item(QStringLiteral("allSetView")));
    EXPECT_FALSE(stepView("learnStep"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The learn step, going away before onboarding is complete, reset the session once.
    EXPECT_EQ(steps.resets, 1);
    EXPECT_TRUE(view->ok()) << view->problemText().toStdString();
}

// One screen and one model for permissions and its privacy page, and for the learn steps; the
// step moves both ways between the flow and the model.
TEST_F(FlowStepsViewTest, APermissionsAndALearnScreenKeepTheirModelAcrossTheirSteps)
{
    open(OnboardingStep::MicrophoneSetup);
    flow->goBack();
    view->advance(600);
    QQuickItem *screen = stepView("permissionsStep");
    ASSERT_TRUE(screen);
    QPointer<PermissionsSetupViewModel> permissions
        = screen->property("viewModel").value<PermissionsSetupViewModel *>();
    ASSERT_TRUE(permissions);
    EXPECT_EQ(permissions->onboardingStep(), PermissionsSetupViewModel::privacyStep);
    EXPECT_TRUE(view->item(QStringLiteral("privacyPanel"))->isVisible());
    // A grant lost on the privacy page: the model moves the flow back to the rows.
    rig.setGrants(true, false);
    view->advance(600);
    EXPECT_EQ(flow->currentStep(), OnboardingStep::Permissions);
    EXPECT_EQ(stepView("permissionsStep"), screen);
    EXPECT_EQ(screen->property("viewModel").value<QObject *>(), permissions.data());
    EXPECT_TRUE(view->item(QStringLiteral("microphoneRow"))->isVisible());
    // Leaving the screen takes its model with it.
    flow->setCurrentStep(OnboardingStep::LearnMessage);
    view->advance(600);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old screen
    EXPECT_FALSE(permissions);

    QQuickItem *learnScreen = stepView("learnStep");
    ASSERT_TRUE(learnScreen);
    auto *learn = learnScreen->property("viewModel").value<LearnViewModel *>();
    ASSERT_TRUE(learn);
    EXPECT_FALSE(steps.emailDemoActive);
    flow->goToNextStep();
    view->advance(600);
    EXPECT_EQ(stepView("learnStep"), learnScreen);
    EXPECT_EQ(learn->onboardingStep(), LearnViewModel::learnEmail);
    EXPECT_TRUE(steps.emailDemoActive);
    learn->setOnboardingStep(LearnViewModel::learnMessage);
    EXPECT_EQ(flow->currentStep(), OnboardingStep::LearnMessage);
    EXPECT_TRUE(view->ok()) << view->problemText().toStdString();
}

// The change modal is the flow's: either side opens it, Escape closes both, and leaving the
// step closes it.
TEST_F(FlowStepsViewTest, TheShortcutModalFollowsTheFlowBothWays)
{
    open(OnboardingStep::ShortcutSetup);
    auto *shortcut = stepView("shortcutStep")->property("viewModel").value<ShortcutSetupViewModel *>();
    ASSERT_TRUE(shortcut);
    auto modalShown = [&] {
        const QQuickItem *section = view->item(QStringLiteral("shortcutsSection"));
        return section && section->isVisible();
    };
    ASSERT_FALSE(modalShown());

    pressByKeyboard(QStringLiteral("changeShortcutButton"));
    EXPECT_TRUE(flow->shortcutChangeModalPresented());
    EXPECT_TRUE(modalShown());
    key(Qt::Key_Escape);
    EXPECT_FALSE(flow->shortcutChangeModalPresented());
    EXPECT_FALSE(shortcut->isShortcutChangePresented());
    EXPECT_FALSE(modalShown());

    flow->setShortcutChangeModalPresented(true);
    view->advance(300);
    EXPECT_TRUE(shortcut->isShortcutChangePresented());
    EXPECT_TRUE(modalShown());
    flow->goBack();
    view->advance(600);
    EXPECT_FALSE(flow->shortcutChangeModalPresented());
    EXPECT_FALSE(modalShown());
    EXPECT_TRUE(stepView("languageStep"));
    EXPECT_TRUE(view->ok()) << view->problemText().toStdString();
}

} // namespace

} // namespace lirwen::test
