#include "settings/DictationSettingsViewModel.h"

#include "audio/SystemVolumeDucker.h"
#include "dictation/LocalPostFormatting.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace lirwen {

DictationSettingsViewModel::DictationSettingsViewModel(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    const auto changed = [this] { emit valuesChanged(); };
    for (const Setting<bool> *flag :
        { &LocalPostFormatting::formatListsSetting, &LocalPostFormatting::formatParagraphsSetting,
            &LocalPostFormatting::noSpaceBeforeQuestionOrExclamationSetting,
            &LocalPostFormatting::noCapsCasualMessagesSetting, &LocalPostFormatting::noCapsWorkMessagesSetting,
            &SystemVolumeDucker::enabledSetting })
        flag->observe(m_defaults, this, changed);
    SystemVolumeDucker::intensitySetting.observe(m_defaults, this, changed);
}

bool DictationSettingsViewModel::formatLists() const
{
    return LocalPostFormatting::formatListsSetting.read(m_defaults);
}
bool DictationSettingsViewModel::formatParagraphs() const
{
    return LocalPostFormatting::formatParagraphsSetting.read(m_defaults);
}
bool DictationSettingsViewModel::noSpaceBeforeQuestionOrExclamation() const
{
    return LocalPostFormatting::noSpaceBeforeQuestionOrExclamationSetting.read(m_defaults);
}
bool DictationSettingsViewModel::noCapsCasualMessages() const
{
    return LocalPostFormatting::noCapsCasualMessagesSetting.read(m_defaults);
}
bool DictationSettingsViewModel::noCapsWorkMessages() const
{
    return LocalPostFormatting::noCapsWorkMessagesSetting.read(m_defaults);
}
bool DictationSettingsViewModel::duckAudioWhileRecording() const
{
    return SystemVolumeDucker::enabledSetting.read(m_defaults);
}

double DictationSettingsViewModel::intensity() const
{
    return shownIntensity(SystemVolumeDucker::intensitySetting.read(m_defaults));
}

QString DictationSettingsViewModel::intensityText() const
{
    return intensityText(intensity());
}

void DictationSettingsViewModel::setFormatLists(bool on)
{
    LocalPostFormatting::formatListsSetting.write(m_defaults, on);
}
void DictationSettingsViewModel::setFormatParagraphs(bool on)
{
    LocalPostFormatting::formatParagraphsSetting.write(m_defaults, on);
}
void DictationSettingsViewModel::setNoSpaceBeforeQuestionOrExclamation(bool on)
{
    LocalPostFormatting::noSpaceBeforeQuestionOrExclamationSetting.write(m_defaults, on);
}
void DictationSettingsViewModel::setNoCapsCasualMessages(bool on)
{
    LocalPostFormatting::noCapsCasualMessagesSetting.write(m_defaults, on);
}
void DictationSettingsViewModel::setNoCapsWorkMessages(bool on)
{
    LocalPostFormatting::noCapsWorkMessagesSetting.write(m_defaults, on);
}
void DictationSettingsViewModel::setDuckAudioWhileRecording(bool on)
{
    SystemVolumeDucker::enabledSetting.write(m_defaults, on);
}

void DictationSettingsViewModel::setSliderValue(double value)
{
    if (!std::isfinite(value))
        return;
    const double snapped = snappedIntensity(value);
    SystemVolumeDucker::intensitySetting.write(m_defaults, snapped);
}

QString DictationSettingsViewModel::intensityText(double intensity)
{
    const double shown = shownIntensity(intensity);
    if (shown == 0)
        return QStringLiteral("Muted");
    return QStringLiteral("%1% of the current volume").arg(static_cast<int>(std::round(shown * 100)));
}

double DictationSettingsViewModel::snappedIntensity(double sliderValue)
{
    const double steps = std::round(sliderValue / 0.05);
    return std::clamp(steps * 0.05, 0.0, 1.0);
}

double DictationSettingsViewModel::shownIntensity(double stored)
{
    if (!std::isfinite(stored))
        return SystemVolumeDucker::intensitySetting.defaultValue();
    return std::clamp(stored, 0.0, 1.0);
}

} // namespace lirwen
