#include "audio/OggOpusPageWriter.h"

#include "audio/AudioSampleWriterError.h"
#include "audio/ErrorCases.h"
#include "support/OggOpusFileCheck.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using Kind = AudioSampleWriterError::Kind;

Kind kindOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AudioSampleWriterError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "no AudioSampleWriterError thrown";
    return Kind::FailedToInitializeOgg;
}

class OggOpusPageWriterTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
    OggOpusPageWriter m_writer;
};

TEST_F(OggOpusPageWriterTest, HeaderPagesHoldExactlyTheIdentificationAndCommentHeaders)
{
    m_writer.start(path("a.opus"), 1, 48000, 384);
    m_writer.finish();

    const auto file = test::readOggFile(path("a.opus"));
    ASSERT_EQ(file.pages.size(), 2u);
    const auto &head = file.pages[0];
    EXPECT_EQ(head.length, 47);
    EXPECT_EQ(head.header.left(4), QByteArray("OggS"));
    EXPECT_EQ(head.header[4], 0); // version
    EXPECT_EQ(head.headerType, 0x02); // beginning of stream
    EXPECT_EQ(head.granulePosition, 0);
    EXPECT_EQ(head.sequence, 0);
    EXPECT_EQ(head.header[26], 1); // one segment
    EXPECT_EQ(head.header[27], 19); // of 19 bytes
    const QByteArray expectedHead("OpusHead\x01\x01\x80\x01\x80\xBB\x00\x00\x00\x00\x00", 19);
    EXPECT_EQ(head.body, expectedHead);

    const auto &tags = file.pages[1];
    EXPECT_EQ(tags.headerType, 0);
    EXPECT_EQ(tags.granulePosition, 0);
    EXPECT_EQ(tags.sequence, 1);
    EXPECT_EQ(tags.serial, head.serial);
    EXPECT_EQ(tags.body, QByteArray("OpusTags\x06\x00\x00\x00Lirwen\x00\x00\x00\x00", 22));
}

TEST_F(OggOpusPageWriterTest, TheRecordingIsTheUsersAlone)
{
    m_writer.start(path("a.opus"), 1, 48000, 384);
    m_writer.finish();
    EXPECT_EQ(QFileInfo(path("a.opus")).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(OggOpusPageWriterTest, HeaderFieldsFollowTheArguments)
{
    const auto head = OggOpusPageWriter::makeOpusHeadPacket(2, 16000, 312);
    const std::vector<unsigned char> expected { 'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0x38, 0x01, 0x80, 0x3E, 0,
        0, 0, 0, 0 };
    EXPECT_EQ(head, expected);
    EXPECT_EQ(OggOpusPageWriter::makeOpusTagsPacket().size(), 22u);
}

TEST_F(OggOpusPageWriterTest, EachStartBeginsANewStreamWithItsOwnSerialAndPacketNumbers)
{
    m_writer.start(path("one.opus"), 1, 48000, 384);
    m_writer.writeAudioPacket({ 0xF8, 0xFF, 0xFE }, 960, true);
    m_writer.start(path("two.opus"), 1, 48000, 384);
    m_writer.writeAudioPacket({ 0xF8, 0xFF, 0xFE }, 960, true);
    m_writer.finish();

    const auto one = test::readOggFile(path("one.opus"));
    const auto two = test::readOggFile(path("two.opus"));
    ASSERT_EQ(one.pages.size(), 3u);
    ASSERT_EQ(two.pages.size(), 3u);
    EXPECT_NE(one.pages[0].serial, two.pages[0].serial);
    for (const auto *file : { &one, &two }) {
        EXPECT_EQ(file->pages[0].sequence, 0);
        EXPECT_EQ(file->pages[2].sequence, 2);
        EXPECT_EQ(file->packets.size(), 3u);
    }
}

TEST_F(OggOpusPageWriterTest, LastPacketEndsTheFileOnAnEndOfStreamPage)
{
    m_writer.start(path("a.opus"), 1, 48000, 384);
    for (int i = 1; i <= 5; ++i)
        m_writer.writeAudioPacket(std::vector<unsigned char>(100, 0x11), 960 * i, i == 5);
    const qint64 sizeBeforeFinish = QFileInfo(path("a.opus")).size();
    m_writer.finish();

    const auto file = test::readOggFile(path("a.opus"));
    EXPECT_EQ(file.fileSize, sizeBeforeFinish); // finish had nothing left to write
    ASSERT_EQ(file.pages.size(), 3u);
    EXPECT_EQ(file.pages.back().headerType & 0x04, 0x04);
    EXPECT_EQ(file.pages.back().granulePosition, 4800);
    EXPECT_EQ(file.pageBytes, file.fileSize);
}

TEST_F(OggOpusPageWriterTest, AudioPagesReachTheFileWhileTheStreamRuns)
{
    m_writer.start(path("a.opus"), 1, 48000, 384);
    const qint64 headerBytes = QFileInfo(path("a.opus")).size();
    for (int i = 1; i <= 100; ++i)
        m_writer.writeAudioPacket(std::vector<unsigned char>(120, 0x22), 960 * i, false);
    EXPECT_GT(QFileInfo(path("a.opus")).size(), headerBytes + 4000);
    m_writer.finish();
    const auto file = test::readOggFile(path("a.opus"));
    EXPECT_EQ(file.packets.size(), 102u);
    EXPECT_EQ(file.pages.back().granulePosition, 96000);
    EXPECT_EQ(file.pageBytes, file.fileSize);
}

TEST_F(OggOpusPageWriterTest, MisuseAndMissingFoldersFailWithTheirKinds)
{
    EXPECT_EQ(kindOf([&] { m_writer.writeAudioPacket({ 1 }, 960, false); }), Kind::WriterNotStarted);
    try {
        m_writer.start(path("missing/a.opus"), 1, 48000, 384);
        ADD_FAILURE() << "start succeeded";
    } catch (const AudioSampleWriterError &error) {
        EXPECT_EQ(error.kind(), Kind::FailedToOpenFile);
        EXPECT_EQ(
            error.message(), QStringLiteral("Failed to open audio output file at %1.").arg(path("missing/a.opus")));
    }
    EXPECT_FALSE(m_writer.isStarted());
    EXPECT_NO_THROW(m_writer.finish());

    m_writer.start(path("a.opus"), 1, 48000, 384);
    m_writer.finish();
    EXPECT_NO_THROW(m_writer.finish());
    EXPECT_EQ(kindOf([&] { m_writer.writeAudioPacket({ 1 }, 960, false); }), Kind::WriterNotStarted);
    EXPECT_EQ(QString::fromUtf8(AudioSampleWriterError::writerNotStarted().what()),
        QStringLiteral("The audio sample writer has not been started."));
}

TEST_F(OggOpusPageWriterTest, StartReplacesAnExistingFile)
{
    test::writeFile(path("a.opus"), QByteArray(10000, 'x'));
    m_writer.start(path("a.opus"), 1, 48000, 384);
    m_writer.finish();
    EXPECT_EQ(QFileInfo(path("a.opus")).size(), 47 + 50);
}

TEST(AudioSampleWriterErrorTest, MessagesAreFixed)
{
    // Each factory gives its own kind and fills in its arguments once, as they are: a "%1" in a
    // path or a description stays text, rates keep their decimals, libopus codes are named.
    // Texts without arguments need no copy here.
    const test::ErrorCase<AudioSampleWriterError> cases[] = {
        { AudioSampleWriterError::invalidOpusFormat(48000.0, 2), Kind::InvalidOpusFormat,
            "Opus output requires 48 kHz mono PCM, got 48000.0 Hz with 2 channels." },
        { AudioSampleWriterError::invalidOpusFormat(44100.5, 1), Kind::InvalidOpusFormat,
            "Opus output requires 48 kHz mono PCM, got 44100.5 Hz with 1 channels." },
        { AudioSampleWriterError::failedToOpenFile(QStringLiteral("/tmp/100% %1 take/rec.opus")),
            Kind::FailedToOpenFile, "Failed to open audio output file at /tmp/100% %1 take/rec.opus." },
        { AudioSampleWriterError::failedToWriteOgg(-1), Kind::FailedToWriteOgg, "Failed to write Ogg packet: -1." },
        { AudioSampleWriterError::failedToCloseFile(QStringLiteral("No space left on device %1")),
            Kind::FailedToCloseFile, "Failed to close audio output file: No space left on device %1" },
        { AudioSampleWriterError::failedToWriteFile(QStringLiteral("%2 Input/output error")), Kind::FailedToWriteFile,
            "Failed to write audio output file: %2 Input/output error." },
        { AudioSampleWriterError::failedToCreateOpusEncoder(-1), Kind::FailedToCreateOpusEncoder,
            "Failed to create Opus encoder: invalid argument (-1)." },
        { AudioSampleWriterError::failedToEncodeOpus(-2), Kind::FailedToEncodeOpus,
            "Failed to encode Opus packet: buffer too small (-2)." },
        { AudioSampleWriterError::failedToEncodeOpus(-42), Kind::FailedToEncodeOpus,
            "Failed to encode Opus packet: unknown error (-42)." },
        { AudioSampleWriterError::writerNotStarted(), Kind::WriterNotStarted, nullptr },
        { AudioSampleWriterError::failedToInitializeOgg(), Kind::FailedToInitializeOgg, nullptr },
    };
    test::expectErrorCases(cases);
}

} // namespace
} // namespace lirwen
