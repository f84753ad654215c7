#include "platform/FileLogSink.h"
#include "platform/Log.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace lirwen;

namespace {

// Every line of a file as parsed JSON, by jq when it is installed, else by Qt's parser.
// Returns false on the first line that does not parse.
bool parseLines(const QString &path, QList<QJsonObject> &out, QString &problem)
{
    const QByteArray bytes = test::readFile(path);
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString jq = QStandardPaths::findExecutable(QStringLiteral("jq"));
    if (!jq.isEmpty()) {
        // One compact line out for every line in; jq fails on the first line that is not JSON.
        QProcess process;
        process.start(jq, { QStringLiteral("-c"), QStringLiteral("."), path });
        process.waitForFinished(60'000);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            problem = QString::fromUtf8(process.readAllStandardError());
            return false;
        }
        const qsizetype jqLines = process.readAllStandardOutput().count('\n');
        if (jqLines != lines.size()) {
            problem = QStringLiteral("jq read %1 values from %2 lines").arg(jqLines).arg(lines.size());
            return false;
        }
    }
    for (const QByteArray &line : std::as_const(lines)) {
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            problem = error.errorString() + QStringLiteral(": ") + QString::fromUtf8(line.left(200));
            return false;
        }
        out << doc.object();
    }
    return true;
}

} // namespace

TEST(LogBurstTest, ManyThreadsLeaveValidBoundedFilesInCallOrderPerThread)
{
    constexpr int threads = 8;
    constexpr int callsPerThread = 2'500;
    test::RecordingSystemLog systemLog; // keeps the burst out of the real syslog
    systemLog.disable(LogType::Info);
    QTemporaryDir dir;
    FileLogSink sink({ dir.path(), QStringLiteral("pelko.log"), 2'000'000, 5 });
    Log::setFileSink(&sink);

    // About 300 bytes a line: 6 MB in all, so the set rotates but keeps every line.
    const QString padding(180, QLatin1Char('p'));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &padding] {
            for (int i = 0; i < callsPerThread; ++i)
                Log::info("burst()", QStringLiteral("line \"%1\"\n/%2 \x01 ").arg(i).arg(padding) + QChar(0xD800),
                    QStringLiteral("system"),
                    { { QStringLiteral("thread"), QString::number(t) }, { QStringLiteral("i"), QString::number(i) } });
        });
    }
    for (auto &w : workers)
        w.join();
    sink.flush();
    Log::setFileSink(nullptr);

    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_LE(files.size(), 5);
    EXPECT_GE(files.size(), 3);
    // Oldest file first, so each thread's lines can be followed across the set.
    QStringList ordered;
    for (int n = 4; n >= 1; --n)
        if (files.contains(QStringLiteral("pelko.log.%1").arg(n)))
            ordered << QStringLiteral("pelko.log.%1").arg(n);
    ordered << QStringLiteral("pelko.log");

    std::vector<int> next(threads, 0);
    int total = 0;
    for (const QString &name : std::as_const(ordered)) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        EXPECT_LE(QFileInfo(path).size(), 2'000'000) << name.toStdString();
        QList<QJsonObject> records;
        QString problem;
        ASSERT_TRUE(parseLines(path, records, problem)) << name.toStdString() << ": " << problem.toStdString();
        for (const QJsonObject &record : std::as_const(records)) {
            const QJsonObject metadata = record.value(QStringLiteral("metadata")).toObject();
            const int t = metadata.value(QStringLiteral("thread")).toString().toInt();
            const int i = metadata.value(QStringLiteral("i")).toString().toInt();
            ASSERT_TRUE(t >= 0 && t < threads);
            EXPECT_EQ(i, next[t]) << "thread " << t;
            next[t] = i + 1;
            ++total;
        }
    }
    EXPECT_EQ(total, threads * callsPerThread);
}
