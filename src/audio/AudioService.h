#pragma once

#include "audio/AudioRecording.h"
#include "audio/RecordingLimitState.h"
#include "platform/MicrophoneAccess.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

class Clock;
class ClockTimer;

// The audio front of one dictation: microphone access, start and stop of the file recording,
// the 10 latest normalised input levels for the panel, and the recording time limit with its
// countdown and automatic stop. Main thread only.
class AudioService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QList<double> audioLevels READ audioLevels NOTIFY audioLevelsChanged)
public:
    static constexpr int levelHistoryLength = 10;
    static constexpr double warningStartSeconds = 270.0;
    static constexpr int countdownTicks = 30;

    AudioService(
        std::unique_ptr<AudioRecording> recorder, MicrophoneAccess &access, Clock &clock, QObject *parent = nullptr);
    ~AudioService() override;

    AudioRecording &audioRecorder() const { return *m_audioRecorder; }
    bool isRecording() const { return m_isRecording; }
    QList<double> audioLevels() const { return m_audioLevels; }
    AudioAuthorizationStatus authorizationStatus() const { return m_authorizationStatus; }
    RecordingLimitState recordingLimitState() const { return m_recordingLimitState; }
    void setAudioLevelsDidUpdate(std::function<void(const QList<double> &)> callback);

    QCoro::Task<bool> requestMicrophoneAccess();
    // Throws AudioServiceError: notAuthorized, recordingFailed.
    QCoro::Task<void> startRecording();
    std::optional<QString> stopRecording();

    // The panel's level for a recorder level in dBFS: −60 and below 0, 0 and above 1.
    static double normalizedLevel(float decibels);

signals:
    void isRecordingChanged();
    void audioLevelsChanged();
    void authorizationStatusChanged();
    void recordingLimitStateChanged();

private:
    void handleRecorderState(bool recording);
    void refreshAuthorizationStatus();
    void startMonitoring();
    void stopMonitoring();
    void updateAudioLevels();
    void startRecordingLimitMonitoring();
    void checkRecordingLimit();
    void startWarningCountdown();
    void countdownTick();
    void autoStopRecording();
    void setIsRecording(bool recording);
    void setAudioLevels(const QList<double> &levels);
    void setRecordingLimitState(const RecordingLimitState &state);
    void stopTimer(std::unique_ptr<ClockTimer> &timer);

    std::unique_ptr<AudioRecording> m_audioRecorder;
    MicrophoneAccess &m_access;
    Clock &m_clock;
    bool m_isRecording = false;
    QList<double> m_audioLevels;
    AudioAuthorizationStatus m_authorizationStatus = AudioAuthorizationStatus::NotDetermined;
    RecordingLimitState m_recordingLimitState;
    std::function<void(const QList<double> &)> m_audioLevelsDidUpdate;
    std::unique_ptr<ClockTimer> m_monitoringTimer;
    std::unique_ptr<ClockTimer> m_recordingLimitTimer;
    std::unique_ptr<ClockTimer> m_countdownTimer;
    int m_countdown = 0;
};

} // namespace lirwen
