#include "support/TestCase.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// The tool with the test services' display as its own, the way a desktop session sets it.
ToolRun permissionsTool(const QStringList &args, const QString &display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty())
        env.remove(QStringLiteral("DISPLAY"));
    else
        env.insert(QStringLiteral("DISPLAY"), display);
    return runTool(QStringLiteral(PELKO_PERMISSIONS_TOOL), args, env);
}

bool servicesRunning()
{
    return qEnvironmentVariableIsSet("PELKO_TEST_DISPLAY") && qEnvironmentVariableIsSet("PELKO_TEST_PULSE")
        && qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

TEST(PermissionsToolTest, PrintsBothGrantsAndTheChecksAsOneObject)
{
    if (!servicesRunning())
        GTEST_SKIP() << "needs the display, sound server and D-Bus session of scripts/with-test-services.sh";
    const QString display = qEnvironmentVariable("PELKO_TEST_DISPLAY");
    // A request first starts the accessibility bus when nothing has yet.
    const ToolRun requested
        = permissionsTool({ QStringLiteral("--request"), QStringLiteral("accessibility") }, display);
    ASSERT_EQ(requested.exitCode, 0) << requested.err.toStdString();
    ASSERT_TRUE(waitUntil(
        [&] {
            const ToolRun run = permissionsTool({}, display);
            return QJsonDocument::fromJson(run.out).object().value(QStringLiteral("accessibilityGranted")).toBool();
        },
        30'000));

    for (const QStringList &args :
        { QStringList {}, QStringList { QStringLiteral("--request"), QStringLiteral("microphone") } }) {
        const ToolRun run = permissionsTool(args, display);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
        EXPECT_TRUE(run.out.endsWith("}\n"));
        EXPECT_EQ(document.object(),
            (QJsonObject { { "microphoneGranted", true }, { "accessibilityGranted", true },
                { "checks", QJsonObject { { "xtest", true }, { "xinput2", true }, { "accessibilityBus", true } } } }));
    }
}

TEST(PermissionsToolTest, WithoutADisplayAccessibilityIsNotGranted)
{
    const ToolRun run = permissionsTool({}, QString());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(run.out).object();
    EXPECT_FALSE(object.value(QStringLiteral("accessibilityGranted")).toBool());
    EXPECT_FALSE(object.value(QStringLiteral("checks")).toObject().value(QStringLiteral("xtest")).toBool());
    EXPECT_TRUE(object.value(QStringLiteral("microphoneGranted")).isBool());
}

TEST(PermissionsToolTest, AnUnknownRequestIsAUsageError)
{
    const ToolRun run = permissionsTool({ QStringLiteral("--request"), QStringLiteral("camera") }, QString());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
}
