#pragma once

#include "platform/SystemVolume.h"

#include <QMap>
#include <QStringList>

namespace lirwen::test {

// Output sinks a test sets up; writes land in the map and are logged in order
// ("volume sink 0.1,0.1", "mute sink true"). A sink can refuse writes, and the whole server
// can be unreachable.
class FakeSystemVolume final : public SystemVolume {
    Q_OBJECT
public:
    std::optional<QString> defaultOutputSink() override;
    std::optional<OutputVolume> outputVolume(const QString &sink) override;
    bool setChannelVolumes(const QString &sink, const QList<double> &channels) override;
    bool setMuted(const QString &sink, bool muted) override;

    void addSink(const QString &sink, OutputVolume volume);
    void removeSink(const QString &sink);
    // Changes the default and emits defaultOutputChanged, as the server's event does.
    void setDefault(const std::optional<QString> &sink);

    QMap<QString, OutputVolume> sinks;
    std::optional<QString> defaultSink;
    QStringList refusing; // sinks whose writes fail
    bool reachable = true;
    QStringList writes;
};

} // namespace lirwen::test
