#include "settings/SettingsPages.h"

#include "kit/CppOwned.h"
#include "kit/IconCache.h"
#include "settings/ConnectorsSettingsViewModel.h"
#include "settings/DictationSettingsViewModel.h"
#include "settings/LanguagePickerModel.h"
#include "settings/MicrophonePickerModel.h"
#include "settings/QuickFixSettingsViewModel.h"

#include <QGuiApplication>

namespace lirwen {

SettingsPages::SettingsPages(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

QObject *SettingsPages::iconCacheObject() const
{
    return &m_services.icons;
}

DictationSettingsViewModel *SettingsPages::dictation(QObject *owner)
{
    return cppOwned(new DictationSettingsViewModel(m_services.defaults, owner));
}

MicrophonePickerModel *SettingsPages::microphones(QObject *owner)
{
    return cppOwned(new MicrophonePickerModel(m_services.devices, owner));
}

LanguagePickerModel *SettingsPages::languages(QObject *owner)
{
    return cppOwned(new LanguagePickerModel(m_services.defaults, m_services.languages, m_services.locales, owner));
}

QuickFixSettingsViewModel *SettingsPages::quickFix(QObject *owner)
{
    return cppOwned(new QuickFixSettingsViewModel(m_services.defaults, owner));
}

ConnectorsSettingsViewModel *SettingsPages::connectors(QObject *owner)
{
    return cppOwned(new ConnectorsSettingsViewModel(m_services.connectorsClient, m_services.urlOpener, owner));
}

SystemSettingsViewModel *SettingsPages::system(QObject *owner)
{
    auto *model = cppOwned(new SystemSettingsViewModel(m_services.system, owner));
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        model->checkWhenActivated(app);
    return model;
}

WebsiteDetectionSectionModel *SettingsPages::website(QObject *owner)
{
    auto *model = cppOwned(new WebsiteDetectionSectionModel(m_services.browsers, owner));
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        model->refreshWhenActivated(app);
    return model;
}

} // namespace lirwen
