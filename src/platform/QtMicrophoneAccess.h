#pragma once

#include "platform/MicrophoneAccess.h"

namespace lirwen {

class AudioDeviceList;

// Authorized when the default input device (else the first one) opens for capture through
// Qt Multimedia; denied otherwise. Never not determined, so nothing is ever prompted.
class QtMicrophoneAccess final : public MicrophoneAccess {
public:
    explicit QtMicrophoneAccess(const AudioDeviceList &devices);
    AudioAuthorizationStatus authorizationStatus() const override;
    QCoro::Task<bool> requestAccess() override;

private:
    const AudioDeviceList &m_devices;
};

} // namespace lirwen
