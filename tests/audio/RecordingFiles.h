#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace lirwen::test {

// A mono recording as the program writes it: our Ogg Opus sample writer over `samples`.
void writeRecording(const QString &path, const std::vector<float> &samples);

// An OpusHead packet: version, channel count and pre-skip as given, 48 kHz, family 0.
QByteArray opusHead(int channels = 1, int preSkip = 384, int version = 1);
QByteArray opusTags();
// One encoded 20 ms Opus packet of silence for the channel count.
QByteArray silentOpusPacket(int channels = 1);

// The pages of one logical stream, one packet a page; granule -1 gives the header packets 0
// and each later packet 960 more than the one before. The last page carries end of stream.
std::vector<QByteArray> oggPages(
    const std::vector<QByteArray> &packets, int serial = 1, const std::vector<qint64> &granules = {});
QByteArray joined(const std::vector<QByteArray> &pages);

} // namespace lirwen::test
