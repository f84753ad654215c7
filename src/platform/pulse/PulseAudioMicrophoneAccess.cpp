#include "platform/pulse/PulseAudioMicrophoneAccess.h"

#include "platform/pulse/PulseAudioConnection.h"
#include "platform/pulse/PulseAudioMainLoop.h"

#include <pulse/pulseaudio.h>

namespace lirwen {

PulseAudioMicrophoneAccess::PulseAudioMicrophoneAccess()
    : PulseAudioMicrophoneAccess(Options {})
{
}

PulseAudioMicrophoneAccess::PulseAudioMicrophoneAccess(Options options)
{
    m_connection = PulseAudioConnection::make({ options.server.toLocal8Bit(), options.retryInterval },
        {
            [this](pa_context *) { setStatus(AudioAuthorizationStatus::Authorized); },
            // A refusal is asked again too: the user may change what the server allows.
            [this](int error) {
                setStatus(error == PA_ERR_ACCESS ? AudioAuthorizationStatus::Denied
                                                 : AudioAuthorizationStatus::NotDetermined);
            },
        });
    if (m_connection == nullptr)
        return;
    PulseAudioLoopLock lock(m_connection->mainloop());
    m_connection->connect();
    // The first answer of a running server takes a few milliseconds: waited for (bounded), so
    // the status is current from the start. No server fails at once and is not waited for.
    m_connection->waitUntil(
        options.firstAnswerBound, [this] { return m_status.load() != AudioAuthorizationStatus::NotDetermined; });
}

PulseAudioMicrophoneAccess::~PulseAudioMicrophoneAccess() = default;

AudioAuthorizationStatus PulseAudioMicrophoneAccess::authorizationStatus() const
{
    return m_status.load();
}

QCoro::Task<bool> PulseAudioMicrophoneAccess::requestAccess()
{
    co_return authorizationStatus() != AudioAuthorizationStatus::Denied;
}

void PulseAudioMicrophoneAccess::setStatusChangedHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_handlerLock);
    m_handler = std::move(handler);
}

void PulseAudioMicrophoneAccess::setStatus(AudioAuthorizationStatus status)
{
    if (m_status.exchange(status) == status)
        return;
    std::function<void()> handler;
    {
        std::lock_guard lock(m_handlerLock);
        handler = m_handler;
    }
    if (handler)
        handler();
}

} // namespace lirwen
