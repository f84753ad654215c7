#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <ogg/ogg.h>
#include <optional>
#include <vector>

namespace lirwen {

// Owns one recording file and its Ogg stream: the OpusHead and OpusTags pages, then the audio
// pages libogg cuts from the packets it is handed. Not thread-safe; one serial context only.
class OggOpusPageWriter final {
public:
    OggOpusPageWriter();
    ~OggOpusPageWriter(); // finishes the stream, ignoring its error
    OggOpusPageWriter(const OggOpusPageWriter &) = delete;
    OggOpusPageWriter &operator=(const OggOpusPageWriter &) = delete;

    void start(const QString &outputPath, quint8 channelCount, quint32 inputSampleRate, quint16 preSkip);
    void writeAudioPacket(const std::vector<unsigned char> &packet, qint64 granulePosition, bool isLastPacket);
    void finish();

    bool isStarted() const { return m_isStarted; }

    static std::vector<unsigned char> makeOpusHeadPacket(quint8 channelCount, quint32 inputSampleRate, quint16 preSkip);
    static std::vector<unsigned char> makeOpusTagsPacket();

private:
    using PageSource = int (*)(ogg_stream_state *, ogg_page *);

    void writeHeaderPacket(std::vector<unsigned char> packet, bool beginningOfStream);
    void writePages(PageSource source);
    void appendToFile(const unsigned char *bytes, long length);

    ogg_stream_state m_stream {};
    std::unique_ptr<QFile> m_file;
    qint64 m_packetNumber = 0;
    bool m_isStarted = false;
    // Bytes of whole pages on disk; a failed page write cuts the file back to this length.
    qint64 m_validLength = 0;
    // Set by the first failed page write: later pages are dropped so the file stays a valid
    // stream up to its last whole page, and every later write reports the same failure.
    std::optional<QString> m_writeFailure;
};

} // namespace lirwen
