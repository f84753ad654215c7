#pragma once

#include "audio/MicrophoneInputLevelMonitor.h"
#include "onboarding/LanguageSettingsViewModel.h"
#include "onboarding/LearnViewModel.h"
#include "onboarding/MicrophoneSetupViewModel.h"
#include "onboarding/PermissionsSetupViewModel.h"
#include "onboarding/ShortcutSetupViewModel.h"
#include "settings/ShortcutsSettingsSectionModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace lirwen {

class AudioInputDeviceManager;
class Clock;
class DictationHistory;
class GlobalShortcutControl;
class LocaleServices;
class MicrophoneAccess;
class NotificationCenter;
class PermissionChecker;
class ShortcutEventMonitor;
class ShortcutViews;
class SpeechLanguageSettings;
class SystemUserName;
class UserDefaults;

// Makes the models of the onboarding step views for the flow that hosts them. Each model is a
// child of the owner the flow passes (its step view), so it goes when the step goes: the
// microphone meter and the shortcut step's key observer with it.
class OnboardingStepViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the composition root with the application state's parts")
    Q_PROPERTY(lirwen::ShortcutsSettingsSectionModel *shortcutSection READ shortcutSection CONSTANT)
public:
    struct Services {
        PermissionChecker &permissions;
        MicrophoneAccess &microphone;
        Clock &clock;
        NotificationCenter &center;
        AudioInputDeviceManager &inputDevices;
        MicrophoneInputLevelMonitor::CaptureUnitFactory captureUnits;
        const SpeechLanguageSettings &speechLanguages;
        const LocaleServices &locales;
        UserDefaults &defaults;
        ShortcutEventMonitor &shortcutMonitor;
        ShortcutViews &shortcutViews;
        ShortcutsSettingsSectionModel &shortcutSection;
        GlobalShortcutControl &globalShortcuts;
        DictationHistory &history;
        const SystemUserName &userName;
        std::function<void()> resetLeavingOnboarding;
        std::function<void(bool)> setEmailDemoActive;
    };

    explicit OnboardingStepViews(Services services, QObject *parent = nullptr);

    ShortcutsSettingsSectionModel *shortcutSection() const { return &m_services.shortcutSection; }

    // "permissions" or "permissionsPrivacy"; the model follows the application's activations.
    Q_INVOKABLE lirwen::PermissionsSetupViewModel *permissions(const QString &step, QObject *owner);
    // With a level monitor of its own.
    Q_INVOKABLE lirwen::MicrophoneSetupViewModel *microphone(QObject *owner);
    Q_INVOKABLE lirwen::LanguageSettingsViewModel *languages(QObject *owner);
    Q_INVOKABLE lirwen::ShortcutSetupViewModel *shortcut(QObject *owner);
    // "learnMessage", "learnEmail" or "learnList".
    Q_INVOKABLE lirwen::LearnViewModel *learn(const QString &step, QObject *owner);

private:
    Services m_services;
};

} // namespace lirwen
