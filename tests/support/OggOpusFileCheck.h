#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace lirwen::test {

// One Ogg page of a file, as libogg reads it back (checksums verified).
struct OggPageInfo {
    qint64 offset = 0;
    qint64 length = 0;
    int headerType = 0;
    qint64 granulePosition = 0;
    quint32 serial = 0;
    long sequence = 0;
    int packetCount = 0;
    QByteArray header;
    QByteArray body;
};

struct OggFile {
    std::vector<OggPageInfo> pages;
    std::vector<QByteArray> packets;
    qint64 fileSize = 0;
    qint64 pageBytes = 0; // bytes that belong to whole, valid pages
};

OggFile readOggFile(const QString &path);

struct ToolResult {
    int exitCode = -1;
    QByteArray output; // stdout and stderr together
};

// opusinfo on the file; its output mentions "WARNING" for every problem it finds.
ToolResult opusinfo(const QString &path);
// opusdec to 48 kHz float samples of the file's one channel; empty when it failed.
std::vector<float> opusdecSamples(const QString &path, int *exitCode = nullptr);

double rms(const float *samples, size_t count);
inline double rms(const std::vector<float> &samples)
{
    return rms(samples.data(), samples.size());
}
// The strongest frequency of a signal, found by its zero crossings (for clean sines).
double zeroCrossingFrequency(const std::vector<float> &samples, double sampleRate);
std::vector<float> sine(double frequency, double sampleRate, quint64 frames, quint32 channels, float amplitude);

} // namespace lirwen::test
