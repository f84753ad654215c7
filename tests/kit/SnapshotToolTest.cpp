#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode;
    QString err;
};

ToolRun runTool(
    const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PELKO_SNAPSHOT_TOOL), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardError()) };
}

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QHash<QString, QJsonObject> byName(const QJsonObject &items)
{
    QHash<QString, QJsonObject> out;
    for (const QJsonValue &item : items.value(QStringLiteral("items")).toArray())
        out.insert(item[QStringLiteral("name")].toString(), item.toObject());
    return out;
}

TEST(SnapshotTool, RendersTheGalleryAndItsItems)
{
    QTemporaryDir dir;
    const ToolRun run = runTool({ QStringLiteral("kit.gallery"), QStringLiteral("default"),
        QStringLiteral("--appearance"), QStringLiteral("both"), QStringLiteral("--out"),
        dir.filePath(QStringLiteral("g.png")), QStringLiteral("--items"), dir.filePath(QStringLiteral("g.json")) });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("g-light.png"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("g-dark.png"))));
    const QJsonObject items = readJson(dir.filePath(QStringLiteral("g-dark.json")));
    EXPECT_EQ(items[QStringLiteral("view")].toString(), QStringLiteral("kit.gallery"));
    EXPECT_EQ(items[QStringLiteral("case")].toString(), QStringLiteral("default"));
    EXPECT_EQ(items[QStringLiteral("appearance")].toString(), QStringLiteral("dark"));
    EXPECT_EQ(items[QStringLiteral("size")].toArray(), (QJsonArray { 760, 700 }));
    const auto named = byName(items);
    ASSERT_TRUE(named.contains(QStringLiteral("rowHome")));
    EXPECT_EQ(named[QStringLiteral("rowHome")][QStringLiteral("width")].toDouble(), 280);
    EXPECT_EQ(named[QStringLiteral("logo")][QStringLiteral("width")].toDouble(), 48);
    EXPECT_EQ(named[QStringLiteral("primaryDisabled")][QStringLiteral("visible")].toBool(), true);
    EXPECT_EQ(named[QStringLiteral("tooltipBubble")][QStringLiteral("visible")].toBool(), false);
}

TEST(SnapshotTool, AnUnknownCaseExitsWithTwoAndTheNames)
{
    QTemporaryDir dir;
    const ToolRun run = runTool({ QStringLiteral("kit.gallery"), QStringLiteral("nope"), QStringLiteral("--out"),
        dir.filePath(QStringLiteral("x.png")) });
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("kit.gallery default"))) << run.err.toStdString();
}

// The same gallery on the test X server (xcb, Mesa's OpenGL) lays out every named item alike.
TEST(SnapshotTool, OpenGlUnderXLaysOutLikeTheSoftwareRender)
{
    const QString display = qEnvironmentVariable("PELKO_TEST_DISPLAY");
    if (display.isEmpty())
        GTEST_SKIP() << "no test X server";
    QTemporaryDir dir;
    const QStringList common { QStringLiteral("kit.gallery"), QStringLiteral("default"), QStringLiteral("--out") };
    ASSERT_EQ(runTool(common
                  + QStringList { dir.filePath(QStringLiteral("s.png")), QStringLiteral("--items"),
                      dir.filePath(QStringLiteral("s.json")) })
                  .exitCode,
        0);
    QProcessEnvironment x = QProcessEnvironment::systemEnvironment();
    x.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    x.insert(QStringLiteral("DISPLAY"), display);
    const ToolRun gl = runTool(common
            + QStringList { dir.filePath(QStringLiteral("x.png")), QStringLiteral("--items"),
                dir.filePath(QStringLiteral("x.json")) },
        x);
    ASSERT_EQ(gl.exitCode, 0) << gl.err.toStdString();
    const auto software = byName(readJson(dir.filePath(QStringLiteral("s.json"))));
    const auto opengl = byName(readJson(dir.filePath(QStringLiteral("x.json"))));
    ASSERT_EQ(software.keys().size(), opengl.keys().size());
    for (auto it = software.cbegin(); it != software.cend(); ++it)
        EXPECT_EQ(it.value(), opengl.value(it.key())) << it.key().toStdString();
}

TEST(CheckSources, RefusesAViewTextWithoutTextFormat)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("qml")));
    QFile file(dir.filePath(QStringLiteral("qml/Bare.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nItem {\n    Text { text: \"<b>outside</b>\" }\n"
               "    Text { textFormat: Text.PlainText; text: \"fine\" }\n}\n");
    file.close();
    QProcess process;
    process.start(
        QStringLiteral("python3"), { QStringLiteral(PELKO_SOURCE_DIR "/scripts/check-sources.py"), dir.path() });
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Bare.qml:3: Text without textFormat"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Bare.qml:4")));
}

} // namespace
