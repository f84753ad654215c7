#include "platform/QtMicrophoneAccess.h"

#include "platform/AudioDeviceList.h"

#include <QAudioSource>
#include <QMediaDevices>

namespace lirwen {

QtMicrophoneAccess::QtMicrophoneAccess(const AudioDeviceList &devices)
    : m_devices(devices)
{
}

AudioAuthorizationStatus QtMicrophoneAccess::authorizationStatus() const
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (inputs.isEmpty())
        return AudioAuthorizationStatus::Denied;
    QAudioDevice device = inputs.first();
    if (const auto preferred = m_devices.defaultInputDevice()) {
        for (const auto &input : inputs)
            if (QString::fromUtf8(input.id()) == preferred->uid)
                device = input;
    }
    QAudioFormat format;
    format.setSampleRate(device.preferredFormat().sampleRate() > 0 ? device.preferredFormat().sampleRate() : 48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    QAudioSource source(device, format);
    QIODevice *io = source.start();
    const bool opened = io != nullptr && source.error() == QAudio::NoError;
    source.stop();
    return opened ? AudioAuthorizationStatus::Authorized : AudioAuthorizationStatus::Denied;
}

QCoro::Task<bool> QtMicrophoneAccess::requestAccess()
{
    co_return authorizationStatus() == AudioAuthorizationStatus::Authorized;
}

} // namespace lirwen
