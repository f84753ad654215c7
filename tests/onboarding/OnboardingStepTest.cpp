#include "onboarding/OnboardingStep.h"

#include <gtest/gtest.h>

namespace lirwen::test {

TEST(OnboardingStepTest, RawValuesRoundTripAndOutsideValuesGiveNone)
{
    ASSERT_EQ(OnboardingSteps::all().size(), 9);
    for (int raw = 0; raw < 9; ++raw) {
        const auto step = OnboardingSteps::fromRawValue(raw);
        ASSERT_TRUE(step);
        EXPECT_EQ(OnboardingSteps::rawValue(*step), raw);
        EXPECT_EQ(OnboardingSteps::fromName(OnboardingSteps::name(*step)), step);
    }
    EXPECT_FALSE(OnboardingSteps::fromRawValue(-1));
    EXPECT_FALSE(OnboardingSteps::fromRawValue(9));
    EXPECT_FALSE(OnboardingSteps::fromName(QStringLiteral("Auth")));
}

} // namespace lirwen::test
