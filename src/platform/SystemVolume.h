#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace lirwen {

// One output sink's level: each channel's volume, where 1.0 is the sound server's 100 %
// (values above 1 are amplification), and its mute switch when it has one.
struct OutputVolume {
    QList<double> channels;
    std::optional<bool> muted;
    friend bool operator==(const OutputVolume &, const OutputVolume &) = default;
};

// The system's output sinks as the volume ducking needs them. Sinks are named, not numbered:
// a sound server gives a returning device a new index but its old name. Every call may
// block for a bounded time and fails (nothing, false) when the server is absent or hung.
// defaultOutputChanged is emitted on the GUI thread when the default sink's name changed.
class SystemVolume : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<QString> defaultOutputSink() = 0;
    // Nothing when the sink is gone or its volume cannot be read.
    virtual std::optional<OutputVolume> outputVolume(const QString &sink) = 0;
    // One value per channel, as outputVolume() reads them.
    virtual bool setChannelVolumes(const QString &sink, const QList<double> &channels) = 0;
    virtual bool setMuted(const QString &sink, bool muted) = 0;

signals:
    void defaultOutputChanged();
};

} // namespace lirwen
