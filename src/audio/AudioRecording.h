#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace lirwen {

// The recorder as the audio service drives it. Main thread only.
class AudioRecording : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
public:
    using QObject::QObject;

    virtual bool isRecording() const = 0;
    virtual double lastRecordingDuration() const = 0; // seconds
    virtual double currentRecordingDuration() const = 0; // seconds; 0 when not recording
    // The running recording's file, else the last recording's.
    virtual std::optional<QString> recordingFileURL() const = 0;
    virtual float currentAudioLevel() const = 0; // dBFS
    virtual bool isPaused() const = 0;

    virtual void startFileRecording() = 0;
    virtual std::optional<QString> stopFileRecording() = 0;
    virtual void cancelFileRecording() = 0;
    virtual void resetAudioLevel() = 0;

signals:
    void isRecordingChanged(bool isRecording);
};

} // namespace lirwen
