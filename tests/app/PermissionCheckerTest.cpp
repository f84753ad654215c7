#include "app/PermissionChecker.h"

#include "platform/Env.h"
#include "support/FakeAccessibilityTrust.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/FakeSettingsOpener.h"
#include "support/RawValueRoundTrip.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class PermissionCheckerTest : public ::testing::Test {
protected:
    std::unique_ptr<PermissionChecker> make()
    {
        return std::make_unique<PermissionChecker>(microphone, accessibility, settings, env);
    }

    FakeMicrophoneAccess microphone;
    FakeAccessibilityTrust accessibility;
    FakeSettingsOpener settings;
    MapEnv env;
};

TEST_F(PermissionCheckerTest, ReadsBothGrantsAtCreationAndNotifiesOnlyOnChange)
{
    microphone.status = AudioAuthorizationStatus::Authorized;
    accessibility.checks = { true, true, false };
    auto checker = make();
    EXPECT_TRUE(checker->microphoneGranted());
    EXPECT_FALSE(checker->accessibilityGranted());
    EXPECT_EQ(checker->accessibilityChecks(), (AccessibilityTrust::Checks { true, true, false }));

    QSignalSpy microphoneSpy(checker.get(), &PermissionChecker::microphoneGrantedChanged);
    QSignalSpy accessibilitySpy(checker.get(), &PermissionChecker::accessibilityGrantedChanged);
    checker->refresh();
    EXPECT_EQ(microphoneSpy.count(), 0);
    EXPECT_EQ(accessibilitySpy.count(), 0);

    accessibility.setTrusted(true);
    checker->refresh();
    EXPECT_TRUE(checker->accessibilityGranted());
    EXPECT_EQ(accessibilitySpy.count(), 1);
    EXPECT_EQ(microphoneSpy.count(), 0);

    // Anything but authorized is not granted.
    for (const auto status : { AudioAuthorizationStatus::NotDetermined, AudioAuthorizationStatus::Denied,
             AudioAuthorizationStatus::Restricted }) {
        microphone.status = status;
        checker->refresh();
        EXPECT_FALSE(checker->microphoneGranted());
    }
    EXPECT_EQ(microphoneSpy.count(), 1);
}

TEST_F(PermissionCheckerTest, InsideAPreviewTheFlagsStayFalse)
{
    microphone.status = AudioAuthorizationStatus::Authorized;
    accessibility.setTrusted(true);
    env.set(QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS"), QStringLiteral("1"));
    auto checker = make();
    EXPECT_FALSE(checker->microphoneGranted());
    EXPECT_FALSE(checker->accessibilityGranted());
    EXPECT_EQ(accessibility.checkCount, 0);

    env.set(QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS"), QStringLiteral("0"));
    checker->refresh();
    EXPECT_TRUE(checker->microphoneGranted());
    EXPECT_TRUE(checker->accessibilityGranted());
}

struct MicrophoneRequestCase {
    const char *name;
    AudioAuthorizationStatus status;
    int requests;
    bool opensSettings;
};

class MicrophoneRequestTest : public PermissionCheckerTest,
                              public ::testing::WithParamInterface<MicrophoneRequestCase> { };

TEST_P(MicrophoneRequestTest, AsksOpensOrDoesNothingByStatus)
{
    const MicrophoneRequestCase c = GetParam();
    microphone.status = c.status;
    auto checker = make();
    const bool before = checker->microphoneGranted();
    runTask(checker->request(Permission::Microphone));
    EXPECT_EQ(microphone.requests, c.requests);
    EXPECT_EQ(settings.opened, c.opensSettings ? QList<SettingsPage> { SettingsPage::Sound } : QList<SettingsPage> {});
    // The request refreshes nothing itself.
    EXPECT_EQ(checker->microphoneGranted(), before);
}

INSTANTIATE_TEST_SUITE_P(Statuses, MicrophoneRequestTest,
    ::testing::Values(MicrophoneRequestCase { "notDetermined", AudioAuthorizationStatus::NotDetermined, 1, false },
        MicrophoneRequestCase { "authorized", AudioAuthorizationStatus::Authorized, 0, false },
        MicrophoneRequestCase { "denied", AudioAuthorizationStatus::Denied, 0, true },
        MicrophoneRequestCase { "restricted", AudioAuthorizationStatus::Restricted, 0, true }),
    test::CaseName());

TEST_F(PermissionCheckerTest, AccessibilityIsRequestedOnlyWhenNotTrusted)
{
    accessibility.setTrusted(true);
    auto checker = make();
    runTask(checker->request(Permission::Accessibility));
    EXPECT_EQ(accessibility.requests, 0);

    accessibility.checks = { true, true, false };
    accessibility.requestGrants = true;
    runTask(checker->request(Permission::Accessibility));
    EXPECT_EQ(accessibility.requests, 1);
    EXPECT_TRUE(settings.opened.isEmpty());
}

TEST_F(PermissionCheckerTest, SettingsPagesAndWhetherTheyOpened)
{
    auto checker = make();
    EXPECT_TRUE(checker->openSystemSettings(Permission::Microphone));
    EXPECT_TRUE(checker->openSystemSettings(Permission::Accessibility));
    EXPECT_EQ(settings.opened, (QList<SettingsPage> { SettingsPage::Sound, SettingsPage::Accessibility }));
    settings.opens = false;
    EXPECT_FALSE(checker->openSystemSettings(Permission::Accessibility));
}

TEST_F(PermissionCheckerTest, AGrantGivenElsewhereShowsWhenTheApplicationBecomesActive)
{
    auto checker = make();
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    ASSERT_TRUE(app);
    checker->refreshWhenActivated(app);
    accessibility.setTrusted(true);
    emit app->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(checker->accessibilityGranted());
    emit app->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(checker->accessibilityGranted());
}

TEST_F(PermissionCheckerTest, FollowsItsSourcesWithoutTheWindow)
{
    microphone.status = AudioAuthorizationStatus::NotDetermined;
    accessibility.setTrusted(false);
    auto checker = make();
    QSignalSpy microphoneSpy(checker.get(), &PermissionChecker::microphoneGrantedChanged);
    QSignalSpy accessibilitySpy(checker.get(), &PermissionChecker::accessibilityGrantedChanged);

    // The sound server reports from its own thread: published on this one, a turn later.
    microphone.change(AudioAuthorizationStatus::Authorized);
    EXPECT_FALSE(checker->microphoneGranted());
    EXPECT_TRUE(waitUntil([&] { return checker->microphoneGranted(); }));
    EXPECT_EQ(microphoneSpy.count(), 1);

    accessibility.change(true);
    EXPECT_TRUE(checker->accessibilityGranted());
    EXPECT_EQ(accessibilitySpy.count(), 1);

    // Gone again: the bus went away, the server restarted.
    accessibility.change(false);
    microphone.change(AudioAuthorizationStatus::NotDetermined);
    EXPECT_FALSE(checker->accessibilityGranted());
    EXPECT_TRUE(waitUntil([&] { return !checker->microphoneGranted(); }));

    // A checker gone leaves no handler behind.
    checker.reset();
    EXPECT_FALSE(microphone.handler);
    EXPECT_FALSE(accessibility.handler);
}

TEST(PermissionTest, CasesInOrderWithTheirWords)
{
    EXPECT_EQ(allPermissions(), (QList<Permission> { Permission::Microphone, Permission::Accessibility }));
    EXPECT_EQ(rawValue(Permission::Accessibility), QStringLiteral("accessibility"));
}

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Permissions, RawValueRoundTrip, Permission);
