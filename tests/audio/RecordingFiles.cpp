#include "audio/RecordingFiles.h"

#include "audio/OggOpusSampleWriter.h"

#include <QtEndian>
#include <ogg/ogg.h>
#include <opus.h>

namespace lirwen::test {

void writeRecording(const QString &path, const std::vector<float> &samples)
{
    OggOpusSampleWriter writer;
    writer.start(path);
    if (!samples.empty())
        writer.append(samples, 1);
    writer.finish();
}

QByteArray opusHead(int channels, int preSkip, int version)
{
    QByteArray head("OpusHead");
    head.append(char(version));
    head.append(char(channels));
    char field[4];
    qToLittleEndian<quint16>(quint16(preSkip), field);
    head.append(field, 2);
    qToLittleEndian<quint32>(48000, field);
    head.append(field, 4);
    head.append(2, '\0'); // output gain
    head.append('\0'); // mapping family
    return head;
}

QByteArray opusTags()
{
    QByteArray tags("OpusTags");
    tags.append(QByteArray::fromHex("0400000074657374")); // vendor "test"
    tags.append(4, '\0');
    return tags;
}

QByteArray silentOpusPacket(int channels)
{
    int status = 0;
    OpusEncoder *encoder = opus_encoder_create(48000, channels, OPUS_APPLICATION_VOIP, &status);
    std::vector<float> silence(size_t(960 * channels), 0.0f);
    unsigned char packet[4000];
    const int length = opus_encode_float(encoder, silence.data(), 960, packet, sizeof packet);
    opus_encoder_destroy(encoder);
    return QByteArray(reinterpret_cast<const char *>(packet), length);
}

std::vector<QByteArray> oggPages(
    const std::vector<QByteArray> &packets, int serial, const std::vector<qint64> &granules)
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    std::vector<QByteArray> pages;
    qint64 granule = 0;
    for (size_t i = 0; i < packets.size(); ++i) {
        if (i >= 2)
            granule += 960;
        ogg_packet packet {};
        packet.packet = reinterpret_cast<unsigned char *>(const_cast<char *>(packets[i].constData()));
        packet.bytes = packets[i].size();
        packet.b_o_s = i == 0;
        packet.e_o_s = i + 1 == packets.size();
        packet.granulepos = i < granules.size() && granules[i] >= 0 ? granules[i] : (i < 2 ? 0 : granule);
        packet.packetno = qint64(i);
        ogg_stream_packetin(&stream, &packet);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0)
            pages.push_back(QByteArray(reinterpret_cast<const char *>(page.header), page.header_len)
                + QByteArray(reinterpret_cast<const char *>(page.body), page.body_len));
    }
    ogg_stream_clear(&stream);
    return pages;
}

QByteArray joined(const std::vector<QByteArray> &pages)
{
    QByteArray bytes;
    for (const QByteArray &page : pages)
        bytes += page;
    return bytes;
}

} // namespace lirwen::test
