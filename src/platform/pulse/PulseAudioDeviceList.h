#pragma once

#include "platform/AudioDeviceList.h"

#include <QMutex>
#include <QObject>
#include <memory>

struct pa_context;
struct pa_mainloop_api;
struct pa_threaded_mainloop;
struct pa_time_event;
struct timeval;

namespace lirwen {

class NotificationCenter;
class PulseAudioMainLoop;

// The input devices from libpulse (PulseAudio, or PipeWire's Pulse server): every source that
// is not a sink's monitor, by source name (uid), description (name) and index (id), and the
// server's default source. Source and server events refresh both; Qt 6.4 reports neither
// reliably. Without a reachable server both stay empty, and the server is tried again every
// second, so one that starts later (at login) or restarts fills them again. Its context lives
// on the process's one libpulse main loop.
class PulseAudioDeviceList final : public QObject, public AudioDeviceList {
    Q_OBJECT
public:
    explicit PulseAudioDeviceList(NotificationCenter &center, QObject *parent = nullptr);
    ~PulseAudioDeviceList() override;

    QList<Device> inputDevices() const override;
    std::optional<Device> defaultInputDevice() const override;
    bool isConnected() const override;

private:
    struct Query;

    static void onContextState(pa_context *context, void *self);
    static void onRetry(pa_mainloop_api *api, pa_time_event *event, const struct timeval *, void *self);
    // On the mainloop thread, with its lock held.
    void connectContext();
    void scheduleRetry();
    static void onSubscription(pa_context *context, int eventType, quint32 index, void *self);
    void refresh(); // on the mainloop thread, with its lock held
    void publish(QList<Device> devices, QString defaultName);

    NotificationCenter &m_center;
    std::shared_ptr<PulseAudioMainLoop> m_loop;
    pa_threaded_mainloop *m_mainloop = nullptr; // m_loop's
    pa_time_event *m_retry = nullptr;
    pa_context *m_context = nullptr;
    mutable QMutex m_mutex;
    QList<Device> m_devices;
    QString m_defaultName;
    bool m_connected = false;
    bool m_loaded = false;
    bool m_announces = false; // changes are posted once the constructor is done
    bool m_retryPending = false;
};

} // namespace lirwen
