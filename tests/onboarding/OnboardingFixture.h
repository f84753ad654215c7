#pragma once

#include "onboarding/AccountSheetViewModel.h"
#include "onboarding/AuthenticationViewModel.h"
#include "onboarding/OnboardingViewModel.h"
#include "snapshots/SignInRig.h"
#include "support/FakeAuthService.h"
#include "support/ManualClock.h"
#include "support/RecordingAnalyticsClient.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace lirwen::test {

// The real manager against the fake service (and its "/auth/check-user") on loopback, with
// the analytics events recorded.
class OnboardingFixture : public ::testing::Test {
protected:
    OnboardingFixture() { fake.serveBackendAccountEndpoints(); }
    // A platform record the manager sends after a sign-in ends before the service goes, so no
    // task is left waiting for an answer.
    ~OnboardingFixture() override
    {
        waitUntil([&] { return !rig.auth->isRecordingPlatform() && !rig.auth->isAuthActionInProgress(); }, 3000);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<OnboardingViewModel> makeFlow(OnboardingStep step = OnboardingStep::Auth)
    {
        auto flow = std::make_unique<OnboardingViewModel>(
            rig.context(), rig.dictionary, rig.permissions, *rig.authorization, clock, step);
        flow->start();
        return flow;
    }

    QList<RecordingAnalyticsClient::Event> choiceEvents() const
    {
        QList<RecordingAnalyticsClient::Event> events;
        for (const auto &event : analytics.events())
            if (event.name == OnboardingViewModel::authChoiceEvent)
                events << event;
        return events;
    }

    // An account at the service, signed in with its password through the manager.
    void signInWithPassword(const QString &address = QStringLiteral("ada@example.com"))
    {
        if (!fake.userByEmail(address))
            fake.addUser(address, QStringLiteral("secret-1"), recordedPlatform());
        runTask(rig.auth->signInWithEmail(address, QStringLiteral("secret-1")));
        EXPECT_TRUE(waitUntil([&] { return rig.auth->isSignedIn(); }));
    }

    // A platform map naming this platform, so the sign-in sends no platform record.
    static QJsonObject recordedPlatform(QJsonObject metadata = {})
    {
        metadata.insert(QStringLiteral("platforms"),
            QJsonObject { { QStringLiteral("mac"),
                QJsonObject { { QStringLiteral("first_seen_at"), QStringLiteral("2026-01-01T00:00:00Z") } } } });
        metadata.insert(QStringLiteral("signup_platform"), QStringLiteral("mac"));
        return metadata;
    }

    RecordingAnalyticsClient analytics;
    ManualClock clock;
    FakeAuthService fake { clock };
    SignInRig rig { clock, &fake };
};

} // namespace lirwen::test
