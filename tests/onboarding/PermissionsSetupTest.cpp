#include "snapshots/PermissionsRig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using State = PermissionStepRowModel::State;
using Status = AudioAuthorizationStatus;

namespace {

struct OpeningCase {
    const char *name;
    Status microphone;
    bool trusted;
    State microphoneRow;
    State accessibilityRow;
    bool allGranted;
};

class PermissionsOpening : public ::testing::TestWithParam<OpeningCase> { };

TEST_P(PermissionsOpening, RowsFollowTheGrants)
{
    const OpeningCase &c = GetParam();
    PermissionsRig rig;
    rig.microphone.status = c.microphone;
    rig.accessibility.setTrusted(c.trusted);
    PermissionsSetupViewModel &model = rig.make();
    EXPECT_EQ(model.microphoneRow()->state(), c.microphoneRow);
    EXPECT_EQ(model.accessibilityRow()->state(), c.accessibilityRow);
    EXPECT_EQ(model.allGranted(), c.allGranted);
}

INSTANTIATE_TEST_SUITE_P(Grants, PermissionsOpening,
    ::testing::Values(OpeningCase { "neither", Status::NotDetermined, false, State::Ready, State::Waiting, false },
        OpeningCase { "accessibilityOnly", Status::NotDetermined, true, State::Ready, State::Granted, false },
        OpeningCase { "microphoneOnly", Status::Authorized, false, State::Granted, State::Ready, false },
        OpeningCase { "both", Status::Authorized, true, State::Granted, State::Granted, true },
        OpeningCase { "microphoneDenied", Status::Denied, false, State::NeedsSettings, State::Waiting, false },
        OpeningCase { "microphoneRestricted", Status::Restricted, true, State::NeedsSettings, State::Granted, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PermissionsSetup, MicrophoneAnswerDecidesTheRowAndActivatesAccessibility)
{
    for (const bool answer : { true, false }) {
        PermissionsRig rig;
        rig.microphone.status = Status::NotDetermined;
        rig.microphone.answer = answer;
        PermissionsSetupViewModel &model = rig.make();
        model.microphoneRow()->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.microphone.requests, 1);
        EXPECT_FALSE(model.microphoneRow()->isLoading());
        EXPECT_EQ(model.microphoneRow()->state(), answer ? State::Granted : State::NeedsSettings);
        EXPECT_EQ(model.microphoneRow()->shownTitle(),
            answer ? "Pelko can now use your microphone" : "Allow Pelko to use your microphone");
        EXPECT_EQ(model.accessibilityRow()->state(), answer ? State::Ready : State::Waiting);
        EXPECT_EQ(model.microphoneRow()->actionTitle(), answer ? "Allow" : "Open Settings");
    }
}

TEST(PermissionsSetup, NeedsSettingsOpensTheSettingsPageInsteadOfAsking)
{
    PermissionsRig rig;
    rig.microphone.status = Status::Denied;
    PermissionsSetupViewModel &model = rig.make();
    QSignalSpy changes(model.microphoneRow(), &PermissionStepRowModel::changed);
    model.microphoneRow()->click();
    EXPECT_EQ(rig.settings.opened, QList<SettingsPage> { SettingsPage::Sound });
    EXPECT_EQ(rig.microphone.requests, 0);
    EXPECT_EQ(model.microphoneRow()->state(), State::NeedsSettings);
    EXPECT_GE(changes.count(), 2); // the spinner on, then off at once
}

// The desktop shows no prompt and keeps the focus: without the second look a second later
// the row would wait for an activation that never comes.
TEST(PermissionsSetup, UntrustedAfterARequestLooksAgainAfterASecondThenOffersSettings)
{
    PermissionsRig rig;
    rig.microphone.status = Status::Authorized;
    PermissionsSetupViewModel &model = rig.make();
    PermissionStepRowModel &row = *model.accessibilityRow();
    row.click();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.accessibility.requests, 1);
    EXPECT_EQ(row.state(), State::AwaitingReturn);
    EXPECT_TRUE(row.awaitingAccessibilityResignAfterRequest());

    rig.clock.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(row.state(), State::AwaitingReturn);
    rig.clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(row.state(), State::NeedsSettings);
    EXPECT_TRUE(row.accessibilityPromptedForOpenSettings());
    EXPECT_FALSE(row.isLoading());
    EXPECT_EQ(row.actionTitle(), "Open Settings");

    EXPECT_TRUE(row.showsAction());
    EXPECT_EQ(row.settingsHint(), QString());
    row.click();
    EXPECT_EQ(rig.settings.opened, QList<SettingsPage> { SettingsPage::Accessibility });
    EXPECT_EQ(row.state(), State::NeedsSettings);
    // Where the desktop has no page to open: no button that would do nothing, the hint instead.
    rig.settings.opens = false;
    EXPECT_FALSE(row.showsAction());
    EXPECT_EQ(
        row.settingsHint(), "Turn on assistive technologies in your desktop's accessibility settings, then come back.");
    rig.settings.opens = true;

    // Granted in the settings; the checker's own activation refresh brings it in.
    rig.accessibility.setTrusted(true);
    rig.checker->refresh();
    EXPECT_EQ(row.state(), State::Granted);
    EXPECT_FALSE(row.accessibilityPromptedForOpenSettings());
    EXPECT_FALSE(row.awaitingAccessibilityResignAfterRequest());
    EXPECT_FALSE(row.isLoading());
    EXPECT_TRUE(model.allGranted());
}

TEST(PermissionsSetup, BusStartingLateIsFoundByTheSecondLook)
{
    PermissionsRig rig;
    rig.microphone.status = Status::Authorized;
    PermissionsSetupViewModel &model = rig.make();
    model.accessibilityRow()->click();
    QCoreApplication::processEvents();
    rig.accessibility.setTrusted(true);
    rig.clock.advance(PermissionStepRowModel::accessibilityRecheckDelay);
    EXPECT_EQ(model.accessibilityRow()->state(), State::Granted);
    EXPECT_FALSE(model.accessibilityRow()->isLoading());
}

TEST(PermissionsSetup, ActivationWhileAwaitingDecides)
{
    for (const bool trustedMeanwhile : { true, false }) {
        PermissionsRig rig;
        rig.microphone.status = Status::Authorized;
        PermissionsSetupViewModel &model = rig.make();
        PermissionStepRowModel &row = *model.accessibilityRow();
        row.click();
        QCoreApplication::processEvents();
        rig.accessibility.setTrusted(trustedMeanwhile);
        model.applicationActivated();
        EXPECT_EQ(row.state(), trustedMeanwhile ? State::Granted : State::NeedsSettings);
        EXPECT_FALSE(row.isLoading());
        EXPECT_FALSE(row.awaitingAccessibilityResignAfterRequest());
        EXPECT_EQ(row.accessibilityPromptedForOpenSettings(), !trustedMeanwhile);
        // The pending second look has nothing left to do.
        rig.clock.advance(PermissionStepRowModel::accessibilityRecheckDelay);
        EXPECT_EQ(row.state(), trustedMeanwhile ? State::Granted : State::NeedsSettings);
    }
}

TEST(PermissionsSetup, ActivationWithoutARequestChangesNothing)
{
    PermissionsRig rig;
    rig.microphone.status = Status::Authorized;
    PermissionsSetupViewModel &model = rig.make();
    model.applicationActivated();
    EXPECT_EQ(model.accessibilityRow()->state(), State::Ready);
}

TEST(PermissionsSetup, TrustedRightAwayEndsTheSpinner)
{
    PermissionsRig rig;
    rig.microphone.status = Status::Authorized;
    rig.accessibility.requestGrants = true;
    PermissionsSetupViewModel &model = rig.make();
    model.accessibilityRow()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.accessibilityRow()->state(), State::Granted);
    EXPECT_FALSE(model.accessibilityRow()->isLoading());
}

TEST(PermissionsSetup, LosingAGrantOnThePrivacyPageStepsBack)
{
    struct Case {
        const char *step;
        const char *after;
    };
    for (const Case c : { Case { "permissionsPrivacy", "permissions" }, Case { "permissions", "permissions" },
             Case { "microphoneSetup", "microphoneSetup" } }) {
        PermissionsRig rig;
        rig.microphone.status = Status::Authorized;
        rig.accessibility.setTrusted(true);
        PermissionsSetupViewModel &model = rig.make(QString::fromLatin1(c.step));
        rig.accessibility.setTrusted(false);
        rig.checker->refresh();
        EXPECT_EQ(model.onboardingStep(), QString::fromLatin1(c.after)) << c.step;
    }
}

TEST(PermissionsSetup, FirstValueAndRegainingDoNotStepBack)
{
    PermissionsRig rig;
    rig.microphone.status = Status::NotDetermined;
    PermissionsSetupViewModel &model = rig.make(PermissionsSetupViewModel::privacyStep);
    EXPECT_EQ(model.onboardingStep(), PermissionsSetupViewModel::privacyStep);
    QSignalSpy next(&model, &PermissionsSetupViewModel::nextStepRequested);
    model.continueTapped();
    EXPECT_EQ(next.count(), 1);
}

TEST(PermissionsSetup, LeavingDuringARequestLetsItFinishAlone)
{
    PermissionsRig rig;
    rig.microphone.status = Status::Authorized;
    rig.make();
    rig.model->accessibilityRow()->click();
    rig.model.reset();
    QCoreApplication::processEvents();
    rig.clock.advance(PermissionStepRowModel::accessibilityRecheckDelay);
    EXPECT_EQ(rig.accessibility.requests, 1);
}

} // namespace
