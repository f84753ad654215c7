#include "support/RecorderRig.h"

#include "support/OggOpusFileCheck.h"

#include <QCoreApplication>
#include <QDir>

namespace lirwen::test {

RecorderRig::RecorderRig()
{
    env.set(QStringLiteral("HOME"), dir.path());
    env.set(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    devices.reset({ builtIn, headset }, builtIn);
    manager = std::make_unique<AudioInputDeviceManager>(devices, center, defaults);
    manager->useSystemDefault();
    capture->setAudio(tone(44100.0, 2));
    recorder = std::make_unique<AudioRecorder>(
        *manager, RecordingFileLocator(folders, clock), FakeCaptureUnit::factory(capture), clock, center);
    recorder->setRetrySleep([this](std::chrono::milliseconds pause) { sleeps.append(pause); });
    QObject::connect(&center, &NotificationCenter::posted, [this](const QString &name, const QVariantMap &info) {
        if (name == Notifications::audioCaptureNoInputDetected)
            notifications.append(
                name + QStringLiteral(" deviceName=") + info.value(QStringLiteral("deviceName")).toString());
    });
}

RecorderRig::~RecorderRig()
{
    recorder.reset();
    settle();
}

WavFile RecorderRig::tone(double rate, quint32 channels, double seconds, float amplitude)
{
    return WavFile { rate, channels, sine(440.0, rate, static_cast<quint64>(rate * seconds), channels, amplitude) };
}

WavFile RecorderRig::silence(double rate, quint32 channels)
{
    return WavFile { rate, channels, std::vector<float>(static_cast<size_t>(rate) * channels, 0.0f) };
}

QString RecorderRig::recordingsFolder() const
{
    return dir.filePath(QStringLiteral("data/Pelko/Recordings"));
}

int RecorderRig::linesContaining(const QString &fragment) const
{
    int count = 0;
    for (const auto &line : log.lines())
        if (line.text.contains(fragment))
            ++count;
    return count;
}

void RecorderRig::settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace lirwen::test
