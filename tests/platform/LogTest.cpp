#include "platform/FileLogSink.h"
#include "platform/Log.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;

TEST(LogTest, SourceFileNameKeepsTextBeforeFirstDot)
{
    struct Case {
        const char *path;
        const char *expected;
    };
    const Case cases[] = {
        {"/src/Lirwen/AudioService.cpp", "AudioService"},
        {"/a/b/File.test.cpp", "File"},
        {"AudioService.cpp", "AudioService"},
        {"Lirwen/", "Lirwen"},
        {"/x/.hidden.x", "hidden"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Log::sourceFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(LogTest, SystemLogLineHasTagMessageAndSortedMetadata)
{
    test::RecordingSystemLog systemLog;
    Log::info("selectDevice(_:)", QStringLiteral("Selected input device"), QStringLiteral("audio"),
              {{QStringLiteral("device_name"), QStringLiteral("USB Mic")}, {QStringLiteral("b"), QStringLiteral("2")},
               {QStringLiteral("a"), LogValue::secret(QStringLiteral("1"))}});
    const auto lines = systemLog.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text,
              QStringLiteral("[LogTest] [selectDevice(_:)] Selected input device a=<redacted> b=2 device_name=USB Mic"));
    EXPECT_EQ(lines[0].category, QStringLiteral("audio"));
    EXPECT_EQ(lines[0].type, LogType::Info);
}

TEST(LogTest, FileRecordIsOneJsonLineWithRedactedValues)
{
    test::RecordingSystemLog systemLog;
    QTemporaryDir dir;
    FileLogSink sink({dir.path(), QStringLiteral("pelko.log"), 2'000'000, 5});
    Log::setFileSink(&sink);
    Log::notice("run()", QStringLiteral("line one\nwith \"quotes\" and a / and \x01"), QStringLiteral("system"),
                {{QStringLiteral("token"), LogValue::secret(QStringLiteral("s3cret"))}});
    Log::debug("run()", QStringLiteral("no metadata"), QStringLiteral("system"));
    sink.flush();
    Log::setFileSink(nullptr);

    const QList<QByteArray> lines = test::readFile(dir.path() + QStringLiteral("/pelko.log")).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value(QStringLiteral("level")).toString(), QStringLiteral("notice"));
    EXPECT_EQ(first.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("token")).toString(),
              QStringLiteral("<redacted>"));
    EXPECT_TRUE(lines[0].contains(" a / and "));
    EXPECT_FALSE(lines[0].contains("s3cret"));
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_TRUE(second.value(QStringLiteral("metadata")).isObject());
    EXPECT_TRUE(second.value(QStringLiteral("metadata")).toObject().isEmpty());
    EXPECT_EQ(second.value(QStringLiteral("source")).toString(), QStringLiteral("[LogTest] [run()]"));
}
