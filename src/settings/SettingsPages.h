#pragma once

#include "backend/ConversationAPIClient.h"
#include "settings/SystemSettingsViewModel.h"
#include "settings/WebsiteDetectionModel.h"
#include "shortcuts/ShortcutViews.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace lirwen {

class AudioInputDeviceManager;
class ConnectorsSettingsViewModel;
class DictationSettingsViewModel;
class IconCache;
class LanguagePickerModel;
class LocaleServices;
class MicrophonePickerModel;
class QuickFixSettingsViewModel;
class SpeechLanguageSettings;
class UrlOpener;
class UserDefaults;

// Makes the models of the settings card's Dictation, Quick Fix, Connectors and System pages,
// afresh each time a page is shown, owned by the page's view.
class SettingsPages final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(lirwen::ShortcutViews *shortcutViews READ shortcutViews CONSTANT)
    Q_PROPERTY(QObject *iconCache READ iconCacheObject CONSTANT)

public:
    struct Services {
        UserDefaults &defaults;
        AudioInputDeviceManager &devices;
        const SpeechLanguageSettings &languages;
        const LocaleServices &locales;
        ShortcutViews &shortcutViews;
        ConversationAPIClient connectorsClient;
        UrlOpener &urlOpener;
        SystemSettingsViewModel::Services system;
        BrowserPermissions browsers;
        IconCache &icons;
    };

    explicit SettingsPages(Services services, QObject *parent = nullptr);

    ShortcutViews *shortcutViews() const { return &m_services.shortcutViews; }
    QObject *iconCacheObject() const;

    Q_INVOKABLE lirwen::DictationSettingsViewModel *dictation(QObject *owner);
    Q_INVOKABLE lirwen::MicrophonePickerModel *microphones(QObject *owner);
    Q_INVOKABLE lirwen::LanguagePickerModel *languages(QObject *owner);
    Q_INVOKABLE lirwen::QuickFixSettingsViewModel *quickFix(QObject *owner);
    Q_INVOKABLE lirwen::ConnectorsSettingsViewModel *connectors(QObject *owner);
    Q_INVOKABLE lirwen::SystemSettingsViewModel *system(QObject *owner);
    Q_INVOKABLE lirwen::WebsiteDetectionSectionModel *website(QObject *owner);

private:
    Services m_services;
};

} // namespace lirwen
