#include "support/ToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

QProcessEnvironment displayEnvironment()
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("PELKO_TEST_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

QList<QJsonObject> lines(const QByteArray &out)
{
    QList<QJsonObject> objects;
    for (const auto &line : out.split('\n'))
        if (!line.isEmpty())
            objects.append(QJsonDocument::fromJson(line).object());
    return objects;
}

// The real manager and window on the test X server, read back with xwininfo.
TEST(PelkoPanelDemoTest, AnOverrideRedirectWindowAtTheWorkAreasBottomCentreThatCardsEnd)
{
    if (qEnvironmentVariableIsEmpty("PELKO_TEST_DISPLAY"))
        GTEST_SKIP() << "no test X server";
    QProcess demo;
    demo.setProcessEnvironment(displayEnvironment());
    demo.start(QStringLiteral(PELKO_PANEL_DEMO_PATH),
        { QStringLiteral("--timeout"), QStringLiteral("60"), QStringLiteral("recording"),
            QStringLiteral("levels=0.3,0.8"), QStringLiteral("wait=3000"), QStringLiteral("processing"),
            QStringLiteral("error=The server could not be reached.") });
    ASSERT_TRUE(demo.waitForStarted(30'000));
    QByteArray out;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            demo.waitForReadyRead(100);
            out += demo.readAllStandardOutput();
            return out.contains('\n');
        },
        30'000));
    const QJsonObject first = lines(out).first();
    EXPECT_EQ(first.value(QStringLiteral("state")).toString(), QStringLiteral("recording"));
    EXPECT_TRUE(first.value(QStringLiteral("shown")).toBool());

    const auto info = test::runTool(QStringLiteral("xwininfo"),
        { QStringLiteral("-id"), first.value(QStringLiteral("window")).toString() }, displayEnvironment());
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QString text = QString::fromUtf8(info.out);
    const auto field = [&](const char *name) {
        const auto match = QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(\\S+)")).match(text);
        return match.captured(1);
    };
    EXPECT_EQ(field("Width"), QStringLiteral("400"));
    EXPECT_EQ(field("Height"), QStringLiteral("240"));
    EXPECT_EQ(field("Override Redirect State"), QStringLiteral("yes"));
    EXPECT_EQ(field("Map State"), QStringLiteral("IsViewable"));
    // Bottom centre of the work area the tool printed from Qt's screens.
    EXPECT_EQ(field("Absolute upper-left X"), QString::number(first.value(QStringLiteral("x")).toInt()));
    EXPECT_EQ(field("Absolute upper-left Y"), QString::number(first.value(QStringLiteral("y")).toInt()));

    // The error card ends itself after its 6 s countdown; the tool then exits 0.
    ASSERT_TRUE(demo.waitForFinished(60'000));
    out += demo.readAllStandardOutput();
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    QStringList states;
    for (const auto &line : lines(out))
        states << line.value(QStringLiteral("state")).toString();
    EXPECT_EQ(states,
        (QStringList { QStringLiteral("recording"), QStringLiteral("processing"), QStringLiteral("error"),
            QStringLiteral("idle") }));
    EXPECT_FALSE(lines(out).last().value(QStringLiteral("shown")).toBool());
}

} // namespace
} // namespace lirwen
