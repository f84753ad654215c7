#pragma once

#include "onboarding/OnboardingStepViews.h"
#include "settings/ShortcutsSettingsSectionModel.h"
#include "snapshots/LanguageRig.h"
#include "snapshots/LearnRig.h"
#include "snapshots/MicrophoneRig.h"
#include "snapshots/SignInRig.h"

#include <QObject>

namespace lirwen::test {

// The step screens' factory as the running program makes it, for a flow on a sign-in rig: the
// rig's permission checker, microphone access and defaults, with the step rigs' fakes for the
// devices, languages, shortcuts and history. It records the shell's two callables.
class OnboardingStepsRig : public QObject {
public:
    OnboardingStepsRig(SignInRig &signIn, Clock &clock, QObject *parent = nullptr)
        : QObject(parent)
        , microphone({ { 1, QStringLiteral("MacBook Pro Microphone"), QStringLiteral("mb") },
              { 2, QStringLiteral("USB Audio Device"), QStringLiteral("usb") } })
        , section(new ShortcutsSettingsSectionModel(learn.views, learn.flags, learn.defaults, &learn))
        , steps({ signIn.permissions, signIn.microphone, clock, microphone.center, microphone.manager,
              FakeCaptureUnit::factory(microphone.capture), languages.settings, languages.locales, signIn.defaults,
              learn.monitor, learn.views, *section, learn.shortcuts, learn.history, learn.userName,
              [this] { ++resets; }, [this](bool active) { emailDemoActive = active; } })
    {
    }

    MicrophoneRig microphone;
    LanguageRig languages;
    LearnRig learn;
    ShortcutsSettingsSectionModel *section;
    OnboardingStepViews steps;
    int resets = 0;
    bool emailDemoActive = false;
};

} // namespace lirwen::test
