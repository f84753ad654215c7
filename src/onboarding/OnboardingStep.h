#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace lirwen {

// The steps of the first-run flow, in the order they are shown; the raw values are stable.
enum class OnboardingStep : int {
    Auth = 0,
    Permissions = 1,
    PermissionsPrivacy = 2,
    MicrophoneSetup = 3,
    LanguageSettings = 4,
    ShortcutSetup = 5,
    LearnMessage = 6,
    LearnEmail = 7,
    LearnList = 8,
};

namespace OnboardingSteps {
// Every step in raw-value order.
const QList<OnboardingStep> &all();
// None outside 0...8.
std::optional<OnboardingStep> fromRawValue(int rawValue);
inline int rawValue(OnboardingStep step)
{
    return static_cast<int>(step);
}
// "auth", "permissions", "permissionsPrivacy", ...: the names the views switch on.
QString name(OnboardingStep step);
std::optional<OnboardingStep> fromName(const QString &name);
} // namespace OnboardingSteps

} // namespace lirwen
