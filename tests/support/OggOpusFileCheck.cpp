#include "support/OggOpusFileCheck.h"

#include <QFile>
#include <QProcess>
#include <cmath>
#include <cstring>
#include <ogg/ogg.h>

namespace lirwen::test {

OggFile readOggFile(const QString &path)
{
    OggFile result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = file.readAll();
    result.fileSize = bytes.size();

    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char *buffer = ogg_sync_buffer(&sync, bytes.size());
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    ogg_sync_wrote(&sync, bytes.size());

    ogg_stream_state stream;
    bool streamReady = false;
    ogg_page page;
    qint64 offset = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        OggPageInfo info;
        info.offset = offset;
        info.length = page.header_len + page.body_len;
        info.headerType = page.header[5];
        info.granulePosition = ogg_page_granulepos(&page);
        info.serial = static_cast<quint32>(ogg_page_serialno(&page));
        info.sequence = ogg_page_pageno(&page);
        info.packetCount = ogg_page_packets(&page);
        info.header = QByteArray(reinterpret_cast<const char *>(page.header), page.header_len);
        info.body = QByteArray(reinterpret_cast<const char *>(page.body), page.body_len);
        offset += info.length;
        if (!streamReady) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamReady = true;
        }
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1)
            result.packets.emplace_back(reinterpret_cast<const char *>(packet.packet), packet.bytes);
        result.pages.push_back(std::move(info));
    }
    result.pageBytes = offset;
    if (streamReady)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return result;
}

ToolResult opusinfo(const QString &path)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("opusinfo"), { path });
    process.waitForFinished(30000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll() };
}

std::vector<float> opusdecSamples(const QString &path, int *exitCode)
{
    QProcess process;
    process.start(QStringLiteral("opusdec"),
        { QStringLiteral("--quiet"), QStringLiteral("--rate"), QStringLiteral("48000"), QStringLiteral("--float"), path,
            QStringLiteral("-") });
    process.waitForFinished(30000);
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (exitCode != nullptr)
        *exitCode = code;
    if (code != 0)
        return {};
    const QByteArray bytes = process.readAllStandardOutput();
    std::vector<float> samples(static_cast<size_t>(bytes.size()) / sizeof(float));
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

double rms(const float *samples, size_t count)
{
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

double zeroCrossingFrequency(const std::vector<float> &samples, double sampleRate)
{
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * sampleRate / static_cast<double>(last - first);
}

std::vector<float> sine(double frequency, double sampleRate, quint64 frames, quint32 channels, float amplitude)
{
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (quint64 i = 0; i < frames; ++i) {
        const float value
            = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / sampleRate));
        for (quint32 c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i * channels + c)] = value;
    }
    return samples;
}

} // namespace lirwen::test
