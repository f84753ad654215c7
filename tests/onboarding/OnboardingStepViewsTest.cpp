#include "onboarding/OnboardingStepViews.h"

#include "snapshots/OnboardingStepsRig.h"
#include "support/ManualClock.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

TEST(OnboardingStepViews, MakesEachStepsModelUnderItsOwner)
{
    ManualClock clock;
    SignInRig signIn(clock);
    OnboardingStepsRig rig(signIn, clock);
    OnboardingStepViews &steps = rig.steps;

    auto owner = std::make_unique<QObject>();
    const QList<QPointer<QObject>> made { steps.permissions(PermissionsSetupViewModel::privacyStep, owner.get()),
        steps.microphone(owner.get()), steps.languages(owner.get()), steps.shortcut(owner.get()),
        steps.learn(LearnViewModel::learnEmail, owner.get()) };
    for (const QPointer<QObject> &model : made) {
        ASSERT_TRUE(model);
        EXPECT_EQ(model->parent(), owner.get());
    }
    EXPECT_EQ(qobject_cast<PermissionsSetupViewModel *>(made.first())->onboardingStep(),
        PermissionsSetupViewModel::privacyStep);
    EXPECT_EQ(steps.shortcutSection(), rig.section);
    owner.reset();
    for (const QPointer<QObject> &model : made)
        EXPECT_FALSE(model);
}

} // namespace
