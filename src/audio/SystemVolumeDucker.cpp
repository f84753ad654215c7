#include "audio/SystemVolumeDucker.h"

#include "audio/DecimalText.h"
#include "platform/Log.h"
#include "platform/StoredFile.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace lirwen {

namespace {

const QString &category = LogCategory::audio;

// Half a step of the sound server's volume scale: values read back after a write differ
// from the written ones by rounding only.
constexpr double sameLevelTolerance = 0.5 / 65536.0;

// The sink's level as one number: its loudest channel, as the sound server counts it.
double levelOf(const OutputVolume &volume)
{
    return volume.channels.isEmpty() ? 0.0 : *std::max_element(volume.channels.begin(), volume.channels.end());
}

QJsonObject toJSON(const OutputVolume &volume)
{
    QJsonArray channels;
    for (double c : volume.channels)
        channels.append(c);
    QJsonObject object { { QStringLiteral("channels"), channels } };
    if (volume.muted)
        object.insert(QStringLiteral("muted"), *volume.muted);
    return object;
}

std::optional<OutputVolume> volumeFromJSON(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue channels = object.value(QStringLiteral("channels"));
    if (!channels.isArray() || channels.toArray().isEmpty())
        return std::nullopt;
    OutputVolume volume;
    for (const QJsonValue &c : channels.toArray()) {
        if (!c.isDouble() || !std::isfinite(c.toDouble()) || c.toDouble() < 0)
            return std::nullopt;
        volume.channels.append(c.toDouble());
    }
    const QJsonValue muted = object.value(QStringLiteral("muted"));
    if (muted.isBool())
        volume.muted = muted.toBool();
    else if (!muted.isUndefined())
        return std::nullopt;
    return volume;
}

} // namespace

SystemVolumeDucker::SystemVolumeDucker(
    SystemVolume &volume, UserDefaults &defaults, QString stateFilePath, QObject *parent)
    : QObject(parent)
    , m_volume(volume)
    , m_defaults(defaults)
    , m_stateFilePath(std::move(stateFilePath))
{
}

bool SystemVolumeDucker::isDuckingEnabled() const
{
    return enabledSetting.read(m_defaults);
}

double SystemVolumeDucker::duckIntensity() const
{
    const double stored = intensitySetting.read(m_defaults);
    if (!std::isfinite(stored))
        return intensitySetting.defaultValue();
    return std::clamp(stored, 0.0, 1.0);
}

void SystemVolumeDucker::duck()
{
    if (!isDuckingEnabled() || m_isDucking)
        return;
    m_isDucking = true;
    startObservingOutputDeviceChanges();
    if (m_saved && settleLeftover(*m_saved))
        clearState();
    applyDuckingToCurrentDevice();
}

void SystemVolumeDucker::startObservingOutputDeviceChanges()
{
    disconnect(m_observer);
    m_observer = connect(&m_volume, &SystemVolume::defaultOutputChanged, this,
        &SystemVolumeDucker::handleOutputDeviceChanged, Qt::QueuedConnection);
}

void SystemVolumeDucker::applyDuckingToCurrentDevice()
{
    const std::optional<QString> sink = m_volume.defaultOutputSink();
    if (!sink)
        return;
    std::optional<OutputVolume> current = m_volume.outputVolume(*sink);
    if (!current)
        return;
    if (m_saved && m_saved->sink != *sink) {
        // The sink lowered before gets its own level back; a sink that is gone has nothing
        // to write to.
        if (m_volume.outputVolume(m_saved->sink))
            applyVolume(m_saved->sink, m_saved->saved);
    } else if (m_saved && m_saved->sink == *sink && holdsLowered(*current, m_saved->lowered)) {
        // Still lowered after a restore that failed: the level before is the one to put back.
        current = m_saved->saved;
    }
    const double intensity = duckIntensity();
    OutputVolume target;
    bool silent = true;
    for (double channel : current->channels) {
        double lowered = intensity * channel;
        if (!(lowered >= 0.0) || !std::isfinite(lowered))
            lowered = 0.0;
        silent = silent && lowered == 0.0;
        target.channels.append(lowered);
    }
    // A lowered but audible volume leaves the mute alone.
    target.muted = silent ? std::optional<bool>(true) : std::nullopt;
    OutputVolume expected = target;
    if (!expected.muted)
        expected.muted = current->muted;
    m_saved = SavedState { *sink, *current, expected };
    storeState(); // before lowering: a crash from here on is mended at the next launch
    applyVolume(*sink, target);
    const std::optional<OutputVolume> actual = m_volume.outputVolume(*sink);
    Log::debug("applyDuckingToCurrentDevice()", QStringLiteral("Device being ducked"), category,
        { { QStringLiteral("deviceID"), *sink },
            { QStringLiteral("currentVolume"), DecimalText::of(levelOf(*current)) },
            { QStringLiteral("duckedVolumeTarget"), DecimalText::of(levelOf(target)) },
            { QStringLiteral("duckedVolumeActual"),
                actual ? DecimalText::of(levelOf(*actual)) : QStringLiteral("nil") } });
}

bool SystemVolumeDucker::applyVolume(const QString &sink, const OutputVolume &volume)
{
    QList<double> channels;
    for (double channel : volume.channels)
        channels.append(channel >= 0.0 && std::isfinite(channel) ? channel : 0.0);
    Log::debug("applyVirtualMainVolume(_:on:muted:)", QStringLiteral("Setting volume"), category,
        { { QStringLiteral("volume"), DecimalText::of(levelOf({ channels, {} })) },
            { QStringLiteral("deviceID"), sink } });
    const bool ok = m_volume.setChannelVolumes(sink, channels);
    if (ok && volume.muted)
        m_volume.setMuted(sink, *volume.muted); // a failed mute write is not reported
    return ok;
}

void SystemVolumeDucker::unduck()
{
    if (!m_isDucking)
        return;
    m_isDucking = false;
    disconnect(m_observer);
    m_observer = {};
    if (!m_saved)
        return;
    // Only the sink that was lowered: another one would get that sink's level.
    const bool ok = m_volume.outputVolume(m_saved->sink) && applyVolume(m_saved->sink, m_saved->saved);
    if (!ok) {
        Log::error("unduck()", QStringLiteral("Failed to restore volume"), category);
        return; // kept, with its file, for the next ducking or the next launch
    }
    clearState();
}

void SystemVolumeDucker::handleOutputDeviceChanged()
{
    const std::optional<QString> sink = m_volume.defaultOutputSink();
    Log::debug("handleOutputDeviceChanged()", QStringLiteral("Default output device changed"), category,
        { { QStringLiteral("oldDeviceID"), m_saved ? m_saved->sink : QStringLiteral("nil") },
            { QStringLiteral("newDeviceID"), sink.value_or(QStringLiteral("nil")) },
            { QStringLiteral("isDucking"), m_isDucking ? QStringLiteral("true") : QStringLiteral("false") } });
    if (!m_isDucking)
        return;
    // The sink already lowered stays as it is: lowering it again would make the lowered
    // level the one to put back.
    if (sink && m_saved && m_saved->sink == *sink)
        return;
    applyDuckingToCurrentDevice();
}

bool SystemVolumeDucker::holdsLowered(const OutputVolume &current, const OutputVolume &lowered)
{
    if (current.channels.size() != lowered.channels.size() || current.muted != lowered.muted)
        return false;
    for (qsizetype c = 0; c < current.channels.size(); ++c)
        if (std::abs(current.channels[c] - lowered.channels[c]) > sameLevelTolerance)
            return false;
    return true;
}

bool SystemVolumeDucker::settleLeftover(const SavedState &state)
{
    const std::optional<OutputVolume> current = m_volume.outputVolume(state.sink);
    if (!current)
        return false; // the sink is away: put back when it is found again
    if (!holdsLowered(*current, state.lowered))
        return true; // the user set another level since
    if (applyVolume(state.sink, state.saved))
        return true;
    Log::error("recoverAfterCrash()", QStringLiteral("Failed to restore volume"), category);
    return false;
}

void SystemVolumeDucker::recoverAfterCrash()
{
    QFile file(m_stateFilePath);
    if (!file.exists() || m_isDucking)
        return;
    std::optional<SavedState> state;
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        file.close();
        const QJsonObject object = document.object();
        const QJsonValue sink = object.value(QStringLiteral("sink"));
        const auto saved = volumeFromJSON(object.value(QStringLiteral("saved")));
        const auto lowered = volumeFromJSON(object.value(QStringLiteral("lowered")));
        if (document.isObject() && sink.isString() && !sink.toString().isEmpty() && saved && lowered)
            state = SavedState { sink.toString(), *saved, *lowered };
    }
    if (!state) {
        Log::error("recoverAfterCrash()", QStringLiteral("Unreadable volume ducking state kept aside"), category,
            { { QStringLiteral("path"), m_stateFilePath } });
        StoredFile::moveAside(m_stateFilePath);
        return;
    }
    if (settleLeftover(*state)) {
        m_saved.reset();
        QFile::remove(m_stateFilePath);
    } else {
        m_saved = state;
    }
}

void SystemVolumeDucker::storeState()
{
    const QJsonObject object { { QStringLiteral("sink"), m_saved->sink },
        { QStringLiteral("saved"), toJSON(m_saved->saved) }, { QStringLiteral("lowered"), toJSON(m_saved->lowered) } };
    const auto written = StoredFile::write(m_stateFilePath, QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!written)
        Log::error("storeState()", QStringLiteral("Failed to store the volume ducking state"), category,
            { { QStringLiteral("error"), written.error } });
}

void SystemVolumeDucker::clearState()
{
    m_saved.reset();
    QFile::remove(m_stateFilePath);
}

} // namespace lirwen
