#include "audio/AudioService.h"

#include "audio/AudioRecorder.h"
#include "audio/AudioServiceError.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <QPointer>

namespace lirwen {

namespace {
const QString &logCategory = LogCategory::audio;
const QList<double> silentLevels(AudioService::levelHistoryLength, 0.0);
} // namespace

AudioService::AudioService(
    std::unique_ptr<AudioRecording> recorder, MicrophoneAccess &access, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_audioRecorder(std::move(recorder))
    , m_access(access)
    , m_clock(clock)
    , m_audioLevels(silentLevels)
{
    // Values reach the handler on a later turn of the main thread, the current one first.
    connect(m_audioRecorder.get(), &AudioRecording::isRecordingChanged, this, &AudioService::handleRecorderState,
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this] { handleRecorderState(m_audioRecorder->isRecording()); }, Qt::QueuedConnection);
    refreshAuthorizationStatus();
}

AudioService::~AudioService() = default;

void AudioService::setAudioLevelsDidUpdate(std::function<void(const QList<double> &)> callback)
{
    m_audioLevelsDidUpdate = std::move(callback);
}

void AudioService::setIsRecording(bool recording)
{
    if (recording == m_isRecording)
        return;
    m_isRecording = recording;
    emit isRecordingChanged();
}

void AudioService::setAudioLevels(const QList<double> &levels)
{
    if (levels == m_audioLevels)
        return;
    m_audioLevels = levels;
    emit audioLevelsChanged();
}

void AudioService::setRecordingLimitState(const RecordingLimitState &state)
{
    if (state == m_recordingLimitState)
        return;
    m_recordingLimitState = state;
    emit recordingLimitStateChanged();
}

void AudioService::stopTimer(std::unique_ptr<ClockTimer> &timer)
{
    if (!timer)
        return;
    timer->stop();
    timer.release()->deleteLater(); // may be the sender of the running slot
}

void AudioService::refreshAuthorizationStatus()
{
    const auto status = m_access.authorizationStatus();
    if (status == m_authorizationStatus)
        return;
    m_authorizationStatus = status;
    emit authorizationStatusChanged();
}

QCoro::Task<bool> AudioService::requestMicrophoneAccess()
{
    refreshAuthorizationStatus();
    switch (m_authorizationStatus) {
    case AudioAuthorizationStatus::Authorized:
        co_return true;
    case AudioAuthorizationStatus::Denied:
    case AudioAuthorizationStatus::Restricted:
        co_return false;
    case AudioAuthorizationStatus::NotDetermined:
        break;
    }
    QPointer<AudioService> self(this);
    const bool granted = co_await m_access.requestAccess();
    if (self)
        self->refreshAuthorizationStatus();
    co_return granted;
}

QCoro::Task<void> AudioService::startRecording()
{
    QPointer<AudioService> self(this);
    const bool granted = co_await requestMicrophoneAccess();
    if (!self)
        co_return;
    if (!granted)
        throw AudioServiceError::notAuthorized();
    m_audioRecorder->startFileRecording();
    if (!m_audioRecorder->isRecording())
        throw AudioServiceError::recordingFailed();
}

std::optional<QString> AudioService::stopRecording()
{
    setIsRecording(false);
    return m_audioRecorder->stopFileRecording();
}

void AudioService::handleRecorderState(bool recording)
{
    setIsRecording(recording);
    if (recording) {
        startMonitoring();
        startRecordingLimitMonitoring();
        return;
    }
    stopTimer(m_recordingLimitTimer);
    stopTimer(m_countdownTimer);
    setRecordingLimitState(RecordingLimitState::normal());
    auto *recorder = qobject_cast<AudioRecorder *>(m_audioRecorder.get());
    if (recorder != nullptr && recorder->isRecording()) {
        // Started again before this false arrived: keep the level timer, start from silence.
        recorder->resetAudioLevel();
        setAudioLevels(silentLevels);
    } else {
        stopMonitoring();
    }
}

double AudioService::normalizedLevel(float decibels)
{
    float level;
    if (decibels < -60.0f)
        level = 0.0f;
    else if (decibels >= 0.0f)
        level = 1.0f;
    else
        level = (decibels + 60.0f) / 60.0f;
    return static_cast<double>(level);
}

void AudioService::startMonitoring()
{
    if (m_monitoringTimer)
        return;
    Log::debug("startMonitoring()", QStringLiteral("Starting audio level monitoring"), logCategory);
    updateAudioLevels();
    m_monitoringTimer = m_clock.makeTimer(this);
    connect(m_monitoringTimer.get(), &ClockTimer::timeout, this, &AudioService::updateAudioLevels);
    m_monitoringTimer->start(std::chrono::milliseconds(50), true);
}

void AudioService::stopMonitoring()
{
    if (!m_monitoringTimer)
        return;
    Log::debug("stopMonitoring()", QStringLiteral("Stopping audio level monitoring"), logCategory);
    stopTimer(m_monitoringTimer);
    setAudioLevels(silentLevels);
}

void AudioService::updateAudioLevels()
{
    m_audioLevels.append(normalizedLevel(m_audioRecorder->currentAudioLevel()));
    emit audioLevelsChanged();
    m_audioLevels.removeFirst();
    emit audioLevelsChanged();
    if (m_audioLevelsDidUpdate)
        m_audioLevelsDidUpdate(m_audioLevels);
}

void AudioService::startRecordingLimitMonitoring()
{
    setRecordingLimitState(RecordingLimitState::normal());
    stopTimer(m_recordingLimitTimer);
    m_recordingLimitTimer = m_clock.makeTimer(this);
    connect(m_recordingLimitTimer.get(), &ClockTimer::timeout, this, &AudioService::checkRecordingLimit);
    m_recordingLimitTimer->start(std::chrono::seconds(1), true);
}

void AudioService::checkRecordingLimit()
{
    if (!(m_recordingLimitState == RecordingLimitState::normal()) || m_audioRecorder->isPaused())
        return;
    const double elapsed = m_audioRecorder->currentRecordingDuration();
    if (elapsed > 0.0 && elapsed >= warningStartSeconds) {
        Log::info("startRecordingLimitMonitoring()",
            QStringLiteral("Max recording duration approaching, starting countdown"), logCategory,
            { { QStringLiteral("elapsed_s"), QString::asprintf("%.1f", elapsed) },
                { QStringLiteral("max_s"), "300.0" } });
        startWarningCountdown();
    }
}

void AudioService::startWarningCountdown()
{
    stopTimer(m_recordingLimitTimer);
    m_countdown = countdownTicks;
    setRecordingLimitState(RecordingLimitState::approachingLimit(m_countdown));
    stopTimer(m_countdownTimer);
    m_countdownTimer = m_clock.makeTimer(this);
    connect(m_countdownTimer.get(), &ClockTimer::timeout, this, &AudioService::countdownTick);
    m_countdownTimer->start(std::chrono::seconds(1), true);
}

void AudioService::countdownTick()
{
    if (m_audioRecorder->isPaused())
        return;
    --m_countdown;
    if (m_countdown >= 1) {
        setRecordingLimitState(RecordingLimitState::approachingLimit(m_countdown));
        Log::debug("startWarningCountdown()", QStringLiteral("Recording will auto-stop soon"), logCategory,
            { { QStringLiteral("seconds_remaining"), QString::number(m_countdown) } });
        return;
    }
    Log::info("startWarningCountdown()", QStringLiteral("Countdown complete, auto-stopping recording"), logCategory);
    stopTimer(m_countdownTimer);
    autoStopRecording();
}

void AudioService::autoStopRecording()
{
    if (!m_isRecording)
        return;
    setRecordingLimitState(RecordingLimitState::stoppedAtLimit());
    stopRecording();
    Log::info("autoStopRecording()", QStringLiteral("Recording auto-stopped due to max duration"), logCategory);
}

} // namespace lirwen
