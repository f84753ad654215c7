#include "settings/QuickFixSettingsViewModel.h"

#include "insertion/QuickFixPreferences.h"
#include "insertion/QuickFixService.h"
#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"

namespace lirwen {

QuickFixSettingsViewModel::QuickFixSettingsViewModel(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_prompt(QuickFixPreferences::prompt(defaults))
{
    connect(&m_defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == QuickFixPreferences::showsSuccessPanelKey)
            emit switchesChanged();
    });
    QuickFixService::showsChangesSetting.observe(m_defaults, this, [this] { emit switchesChanged(); });
}

void QuickFixSettingsViewModel::setPrompt(const QString &text)
{
    if (text == m_prompt)
        return;
    m_prompt = text;
    QuickFixPreferences::setPrompt(text, m_defaults);
    emit promptChanged();
}

bool QuickFixSettingsViewModel::isPromptModified() const
{
    return UnicodeText::trimmed(m_prompt) != UnicodeText::trimmed(QuickFixPreferences::defaultPrompt);
}

void QuickFixSettingsViewModel::resetToDefault()
{
    setPrompt(QuickFixPreferences::defaultPrompt);
}

bool QuickFixSettingsViewModel::showsSuccessPanel() const
{
    return QuickFixPreferences::showsSuccessPanel(m_defaults);
}

void QuickFixSettingsViewModel::setShowsSuccessPanel(bool on)
{
    if (m_defaults.boolValue(QuickFixPreferences::showsSuccessPanelKey) != on)
        m_defaults.set(QuickFixPreferences::showsSuccessPanelKey, on);
}

bool QuickFixSettingsViewModel::showsChanges() const
{
    return QuickFixService::showsChangesSetting.read(m_defaults);
}

void QuickFixSettingsViewModel::setShowsChanges(bool on)
{
    QuickFixService::showsChangesSetting.write(m_defaults, on);
}

} // namespace lirwen
