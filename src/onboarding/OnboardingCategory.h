#pragma once

#include "onboarding/OnboardingStep.h"

#include <QList>
#include <QString>

namespace lirwen {

// The three groups of steps the progress bar shows; the auth step and the last practice step
// belong to none.
enum class OnboardingCategory { Permissions, Setup, Learn };

// Where a category's bar stands against the step on screen.
enum class OnboardingSegmentState { Completed, Current, Upcoming };

namespace OnboardingCategories {
// Permissions, setup, learn.
const QList<OnboardingCategory> &all();
QString rawValue(OnboardingCategory category); // "permissions", "setup", "learn"
QString title(OnboardingCategory category); // "Permissions", "Setup", "Learn"
const QList<OnboardingStep> &steps(OnboardingCategory category);
QString stateName(OnboardingSegmentState state); // "completed", "current", "upcoming"

OnboardingSegmentState segmentState(OnboardingCategory category, OnboardingStep currentStep);
// How much of the category's bar is filled, 0 to 1. The permissions bar counts the grants
// while its first step is on screen.
double segmentFill(
    OnboardingCategory category, OnboardingStep currentStep, bool microphoneGranted, bool accessibilityGranted);
} // namespace OnboardingCategories

} // namespace lirwen
