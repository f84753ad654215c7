#include "onboarding/OnboardingCategory.h"

#include <gtest/gtest.h>

namespace lirwen::test {

using S = OnboardingSegmentState;
using C = OnboardingCategory;

struct SegmentCase {
    OnboardingStep step;
    S permissions, setup, learn;
    double setupFill, learnFill; // the permissions fill depends on the grants, below
};

class SegmentTest : public ::testing::TestWithParam<SegmentCase> { };

TEST_P(SegmentTest, StateAndFillForEveryGrant)
{
    const SegmentCase c = GetParam();
    EXPECT_EQ(OnboardingCategories::segmentState(C::Permissions, c.step), c.permissions);
    EXPECT_EQ(OnboardingCategories::segmentState(C::Setup, c.step), c.setup);
    EXPECT_EQ(OnboardingCategories::segmentState(C::Learn, c.step), c.learn);
    for (const bool microphone : { false, true }) {
        for (const bool accessibility : { false, true }) {
            SCOPED_TRACE(testing::Message() << "microphone " << microphone << ", accessibility " << accessibility);
            double permissionsFill = 0;
            if (c.permissions == S::Completed)
                permissionsFill = 1;
            else if (c.step == OnboardingStep::PermissionsPrivacy)
                permissionsFill = 2.0 / 3.0;
            else if (c.step == OnboardingStep::Permissions)
                permissionsFill = (int(microphone) + int(accessibility)) / 3.0;
            EXPECT_DOUBLE_EQ(
                OnboardingCategories::segmentFill(C::Permissions, c.step, microphone, accessibility), permissionsFill);
            EXPECT_DOUBLE_EQ(
                OnboardingCategories::segmentFill(C::Setup, c.step, microphone, accessibility), c.setupFill);
            EXPECT_DOUBLE_EQ(
                OnboardingCategories::segmentFill(C::Learn, c.step, microphone, accessibility), c.learnFill);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SegmentTest,
    ::testing::Values(SegmentCase { OnboardingStep::Auth, S::Upcoming, S::Upcoming, S::Upcoming, 0, 0 },
        SegmentCase { OnboardingStep::Permissions, S::Current, S::Upcoming, S::Upcoming, 0, 0 },
        SegmentCase { OnboardingStep::PermissionsPrivacy, S::Current, S::Upcoming, S::Upcoming, 0, 0 },
        SegmentCase { OnboardingStep::MicrophoneSetup, S::Completed, S::Current, S::Upcoming, 0, 0 },
        SegmentCase { OnboardingStep::LanguageSettings, S::Completed, S::Current, S::Upcoming, 1.0 / 3.0, 0 },
        SegmentCase { OnboardingStep::ShortcutSetup, S::Completed, S::Current, S::Upcoming, 2.0 / 3.0, 0 },
        SegmentCase { OnboardingStep::LearnMessage, S::Completed, S::Completed, S::Current, 1, 0 },
        SegmentCase { OnboardingStep::LearnEmail, S::Completed, S::Completed, S::Current, 1, 0.5 },
        SegmentCase { OnboardingStep::LearnList, S::Completed, S::Completed, S::Completed, 1, 1 }));

TEST(OnboardingCategoryTest, TitlesAndStepsInOrder)
{
    QStringList titles;
    for (C category : OnboardingCategories::all())
        titles << OnboardingCategories::title(category) + QLatin1Char('/') + OnboardingCategories::rawValue(category);
    EXPECT_EQ(titles, (QStringList { "Permissions/permissions", "Setup/setup", "Learn/learn" }));
    EXPECT_EQ(OnboardingCategories::steps(C::Learn),
        (QList<OnboardingStep> { OnboardingStep::LearnMessage, OnboardingStep::LearnEmail }));
}

} // namespace lirwen::test
