#include "onboarding/OnboardingStep.h"

namespace lirwen::OnboardingSteps {

const QList<OnboardingStep> &all()
{
    static const QList<OnboardingStep> steps { OnboardingStep::Auth, OnboardingStep::Permissions,
        OnboardingStep::PermissionsPrivacy, OnboardingStep::MicrophoneSetup, OnboardingStep::LanguageSettings,
        OnboardingStep::ShortcutSetup, OnboardingStep::LearnMessage, OnboardingStep::LearnEmail,
        OnboardingStep::LearnList };
    return steps;
}

std::optional<OnboardingStep> fromRawValue(int rawValue)
{
    if (rawValue < 0 || rawValue >= all().size())
        return std::nullopt;
    return all().at(rawValue);
}

QString name(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::Auth:
        return QStringLiteral("auth");
    case OnboardingStep::Permissions:
        return QStringLiteral("permissions");
    case OnboardingStep::PermissionsPrivacy:
        return QStringLiteral("permissionsPrivacy");
    case OnboardingStep::MicrophoneSetup:
        return QStringLiteral("microphoneSetup");
    case OnboardingStep::LanguageSettings:
        return QStringLiteral("languageSettings");
    case OnboardingStep::ShortcutSetup:
        return QStringLiteral("shortcutSetup");
    case OnboardingStep::LearnMessage:
        return QStringLiteral("learnMessage");
    case OnboardingStep::LearnEmail:
        return QStringLiteral("learnEmail");
    case OnboardingStep::LearnList:
        return QStringLiteral("learnList");
    }
    return {};
}

std::optional<OnboardingStep> fromName(const QString &text)
{
    for (OnboardingStep step : all())
        if (name(step) == text)
            return step;
    return std::nullopt;
}

} // namespace lirwen::OnboardingSteps
