#pragma once

#include "platform/CaptureUnit.h"
#include "platform/SerialQueue.h"
#include "platform/WavFile.h"

#include <QMap>
#include <QMutex>
#include <QStringList>
#include <memory>

namespace lirwen::test {

class FakeCaptureUnit;

// What every FakeCaptureUnit made from it plays and how it fails; shared because the recorder
// makes a new unit for each start attempt. Audio is played on demand with play(), so a test
// decides exactly which blocks arrive.
class FakeCaptureScript {
public:
    // The audio of every device, or of one device by uid; played in a loop.
    void setAudio(WavFile wav);
    void setAudio(const QString &uid, WavFile wav);
    bool setAudioFromFile(const QString &wavPath); // false when the file cannot be read

    void failNextStarts(int count); // the next `count` starts throw failedToStart
    void setUnplugged(const QString &uid, bool unplugged = true); // start/switch to it fail to resolve
    void failSwitches(bool fail); // switchDevice fails to open the new device
    void failRestores(bool fail); // ... and then fails to reopen the previous one
    void setBlockFrames(quint32 frames); // largest block delivered (default 512)

    // Delivers the next frames of the running unit's device on its capture thread and waits
    // until they have been delivered. False when no unit is running.
    bool play(quint64 frames);
    bool playSeconds(double seconds);
    // The running unit reports a capture failure and delivers nothing more.
    bool failMidStream();

    int startCount() const;
    int unitsCreated() const;
    QStringList events() const; // "start:<uid>", "start-failed:<uid>", "switch:<uid>", "restore:<uid>", "stop"
    bool isRunning() const;
    QString runningDeviceUID() const;

private:
    friend class FakeCaptureUnit;
    struct Played {
        WavFile wav;
        quint64 position = 0;
    };

    mutable QMutex m_mutex;
    std::optional<WavFile> m_defaultAudio;
    QMap<QString, WavFile> m_audioByDevice;
    QStringList m_unplugged;
    int m_failStarts = 0;
    bool m_failSwitches = false;
    bool m_failRestores = false;
    quint32 m_blockFrames = 512;
    int m_startCount = 0;
    int m_unitsCreated = 0;
    QStringList m_events;
    FakeCaptureUnit *m_running = nullptr;
};

// A capture unit that plays WAV audio instead of a microphone, on its own thread.
class FakeCaptureUnit final : public CaptureUnit {
public:
    explicit FakeCaptureUnit(std::shared_ptr<FakeCaptureScript> script);
    ~FakeCaptureUnit() override;

    void start(const AudioInputDevice &device) override;
    void stop() override;
    void switchDevice(const AudioInputDevice &device) override;

    static std::function<std::unique_ptr<CaptureUnit>()> factory(std::shared_ptr<FakeCaptureScript> script);

private:
    friend class FakeCaptureScript;
    void open(const AudioInputDevice &device, const char *event); // with the script's lock held
    void deliver(quint64 frames);

    std::shared_ptr<FakeCaptureScript> m_script;
    SerialQueue m_queue;
    std::optional<AudioInputDevice> m_device;
    WavFile m_audio;
    quint64 m_position = 0;
    bool m_recording = false;
    bool m_failed = false;
};

} // namespace lirwen::test
