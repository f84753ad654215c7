#include "platform/FileLogSink.h"

#include "support/FullDiskFolder.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

constexpr qint64 limit = 2'000'000;

class FileLogSinkTest : public ::testing::Test {
protected:
    QTemporaryDir m_root;
    QString folder() const { return m_root.path() + QStringLiteral("/Logs/Lirwen"); }
    QString path(int number) const
    {
        return folder() + QStringLiteral("/pelko.log")
            + (number > 0 ? QLatin1Char('.') + QString::number(number) : QString());
    }
    FileLogSink::Config config(qint64 maxBytes = limit, qint64 maxFiles = 5) const
    {
        return { folder(), QStringLiteral("pelko.log"), maxBytes, maxFiles };
    }
    QByteArray contents(int number) const { return test::readFile(path(number)); }
    bool exists(int number) const { return QFileInfo::exists(path(number)); }
    void put(int number, const QByteArray &bytes) const { test::writeFile(path(number), bytes); }
    static void writeAll(FileLogSink &sink, const QStringList &lines)
    {
        for (const QString &line : lines)
            sink.write(line);
        sink.flush();
    }
};

// A file of exactly `size` bytes made of lines.
QByteArray filler(qint64 size)
{
    QByteArray bytes(size, 'x');
    for (qint64 i = 99; i < size; i += 100)
        bytes[i] = '\n';
    return bytes;
}

} // namespace

struct BoundaryCase {
    int lineLength; // without its line feed
    bool rotates;
};

class FileLogSinkBoundaryTest : public FileLogSinkTest, public ::testing::WithParamInterface<BoundaryCase> { };

TEST_P(FileLogSinkBoundaryTest, RotatesOnlyWhenTheLineWouldPassTheLimit)
{
    const auto [lineLength, rotates] = GetParam();
    const QByteArray before = filler(limit - 100);
    put(0, before);
    FileLogSink sink(config());
    const QString line(lineLength, QLatin1Char('a'));
    writeAll(sink, { line });

    if (rotates) {
        EXPECT_EQ(contents(1), before);
        EXPECT_EQ(contents(0), line.toUtf8() + '\n');
    } else {
        EXPECT_FALSE(exists(1));
        EXPECT_EQ(QFileInfo(path(0)).size(), limit - 100 + lineLength + 1);
        EXPECT_TRUE(contents(0).endsWith(line.toUtf8() + '\n'));
    }
}

INSTANTIATE_TEST_SUITE_P(Limit, FileLogSinkBoundaryTest,
    ::testing::Values(BoundaryCase { 98, false }, BoundaryCase { 99, false }, BoundaryCase { 100, true }));

TEST_F(FileLogSinkTest, CountsUtf8BytesNotCharacters)
{
    // "é" is two bytes: 50 of them plus the line feed are 101 bytes, one too many.
    put(0, filler(limit - 100));
    FileLogSink sink(config());
    writeAll(sink, { QString(50, QChar(0xE9)) });
    EXPECT_TRUE(exists(1));
    EXPECT_EQ(QFileInfo(path(0)).size(), 101);
}

TEST_F(FileLogSinkTest, FullSetShiftsEveryFileAndDropsTheOldest)
{
    for (int i = 0; i <= 4; ++i)
        put(i, "file " + QByteArray::number(i) + "\n");
    FileLogSink sink(config(10));
    writeAll(sink, { QStringLiteral("new line") });

    EXPECT_EQ(contents(0), "new line\n");
    EXPECT_EQ(contents(1), "file 0\n");
    EXPECT_EQ(contents(2), "file 1\n");
    EXPECT_EQ(contents(3), "file 2\n");
    EXPECT_EQ(contents(4), "file 3\n");
    EXPECT_FALSE(exists(5));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 5);
}

TEST_F(FileLogSinkTest, GapInTheSetIsSkipped)
{
    put(0, "current\n");
    put(2, "second\n");
    FileLogSink sink(config(10));
    writeAll(sink, { QStringLiteral("next one") });

    EXPECT_EQ(contents(0), "next one\n");
    EXPECT_EQ(contents(1), "current\n");
    EXPECT_FALSE(exists(2));
    EXPECT_EQ(contents(3), "second\n");
    EXPECT_FALSE(exists(4));
}

TEST_F(FileLogSinkTest, LineLongerThanTheLimitRotatesAndStandsAlone)
{
    put(1, "older\n"); // no current file at all
    FileLogSink sink(config());
    const QString huge(int(limit) + 1, QLatin1Char('h'));
    writeAll(sink, { huge });

    EXPECT_EQ(contents(2), "older\n");
    EXPECT_FALSE(exists(1));
    EXPECT_EQ(QFileInfo(path(0)).size(), limit + 2);

    writeAll(sink, { QStringLiteral("after") });
    EXPECT_EQ(contents(0), "after\n");
    EXPECT_EQ(QFileInfo(path(1)).size(), limit + 2);
    EXPECT_EQ(contents(3), "older\n");
}

TEST_F(FileLogSinkTest, AppendsToTheFileOfAnEarlierRun)
{
    put(0, "from before\n");
    FileLogSink sink(config());
    writeAll(sink, { QStringLiteral("one"), QStringLiteral("two") });
    EXPECT_EQ(contents(0), "from before\none\ntwo\n");
}

TEST_F(FileLogSinkTest, KeepsTheOrderOfWrites)
{
    FileLogSink sink(config());
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines << QString::number(i);
    writeAll(sink, lines);
    EXPECT_EQ(contents(0), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

TEST_F(FileLogSinkTest, FolderDeletedWhileRunningIsCreatedAgain)
{
    FileLogSink sink(config());
    writeAll(sink, { QStringLiteral("first") });
    ASSERT_TRUE(QDir(m_root.path() + QStringLiteral("/Logs")).removeRecursively());

    writeAll(sink, { QStringLiteral("second") });
    EXPECT_EQ(contents(0), "second\n");
}

TEST_F(FileLogSinkTest, LineIsLostWhileTheFolderCannotBeMadeAndTheNextOneTriesAgain)
{
    // A plain file where the "Logs" folder belongs.
    test::writeFile(m_root.path() + QStringLiteral("/Logs"), "in the way");
    FileLogSink sink(config());
    writeAll(sink, { QStringLiteral("lost") });
    EXPECT_FALSE(exists(0));

    ASSERT_TRUE(QFile::remove(m_root.path() + QStringLiteral("/Logs")));
    writeAll(sink, { QStringLiteral("kept") });
    EXPECT_EQ(contents(0), "kept\n");
}

TEST_F(FileLogSinkTest, FailedMoveLosesTheLineAndTheNextLineRotatesAgain)
{
    // With two files, the current one moves onto ".1": a folder there makes that move fail.
    put(0, "full file\n");
    ASSERT_TRUE(QDir().mkpath(path(1) + QStringLiteral("/blocker")));
    FileLogSink sink(config(12, 2));
    writeAll(sink, { QStringLiteral("lost line") });
    EXPECT_EQ(contents(0), "full file\n");

    ASSERT_TRUE(QDir(path(1)).removeRecursively());
    writeAll(sink, { QStringLiteral("kept line") });
    EXPECT_EQ(contents(0), "kept line\n");
    EXPECT_EQ(contents(1), "full file\n");
}

TEST_F(FileLogSinkTest, DestructionWritesWhatIsQueued)
{
    {
        FileLogSink sink(config());
        for (int i = 0; i < 100; ++i)
            sink.write(QStringLiteral("line"));
    }
    EXPECT_EQ(contents(0).count('\n'), 100);
}

TEST_F(FileLogSinkTest, RecordsAreEncodedOnTheWorker)
{
    FileLogSink sink(config());
    sink.enqueue(LogFileEvent { QDateTime(QDate(2026, 1, 31), QTime(23, 59, 7), Qt::UTC), QStringLiteral("info"),
        QStringLiteral("system"), QStringLiteral("[A] [b()]"), QStringLiteral("hello"), {} });
    sink.flush();
    EXPECT_EQ(contents(0),
        "{\"timestamp\":\"2026-01-31T23:59:07Z\",\"level\":\"info\",\"category\":\"system\","
        "\"source\":\"[A] [b()]\",\"message\":\"hello\",\"metadata\":{}}\n");
}

// ---- the JSON line of one record

namespace {

LogFileEvent eventWith(const QString &message, std::map<QString, QString> metadata = {})
{
    return { QDateTime(QDate(2026, 1, 31), QTime(23, 59, 7, 456), Qt::UTC), QStringLiteral("debug"),
        QStringLiteral("audio"), QStringLiteral("[AudioService] [startMonitoring()]"), message, std::move(metadata) };
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

struct EncodingCase {
    const char *name;
    QString message;
    QString expectedBack; // what a JSON reader gets back
};

class FileLogSinkEncodingTest : public ::testing::TestWithParam<EncodingCase> { };

TEST_P(FileLogSinkEncodingTest, EveryMessageGivesOneValidJsonLine)
{
    const auto &c = GetParam();
    // The same text as message, metadata key and metadata value.
    const QByteArray line = FileLogSink::encode(eventWith(c.message, { { c.message, c.message } }));
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_FALSE(line.contains('\r'));
    EXPECT_TRUE(isValidUtf8(line));
    QJsonParseError error {};
    const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line.constData();
    EXPECT_EQ(object.value(QStringLiteral("message")).toString(), c.expectedBack);
    EXPECT_EQ(object.value(QStringLiteral("metadata")).toObject().value(c.expectedBack).toString(), c.expectedBack);
}

INSTANTIATE_TEST_SUITE_P(Texts, FileLogSinkEncodingTest,
    ::testing::Values(
        EncodingCase { "plain", QStringLiteral("Selected input device"), QStringLiteral("Selected input device") },
        EncodingCase { "newlines", QStringLiteral("one\ntwo\r\nthree"), QStringLiteral("one\ntwo\r\nthree") },
        EncodingCase { "quotes", QStringLiteral("say \"hi\" \\ back"), QStringLiteral("say \"hi\" \\ back") },
        EncodingCase { "controls",
            QString::fromUtf8("a\x01"
                              "b\x1f"
                              "c\t\b\f\x7f"),
            QString::fromUtf8("a\x01"
                              "b\x1f"
                              "c\t\b\f\x7f") },
        EncodingCase { "nul", QString(QChar(0)) + QStringLiteral("x"), QString(QChar(0)) + QStringLiteral("x") },
        EncodingCase { "loneHighSurrogate", QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"),
            QStringLiteral("a\uFFFDb") },
        EncodingCase { "loneLowSurrogate", QChar(0xDE00) + QStringLiteral("b"), QStringLiteral("\uFFFDb") },
        EncodingCase { "highAtEnd", QStringLiteral("end") + QChar(0xD83D), QStringLiteral("end\uFFFD") },
        EncodingCase {
            "invalidUtf8", QString::fromUtf8("bad \xff\xfe \xc3 end"), QString::fromUtf8("bad \xff\xfe \xc3 end") },
        EncodingCase { "nonAscii", QString::fromUtf8("Grüße, 日本語, 😀"), QString::fromUtf8("Grüße, 日本語, 😀") },
        EncodingCase { "separators", QString::fromUtf8("a\u2028b\u2029c"), QString::fromUtf8("a\u2028b\u2029c") },
        EncodingCase { "empty", QString(), QString() }),
    test::CaseName());

TEST(FileLogSinkEncoding, SlashIsWrittenPlain)
{
    const QByteArray line = FileLogSink::encode(eventWith(QStringLiteral("https://a/b"), { { "path", "/tmp/x" } }));
    EXPECT_TRUE(line.contains("\"message\":\"https://a/b\""));
    EXPECT_TRUE(line.contains("\"path\":\"/tmp/x\""));
    EXPECT_FALSE(line.contains("\\/"));
}

TEST(FileLogSinkEncoding, RecordWithoutMetadataHasAnEmptyObject)
{
    const QByteArray line = FileLogSink::encode(eventWith(QStringLiteral("x")));
    EXPECT_TRUE(line.endsWith(",\"metadata\":{}}"));
}

TEST(FileLogSinkEncoding, IsCompactWithEveryMember)
{
    const QByteArray line = FileLogSink::encode(eventWith(QStringLiteral("m"), { { "b", "2" }, { "a", "1" } }));
    EXPECT_EQ(line.count(' '), 1); // the one inside the source tag
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(o.size(), 6);
    EXPECT_EQ(o.value(QStringLiteral("timestamp")).toString(), QStringLiteral("2026-01-31T23:59:07Z"));
    EXPECT_EQ(o.value(QStringLiteral("level")).toString(), QStringLiteral("debug"));
    EXPECT_EQ(o.value(QStringLiteral("category")).toString(), QStringLiteral("audio"));
    EXPECT_EQ(o.value(QStringLiteral("source")).toString(), QStringLiteral("[AudioService] [startMonitoring()]"));
    EXPECT_EQ(o.value(QStringLiteral("metadata")).toObject(),
        (QJsonObject { { QStringLiteral("a"), QStringLiteral("1") }, { QStringLiteral("b"), QStringLiteral("2") } }));
}

TEST(FileLogSinkEncoding, TimestampIsUtcWithWholeSeconds)
{
    LogFileEvent event = eventWith(QStringLiteral("x"));
    event.timestamp = QDateTime(QDate(2026, 6, 1), QTime(2, 3, 4, 999), QTimeZone(3600 * 2));
    const QJsonObject o = QJsonDocument::fromJson(FileLogSink::encode(event)).object();
    EXPECT_EQ(o.value(QStringLiteral("timestamp")).toString(), QStringLiteral("2026-06-01T00:03:04Z"));
}

// The disk fills in the middle of a line: the part that fitted in the file's last block is
// taken back, so the log holds whole lines only, and the lines after space is back follow them.
TEST(FileLogSinkFullDiskTest, ALineThatDoesNotFitIsLostWholeAndTheFileStaysAsItWas)
{
    test::FullDiskFolder disk(test::FullDiskFolder::Kind::SmallFileSystem);
    if (!disk.isValid())
        GTEST_SKIP() << disk.whyNot().toStdString();
    FileLogSink sink({ disk.path(), QStringLiteral("pelko.log"), limit, 5 });
    const QString path = disk.filePath(QStringLiteral("pelko.log"));
    // Most of a block: a longer line reaches past its end.
    sink.write(QString(4000, QLatin1Char('a')));
    sink.flush();
    const QByteArray before = test::readFile(path);
    ASSERT_EQ(before.size(), 4001);
    disk.fill();
    sink.write(QString(500, QLatin1Char('b')));
    sink.flush();
    EXPECT_EQ(test::readFile(path), before);

    disk.makeRoom();
    sink.write(QStringLiteral("after"));
    sink.flush();
    EXPECT_EQ(test::readFile(path), before + "after\n");
}
