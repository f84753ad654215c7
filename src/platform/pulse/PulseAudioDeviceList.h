#pragma once

#include "platform/AudioDeviceList.h"

#include <QMutex>
#include <QObject>
#include <memory>

struct pa_context;

namespace lirwen {

class NotificationCenter;
class PulseAudioConnection;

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

    // On the mainloop thread, with its lock held.
    void onReady(pa_context *context);
    void onLost();
    void refresh(pa_context *context);
    void publish(QList<Device> devices, QString defaultName);

    NotificationCenter &m_center;
    mutable QMutex m_mutex;
    QList<Device> m_devices;
    QString m_defaultName;
    bool m_connected = false;
    bool m_loaded = false;
    bool m_announces = false; // changes are posted once the constructor is done
    std::unique_ptr<PulseAudioConnection> m_connection; // last: it goes first, and its handlers with it
};

} // namespace lirwen
