#include "ui/DictationSettingsViewModel.h"

#include "audio/SystemVolumeDucker.h"
#include "dictation/LocalPostFormatting.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace lirwen {

namespace {

const QStringList &pageKeys()
{
    static const QStringList keys { LocalPostFormatting::formatListsKey, LocalPostFormatting::formatParagraphsKey,
        LocalPostFormatting::noSpaceBeforeQuestionOrExclamationKey, LocalPostFormatting::noCapsCasualMessagesKey,
        LocalPostFormatting::noCapsWorkMessagesKey, SystemVolumeDucker::enabledKey, SystemVolumeDucker::intensityKey };
    return keys;
}

} // namespace

DictationSettingsViewModel::DictationSettingsViewModel(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    connect(&m_defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
        if (pageKeys().contains(key))
            emit valuesChanged();
    });
}

bool DictationSettingsViewModel::flag(const QString &key, bool fallback) const
{
    return m_defaults.boolValue(key).value_or(fallback);
}

void DictationSettingsViewModel::setFlag(const QString &key, bool on)
{
    if (m_defaults.boolValue(key) != on)
        m_defaults.set(key, on);
}

bool DictationSettingsViewModel::formatLists() const
{
    return flag(LocalPostFormatting::formatListsKey, true);
}
bool DictationSettingsViewModel::formatParagraphs() const
{
    return flag(LocalPostFormatting::formatParagraphsKey, true);
}
bool DictationSettingsViewModel::noSpaceBeforeQuestionOrExclamation() const
{
    return flag(LocalPostFormatting::noSpaceBeforeQuestionOrExclamationKey, false);
}
bool DictationSettingsViewModel::noCapsCasualMessages() const
{
    return flag(LocalPostFormatting::noCapsCasualMessagesKey, false);
}
bool DictationSettingsViewModel::noCapsWorkMessages() const
{
    return flag(LocalPostFormatting::noCapsWorkMessagesKey, false);
}
bool DictationSettingsViewModel::duckAudioWhileRecording() const
{
    return flag(SystemVolumeDucker::enabledKey, true);
}

double DictationSettingsViewModel::intensity() const
{
    return shownIntensity(m_defaults.doubleValue(SystemVolumeDucker::intensityKey).value_or(defaultIntensity));
}

QString DictationSettingsViewModel::intensityText() const
{
    return intensityText(intensity());
}

void DictationSettingsViewModel::setFormatLists(bool on)
{
    setFlag(LocalPostFormatting::formatListsKey, on);
}
void DictationSettingsViewModel::setFormatParagraphs(bool on)
{
    setFlag(LocalPostFormatting::formatParagraphsKey, on);
}
void DictationSettingsViewModel::setNoSpaceBeforeQuestionOrExclamation(bool on)
{
    setFlag(LocalPostFormatting::noSpaceBeforeQuestionOrExclamationKey, on);
}
void DictationSettingsViewModel::setNoCapsCasualMessages(bool on)
{
    setFlag(LocalPostFormatting::noCapsCasualMessagesKey, on);
}
void DictationSettingsViewModel::setNoCapsWorkMessages(bool on)
{
    setFlag(LocalPostFormatting::noCapsWorkMessagesKey, on);
}
void DictationSettingsViewModel::setDuckAudioWhileRecording(bool on)
{
    setFlag(SystemVolumeDucker::enabledKey, on);
}

void DictationSettingsViewModel::setSliderValue(double value)
{
    if (!std::isfinite(value))
        return;
    const double snapped = snappedIntensity(value);
    if (m_defaults.doubleValue(SystemVolumeDucker::intensityKey) != snapped)
        m_defaults.set(SystemVolumeDucker::intensityKey, snapped);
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
        return defaultIntensity;
    return std::clamp(stored, 0.0, 1.0);
}

} // namespace lirwen
