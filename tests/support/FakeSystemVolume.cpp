#include "support/FakeSystemVolume.h"

namespace lirwen::test {

std::optional<QString> FakeSystemVolume::defaultOutputSink()
{
    return reachable ? defaultSink : std::nullopt;
}

std::optional<OutputVolume> FakeSystemVolume::outputVolume(const QString &sink)
{
    if (!reachable || !sinks.contains(sink))
        return std::nullopt;
    return sinks.value(sink);
}

bool FakeSystemVolume::setChannelVolumes(const QString &sink, const QList<double> &channels)
{
    QStringList values;
    for (double c : channels)
        values << QString::number(c);
    writes << QStringLiteral("volume ") + sink + QLatin1Char(' ') + values.join(QLatin1Char(','));
    if (!reachable || !sinks.contains(sink) || refusing.contains(sink)
        || channels.size() != sinks[sink].channels.size())
        return false;
    sinks[sink].channels = channels;
    return true;
}

bool FakeSystemVolume::setMuted(const QString &sink, bool muted)
{
    writes << QStringLiteral("mute ") + sink + (muted ? QStringLiteral(" true") : QStringLiteral(" false"));
    if (!reachable || !sinks.contains(sink) || refusing.contains(sink) || !sinks[sink].muted)
        return false;
    sinks[sink].muted = muted;
    return true;
}

void FakeSystemVolume::addSink(const QString &sink, OutputVolume volume)
{
    sinks.insert(sink, std::move(volume));
}

void FakeSystemVolume::removeSink(const QString &sink)
{
    sinks.remove(sink);
}

void FakeSystemVolume::setDefault(const std::optional<QString> &sink)
{
    defaultSink = sink;
    emit defaultOutputChanged();
}

} // namespace lirwen::test
