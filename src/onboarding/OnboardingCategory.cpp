#include "onboarding/OnboardingCategory.h"

namespace lirwen::OnboardingCategories {

const QList<OnboardingCategory> &all()
{
    static const QList<OnboardingCategory> categories { OnboardingCategory::Permissions, OnboardingCategory::Setup,
        OnboardingCategory::Learn };
    return categories;
}

QString rawValue(OnboardingCategory category)
{
    switch (category) {
    case OnboardingCategory::Permissions:
        return QStringLiteral("permissions");
    case OnboardingCategory::Setup:
        return QStringLiteral("setup");
    case OnboardingCategory::Learn:
        return QStringLiteral("learn");
    }
    return {};
}

QString title(OnboardingCategory category)
{
    switch (category) {
    case OnboardingCategory::Permissions:
        return QStringLiteral("Permissions");
    case OnboardingCategory::Setup:
        return QStringLiteral("Setup");
    case OnboardingCategory::Learn:
        return QStringLiteral("Learn");
    }
    return {};
}

const QList<OnboardingStep> &steps(OnboardingCategory category)
{
    static const QList<OnboardingStep> permissions { OnboardingStep::Permissions, OnboardingStep::PermissionsPrivacy };
    static const QList<OnboardingStep> setup { OnboardingStep::MicrophoneSetup, OnboardingStep::LanguageSettings,
        OnboardingStep::ShortcutSetup };
    static const QList<OnboardingStep> learn { OnboardingStep::LearnMessage, OnboardingStep::LearnEmail };
    switch (category) {
    case OnboardingCategory::Permissions:
        return permissions;
    case OnboardingCategory::Setup:
        return setup;
    case OnboardingCategory::Learn:
        return learn;
    }
    return permissions;
}

QString stateName(OnboardingSegmentState state)
{
    switch (state) {
    case OnboardingSegmentState::Completed:
        return QStringLiteral("completed");
    case OnboardingSegmentState::Current:
        return QStringLiteral("current");
    case OnboardingSegmentState::Upcoming:
        return QStringLiteral("upcoming");
    }
    return {};
}

OnboardingSegmentState segmentState(OnboardingCategory category, OnboardingStep currentStep)
{
    const QList<OnboardingStep> &list = steps(category);
    if (list.contains(currentStep))
        return OnboardingSegmentState::Current;
    if (!list.isEmpty() && OnboardingSteps::rawValue(currentStep) > OnboardingSteps::rawValue(list.last()))
        return OnboardingSegmentState::Completed;
    return OnboardingSegmentState::Upcoming;
}

double segmentFill(
    OnboardingCategory category, OnboardingStep currentStep, bool microphoneGranted, bool accessibilityGranted)
{
    switch (segmentState(category, currentStep)) {
    case OnboardingSegmentState::Completed:
        return 1.0;
    case OnboardingSegmentState::Upcoming:
        return 0.0;
    case OnboardingSegmentState::Current:
        break;
    }
    if (category == OnboardingCategory::Permissions) {
        if (currentStep == OnboardingStep::PermissionsPrivacy)
            return 2.0 / 3.0;
        return double(int(microphoneGranted) + int(accessibilityGranted)) / 3.0;
    }
    const QList<OnboardingStep> &list = steps(category);
    const qsizetype index = list.indexOf(currentStep);
    return index < 0 ? 0.0 : double(index) / double(list.size());
}

} // namespace lirwen::OnboardingCategories
