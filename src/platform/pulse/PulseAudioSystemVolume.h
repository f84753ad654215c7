#pragma once

#include "platform/SystemVolume.h"

#include <functional>
#include <memory>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

namespace lirwen {

class PulseAudioConnection;

// The output volume through libpulse (PulseAudio, or PipeWire's Pulse server) on the
// process's one libpulse main loop. Each call waits at most callTimeout for the server; a
// lost server is reconnected to in the background every reconnectInterval (and by the next
// call), and a change of the server's default sink name is signalled.
class PulseAudioSystemVolume final : public SystemVolume {
    Q_OBJECT
public:
    static constexpr int callTimeoutMs = 1000;
    static constexpr int reconnectIntervalMs = 1000;

    explicit PulseAudioSystemVolume(QObject *parent = nullptr);
    ~PulseAudioSystemVolume() override;

    std::optional<QString> defaultOutputSink() override;
    std::optional<OutputVolume> outputVolume(const QString &sink) override;
    bool setChannelVolumes(const QString &sink, const QList<double> &channels) override;
    bool setMuted(const QString &sink, bool muted) override;

    bool isConnected();

private:
    struct Pending;

    // With the main loop's lock held.
    pa_context *context() const;
    bool ensureConnected();
    bool run(Pending &pending, const std::function<pa_operation *(Pending &)> &start);
    std::optional<QString> queryDefaultSink();
    void noteDefaultSink(const QString &name);
    // On the main loop's thread.
    void watchDefaultSink(pa_context *context);
    static void askDefaultSink(pa_context *context, void *self);

    pa_threaded_mainloop *m_mainloop = nullptr; // m_connection's
    QString m_defaultSink; // the last name seen; touched with the lock held
    bool m_knowsDefault = false;
    std::unique_ptr<PulseAudioConnection> m_connection; // last: it goes first, and its handlers with it
};

} // namespace lirwen
