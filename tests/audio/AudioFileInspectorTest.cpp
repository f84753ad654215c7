#include "audio/AudioFileInspector.h"

#include "audio/OggOpusSampleWriter.h"
#include "platform/WavFile.h"
#include "support/OggOpusFileCheck.h"
#include "support/TestCase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

class AudioFileInspectorTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QString writeOpus(const char *name, quint64 frames)
    {
        OggOpusSampleWriter writer;
        writer.start(path(name));
        if (frames > 0)
            writer.append(test::sine(440.0, 48000.0, frames, 1, 0.3f), 1);
        writer.finish();
        return path(name);
    }
    QString writeBytes(const char *name, const QByteArray &bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

TEST_F(AudioFileInspectorTest, OurRecordingsAreReadableWithTheirLength)
{
    const auto second = AudioFileInspector::inspect(writeOpus("one.opus", 48000));
    EXPECT_TRUE(second.readable);
    ASSERT_TRUE(second.durationSeconds);
    EXPECT_DOUBLE_EQ(*second.durationSeconds, 1.0);
    EXPECT_EQ(second.sizeBytes, QFileInfo(path("one.opus")).size());
    EXPECT_FALSE(second.error);

    // A recording stopped before any audio: the headers alone, zero seconds, still readable.
    const auto empty = AudioFileInspector::inspect(writeOpus("empty.opus", 0));
    EXPECT_TRUE(empty.readable);
    EXPECT_EQ(empty.durationSeconds, 0.0);
}

TEST_F(AudioFileInspectorTest, AFileCutShortCountsItsWholePages)
{
    const QByteArray whole = bytesOf(writeOpus("long.opus", 3 * 48000));
    const auto pages = test::readOggFile(path("long.opus")).pages;
    ASSERT_GT(pages.size(), 4u);
    // Cut in the middle of the last page: the page before it ends the readable audio.
    const auto &last = pages.back();
    const auto &before = pages[pages.size() - 2];
    const auto cut = AudioFileInspector::inspect(writeBytes("cut.opus", whole.left(last.offset + last.length / 2)));
    EXPECT_TRUE(cut.readable);
    ASSERT_TRUE(cut.durationSeconds);
    EXPECT_DOUBLE_EQ(*cut.durationSeconds, double(before.granulePosition - 384) / 48000.0);
    EXPECT_EQ(cut.sizeBytes, last.offset + last.length / 2);
}

TEST_F(AudioFileInspectorTest, WavFilesByTheirHeader)
{
    WavFile wav { 16000.0, 2, std::vector<float>(2 * 8000, 0.1f) };
    ASSERT_TRUE(wav.write(path("half.wav")));
    const auto inspection = AudioFileInspector::inspect(path("half.wav"));
    EXPECT_TRUE(inspection.readable);
    EXPECT_EQ(inspection.durationSeconds, 0.5);
}

struct UnreadableCase {
    const char *name;
    QByteArray bytes; // empty name below: the file is not written at all
    bool exists;
};

class UnreadableFileTest : public AudioFileInspectorTest, public ::testing::WithParamInterface<UnreadableCase> { };

TEST_P(UnreadableFileTest, GivesNoLengthAndSaysWhy)
{
    const QString file = GetParam().exists ? writeBytes("file", GetParam().bytes) : path("missing.opus");
    const auto inspection = AudioFileInspector::inspect(file);
    EXPECT_FALSE(inspection.readable);
    EXPECT_FALSE(inspection.durationSeconds);
    EXPECT_EQ(inspection.sizeBytes,
        GetParam().exists ? std::optional<qint64>(GetParam().bytes.size()) : std::optional<qint64>());
    ASSERT_TRUE(inspection.error);
    EXPECT_EQ(inspection.error->domain, AudioFileInspector::errorDomain);
}

// An Ogg page of a stream that is not Opus (a Vorbis identification header).
QByteArray foreignOgg()
{
    QByteArray page("OggS", 4);
    page += QByteArray(1, '\0') + QByteArray(1, '\x02') + QByteArray(8, '\0') + QByteArray("\x01\0\0\0", 4)
        + QByteArray(4, '\0') + QByteArray(4, '\0') + QByteArray(1, '\x01') + QByteArray(1, char(30));
    return page + QByteArray("\x01vorbis", 7) + QByteArray(23, '\0');
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFileTest,
    ::testing::Values(UnreadableCase { "missing", {}, false }, UnreadableCase { "zeroBytes", {}, true },
        UnreadableCase { "text", "hello, this is not audio", true },
        UnreadableCase { "foreignOgg", foreignOgg(), true },
        UnreadableCase { "headerCutShort", QByteArray("OggS\0\x02", 6), true },
        UnreadableCase { "brokenWav", QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), true }),
    test::CaseName());

} // namespace
} // namespace lirwen
