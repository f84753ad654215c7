#include "audio/OggOpusPageWriter.h"

#include "audio/AudioSampleWriterError.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace lirwen {

namespace {

void putLittleEndian(std::vector<unsigned char> &bytes, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

void putText(std::vector<unsigned char> &bytes, const char *text)
{
    for (const char *c = text; *c != '\0'; ++c)
        bytes.push_back(static_cast<unsigned char>(*c));
}

} // namespace

OggOpusPageWriter::OggOpusPageWriter() = default;

OggOpusPageWriter::~OggOpusPageWriter()
{
    try {
        finish();
    } catch (const AudioSampleWriterError &) {
    }
}

std::vector<unsigned char> OggOpusPageWriter::makeOpusHeadPacket(
    quint8 channelCount, quint32 inputSampleRate, quint16 preSkip)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(19);
    putText(bytes, "OpusHead");
    bytes.push_back(1); // version
    bytes.push_back(channelCount);
    putLittleEndian(bytes, preSkip, 2);
    putLittleEndian(bytes, inputSampleRate, 4);
    putLittleEndian(bytes, 0, 2); // output gain
    bytes.push_back(0); // channel mapping family: mono or stereo, no table
    return bytes;
}

std::vector<unsigned char> OggOpusPageWriter::makeOpusTagsPacket()
{
    static const char vendor[] = "Lirwen";
    std::vector<unsigned char> bytes;
    bytes.reserve(22);
    putText(bytes, "OpusTags");
    putLittleEndian(bytes, sizeof vendor - 1, 4);
    putText(bytes, vendor);
    putLittleEndian(bytes, 0, 4); // no user comments
    return bytes;
}

void OggOpusPageWriter::start(const QString &outputPath, quint8 channelCount, quint32 inputSampleRate, quint16 preSkip)
{
    finish();

    QFile::remove(outputPath);
    auto file = std::make_unique<QFile>(outputPath);
    // Unbuffered: each page reaches the file when written, and a failed write shows at once.
    // The user's voice: readable by the user alone.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw AudioSampleWriterError::failedToOpenFile(QFileInfo(outputPath).absoluteFilePath());

    const int serial = static_cast<int>(QRandomGenerator::system()->generate());
    if (ogg_stream_init(&m_stream, serial) != 0) {
        file->close();
        throw AudioSampleWriterError::failedToInitializeOgg();
    }

    m_file = std::move(file);
    m_packetNumber = 0;
    m_isStarted = true;
    m_validLength = 0;
    m_writeFailure.reset();

    writeHeaderPacket(makeOpusHeadPacket(channelCount, inputSampleRate, preSkip), true);
    writeHeaderPacket(makeOpusTagsPacket(), false);
}

void OggOpusPageWriter::writeHeaderPacket(std::vector<unsigned char> packet, bool beginningOfStream)
{
    if (!m_isStarted)
        throw AudioSampleWriterError::writerNotStarted();
    ogg_packet op {};
    op.packet = packet.data();
    op.bytes = static_cast<long>(packet.size());
    op.b_o_s = beginningOfStream ? 1 : 0;
    op.e_o_s = 0;
    op.granulepos = 0;
    op.packetno = m_packetNumber;
    if (const int status = ogg_stream_packetin(&m_stream, &op); status != 0)
        throw AudioSampleWriterError::failedToWriteOgg(status);
    ++m_packetNumber;
    writePages(ogg_stream_flush);
}

void OggOpusPageWriter::writeAudioPacket(
    const std::vector<unsigned char> &packet, qint64 granulePosition, bool isLastPacket)
{
    if (!m_isStarted)
        throw AudioSampleWriterError::writerNotStarted();
    ogg_packet op {};
    op.packet = const_cast<unsigned char *>(packet.data()); // libogg copies it and never writes
    op.bytes = static_cast<long>(packet.size());
    op.b_o_s = 0;
    op.e_o_s = isLastPacket ? 1 : 0;
    op.granulepos = granulePosition;
    op.packetno = m_packetNumber;
    if (const int status = ogg_stream_packetin(&m_stream, &op); status != 0)
        throw AudioSampleWriterError::failedToWriteOgg(status);
    ++m_packetNumber;
    writePages(isLastPacket ? ogg_stream_flush : ogg_stream_pageout);
}

void OggOpusPageWriter::writePages(PageSource source)
{
    ogg_page page;
    while (source(&m_stream, &page) != 0) {
        if (!m_file)
            throw AudioSampleWriterError::writerNotStarted();
        if (m_writeFailure)
            continue; // drained and dropped, reported once below
        try {
            appendToFile(page.header, page.header_len);
            appendToFile(page.body, page.body_len);
            m_validLength = m_file->pos();
        } catch (const AudioSampleWriterError &) {
            // Cut the half-written page off so the file ends on a whole page.
            m_file->resize(m_validLength);
            m_file->seek(m_validLength);
        }
    }
    if (m_writeFailure)
        throw AudioSampleWriterError::failedToWriteFile(*m_writeFailure);
}

void OggOpusPageWriter::appendToFile(const unsigned char *bytes, long length)
{
    if (length <= 0)
        return;
    const qint64 written = m_file->write(reinterpret_cast<const char *>(bytes), length);
    if (written != length) {
        m_writeFailure = m_file->errorString();
        throw AudioSampleWriterError::failedToWriteFile(*m_writeFailure);
    }
}

void OggOpusPageWriter::finish()
{
    if (!m_isStarted)
        return;
    std::optional<AudioSampleWriterError> flushError;
    try {
        writePages(ogg_stream_flush);
    } catch (const AudioSampleWriterError &error) {
        flushError = error;
    }
    ogg_stream_clear(&m_stream);
    m_stream = {};
    m_isStarted = false;
    m_packetNumber = 0;

    if (m_file) {
        auto file = std::move(m_file);
        file->unsetError();
        file->close();
        if (file->error() != QFileDevice::NoError && !flushError && !m_writeFailure)
            throw AudioSampleWriterError::failedToCloseFile(file->errorString());
    }
    if (flushError)
        throw *flushError;
}

} // namespace lirwen
