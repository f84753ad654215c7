#include "platform/Log.h"

#include "platform/AppFolders.h"
#include "platform/FileLogSink.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

// A file sink in a temporary folder, attached to the facade for the test's life.
class AttachedSink {
public:
    AttachedSink()
        : m_sink({ m_dir.path(), QStringLiteral("pelko.log"), 2'000'000, 5 })
    {
        Log::setFileSink(&m_sink);
    }
    ~AttachedSink() { Log::setFileSink(nullptr); }

    // Every record written so far, in file order.
    QList<QJsonObject> records()
    {
        m_sink.flush();
        QList<QJsonObject> out;
        for (const QByteArray &line : test::readFile(path()).split('\n'))
            if (!line.isEmpty())
                out << QJsonDocument::fromJson(line).object();
        return out;
    }
    QString path() const { return m_dir.path() + QStringLiteral("/pelko.log"); }
    QByteArray bytes()
    {
        m_sink.flush();
        return test::readFile(path());
    }

private:
    QTemporaryDir m_dir;
    FileLogSink m_sink;
};

const QString sys = QStringLiteral("system");

} // namespace

TEST(LogTest, SourceFileNameKeepsTextBeforeFirstDot)
{
    struct Case {
        const char *path;
        const char *expected;
    };
    const Case cases[] = {
        { "/src/Lirwen/AudioService.cpp", "AudioService" },
        { "/a/b/File.test.cpp", "File" },
        { "AudioService.cpp", "AudioService" },
        { "a.b.c", "a" },
        { "Lirwen/", "Lirwen" },
        { "/src/Lirwen//", "Lirwen" },
        { "/x/.hidden.x", "hidden" },
        { "/x/..", ".." },
        { "/", "/" },
        { "NoExtension", "NoExtension" },
        { "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Log::sourceFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(LogTest, SourceTagBracketsFileAndFunction)
{
    EXPECT_EQ(Log::sourceTag(u"/src/audio/AudioInputDeviceManager.cpp", u"selectDevice(_:)"),
        QStringLiteral("[AudioInputDeviceManager] [selectDevice(_:)]"));
    EXPECT_EQ(Log::sourceTag(u"", u"f()"), QStringLiteral("[] [f()]"));
}

TEST(LogTest, RenderMetadataSortsByKeyAndRedactsPrivateValues)
{
    EXPECT_EQ(
        Log::renderMetadata({ { QStringLiteral("b"), "2" }, { QStringLiteral("a"), "1" } }), QStringLiteral("a=1 b=2"));
    EXPECT_EQ(Log::renderMetadata({ { QStringLiteral("only"), "x" } }), QStringLiteral("only=x"));
    // Code-point order: upper case before lower case, "_" between them.
    EXPECT_EQ(Log::renderMetadata(
                  { { QStringLiteral("b"), "3" }, { QStringLiteral("_"), "2" }, { QStringLiteral("B"), "1" } }),
        QStringLiteral("B=1 _=2 b=3"));
    EXPECT_EQ(Log::renderMetadata({ { QStringLiteral("token"), LogValue::secret(QStringLiteral("abc")) } }),
        QStringLiteral("token=<redacted>"));
    EXPECT_EQ(Log::renderMetadata({}), QString());
}

TEST(LogTest, SystemLogLineHasTagMessageAndSortedMetadata)
{
    test::RecordingSystemLog systemLog;
    Log::info("selectDevice(_:)", QStringLiteral("Selected input device"), QStringLiteral("audio"),
        { { QStringLiteral("device_name"), QStringLiteral("USB Mic") }, { QStringLiteral("b"), QStringLiteral("2") },
            { QStringLiteral("a"), LogValue::secret(QStringLiteral("1")) } });
    const auto lines = systemLog.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text,
        QStringLiteral("[LogTest] [selectDevice(_:)] Selected input device a=<redacted> b=2 device_name=USB Mic"));
    EXPECT_EQ(lines[0].category, QStringLiteral("audio"));
    EXPECT_EQ(lines[0].type, LogType::Info);
}

TEST(LogTest, CallWithoutMetadataIsTagBlankMessage)
{
    test::RecordingSystemLog systemLog;
    AttachedSink sink;
    Log::info("run()", QStringLiteral("Plain"), sys);
    ASSERT_EQ(systemLog.lines().size(), 1);
    EXPECT_EQ(systemLog.lines()[0].text, QStringLiteral("[LogTest] [run()] Plain"));
    const auto records = sink.records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records[0].value(QStringLiteral("metadata")).isObject());
    EXPECT_TRUE(records[0].value(QStringLiteral("metadata")).toObject().isEmpty());
    EXPECT_TRUE(sink.bytes().contains("\"metadata\":{}"));
}

TEST(LogTest, EachLevelHasItsSystemLogTypeAndLevelWord)
{
    struct Case {
        void (*call)(LogSite, const QString &, const QString &, const LogMetadata &);
        LogType type;
        const char *word;
    };
    const Case cases[] = {
        { &Log::debug, LogType::Debug, "debug" },
        { &Log::info, LogType::Info, "info" },
        { &Log::notice, LogType::Default, "notice" },
        { &Log::error, LogType::Error, "error" },
    };
    for (const auto &c : cases) {
        test::RecordingSystemLog systemLog;
        AttachedSink sink;
        c.call("level()", QStringLiteral("m"), sys, {});
        ASSERT_EQ(systemLog.lines().size(), 1) << c.word;
        EXPECT_EQ(systemLog.lines()[0].type, c.type) << c.word;
        EXPECT_EQ(Log::levelName(c.type), QString::fromLatin1(c.word));
        const auto records = sink.records();
        ASSERT_EQ(records.size(), 1) << c.word;
        EXPECT_EQ(records[0].value(QStringLiteral("level")).toString(), QString::fromLatin1(c.word));
    }
}

TEST(LogTest, PrivateValuesAreRedactedInBothOutputs)
{
    test::RecordingSystemLog systemLog;
    AttachedSink sink;
    Log::error("signIn(email:)", QStringLiteral("Sign-in failed"), QStringLiteral("auth"),
        { { QStringLiteral("email"), LogValue::secret(QStringLiteral("someone@example.com")) },
            { QStringLiteral("error"), QStringLiteral("bad password") } });

    EXPECT_EQ(systemLog.lines()[0].text,
        QStringLiteral("[LogTest] [signIn(email:)] Sign-in failed email=<redacted> error=bad password"));
    const auto records = sink.records();
    ASSERT_EQ(records.size(), 1);
    const QJsonObject metadata = records[0].value(QStringLiteral("metadata")).toObject();
    EXPECT_EQ(metadata.value(QStringLiteral("email")).toString(), QStringLiteral("<redacted>"));
    EXPECT_EQ(metadata.value(QStringLiteral("error")).toString(), QStringLiteral("bad password"));
    EXPECT_FALSE(sink.bytes().contains("someone@example.com"));
    EXPECT_EQ(records[0].value(QStringLiteral("source")).toString(), QStringLiteral("[LogTest] [signIn(email:)]"));
    EXPECT_EQ(records[0].value(QStringLiteral("category")).toString(), QStringLiteral("auth"));
    EXPECT_EQ(records[0].value(QStringLiteral("message")).toString(), QStringLiteral("Sign-in failed"));
}

TEST(LogTest, RecordCarriesTheTimeOfTheCall)
{
    AttachedSink sink;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    Log::info("run()", QStringLiteral("m"), sys);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    const QDateTime stamp
        = QDateTime::fromString(sink.records()[0].value(QStringLiteral("timestamp")).toString(), Qt::ISODate);
    EXPECT_TRUE(stamp.isValid());
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

TEST(LogTest, DisabledSystemLogTypeStillMakesTheFileRecord)
{
    test::RecordingSystemLog systemLog;
    systemLog.disable(LogType::Debug);
    AttachedSink sink;
    Log::debug("run()", QStringLiteral("only in the file"), sys);
    EXPECT_TRUE(systemLog.lines().isEmpty());
    ASSERT_EQ(sink.records().size(), 1);
    EXPECT_EQ(sink.records()[0].value(QStringLiteral("message")).toString(), QStringLiteral("only in the file"));
}

TEST(LogTest, SubsystemIsLirwenUnlessSet)
{
    test::RecordingSystemLog systemLog;
    Log::info("a()", QStringLiteral("one"), sys);
    EXPECT_EQ(systemLog.lines().last().subsystem, QStringLiteral("lirwen"));
    Log::setSubsystem(QStringLiteral("app.lirwen.pelko"));
    Log::info("a()", QStringLiteral("two"), sys);
    EXPECT_EQ(systemLog.lines().last().subsystem, QStringLiteral("app.lirwen.pelko"));
    Log::setSubsystem(QString());
    EXPECT_EQ(Log::subsystem(), QStringLiteral("lirwen"));
}

// Records made before the sink opens (a damaged store kept aside at start) go to the system
// log at once, and reach the file first when it opens, in the order they were made.
TEST(LogTest, EnsureFileSinkMakesTheSharedSinkOnceAndWritesTheEarlierRecordsFirst)
{
    ASSERT_EQ(Log::fileSink(), nullptr);
    QDir(Log::logDirectory()).removeRecursively();
    test::RecordingSystemLog systemLog;
    for (int i = 0; i < 3; ++i)
        Log::error("load()", QStringLiteral("early %1").arg(i), sys);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(systemLog.contains(QStringLiteral("early %1").arg(i)));
    EXPECT_FALSE(QFileInfo::exists(Log::logDirectory() + QStringLiteral("/pelko.log")));
    Log::ensureFileSink();
    FileLogSink *sink = Log::fileSink();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->config().directory, qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Lirwen"));
    EXPECT_EQ(sink->config().directory, Log::logDirectory());
    EXPECT_EQ(sink->config().baseFilename, QStringLiteral("pelko.log"));
    EXPECT_EQ(sink->config().maxBytesPerFile, 2'000'000);
    EXPECT_EQ(sink->config().maxFiles, 5);
    Log::ensureFileSink();
    EXPECT_EQ(Log::fileSink(), sink);

    Log::info("a()", QStringLiteral("to the shared sink"), sys);
    sink->flush();
    const QByteArray bytes = test::readFile(Log::logDirectory() + QStringLiteral("/pelko.log"));
    qsizetype previous = -1;
    for (const char *line : { "early 0", "early 1", "early 2", "to the shared sink" }) {
        const qsizetype at = bytes.indexOf(line);
        EXPECT_GT(at, previous) << line;
        previous = at;
    }
    Log::setFileSink(nullptr); // the shared sink stays alive; later tests attach their own
    QDir(Log::logDirectory()).removeRecursively();
}

TEST(LogTest, LabelThatIsNoLiteralIsReadAtEveryCall)
{
    test::RecordingSystemLog systemLog;
    QByteArray label("first()");
    for (const char *text : { "first()", "other()" }) {
        std::memcpy(label.data(), text, 7); // same buffer, new text
        Log::info(label.constData(), QStringLiteral("m"), sys);
    }
    ASSERT_EQ(systemLog.lines().size(), 2);
    EXPECT_EQ(systemLog.lines()[0].text, QStringLiteral("[LogTest] [first()] m"));
    EXPECT_EQ(systemLog.lines()[1].text, QStringLiteral("[LogTest] [other()] m"));
}
