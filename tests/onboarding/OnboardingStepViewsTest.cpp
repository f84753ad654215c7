#include "onboarding/OnboardingStepViews.h"

#include "snapshots/LanguageRig.h"
#include "snapshots/LearnRig.h"
#include "snapshots/MicrophoneRig.h"
#include "snapshots/PermissionsRig.h"
#include "snapshots/ShortcutSectionRig.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

TEST(OnboardingStepViews, MakesEachStepsModelUnderItsOwner)
{
    PermissionsRig permissions;
    permissions.make();
    MicrophoneRig microphone;
    LanguageRig languages;
    LearnRig learn;
    ShortcutsSettingsSectionModel section(learn.views, learn.flags, learn.defaults);
    OnboardingStepViews steps({ *permissions.checker, permissions.microphone, microphone.clock, microphone.center,
        microphone.manager, FakeCaptureUnit::factory(microphone.capture), languages.settings, languages.locales,
        learn.defaults, learn.monitor, learn.views, section, learn.shortcuts, learn.history, learn.userName, {}, {} });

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
    EXPECT_EQ(steps.shortcutSection(), &section);
    owner.reset();
    for (const QPointer<QObject> &model : made)
        EXPECT_FALSE(model);
}

} // namespace
