// tools/pelko-context on the GTK fields of the test desktop.
#include "support/TestDesktop.h"
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lirwen::test;

namespace {

// The tool's one line of JSON.
QJsonObject output(const ToolRun &run)
{
    return QJsonDocument::fromJson(run.out).object();
}

} // namespace

TEST(PelkoContextToolTest, PrintsTheContextTheTextBeforeTheCaretAndTheEditRange)
{
    std::optional<DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, AccessibilityBus);
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command("set first I met Jon today"), u"ok");
    ASSERT_EQ(fields.command("focus first"), u"ok");
    ASSERT_EQ(fields.command("caret first 15"), u"ok");

    ToolRun run;
    for (int attempt = 0; attempt < 30; ++attempt) {
        run = runTool(QStringLiteral(PELKO_CONTEXT_TOOL), { "--preceding", "--select-edit", "Jon", " today" },
            TestDesktop::environment());
        if (output(run).value("pasteTarget").toObject().value("focusedRole").toString() == u"AXTextField")
            break;
        TestDesktop::settle(300);
    }
    EXPECT_EQ(run.exitCode, 0);
    const QJsonObject target = output(run).value("pasteTarget").toObject();
    EXPECT_EQ(target.value("pid").toInteger(), fields.pid());
    EXPECT_EQ(target.value("focusedRole").toString(), "AXTextField");
    EXPECT_GT(target.value("windowId").toInteger(), 0);
    EXPECT_EQ(output(run).value("windowTitle").toString(), "Pelko test fields");
    EXPECT_EQ(output(run).value("precedingText").toString(), "I met Jon today");
    EXPECT_TRUE(output(run).value("selectedText").isNull());
    EXPECT_TRUE(output(run).value("browserURL").isNull());
    const QJsonObject edit = output(run).value("editRange").toObject();
    EXPECT_EQ(edit.value("location").toInt(), 6);
    EXPECT_TRUE(edit.value("caretWasAtEnd").toBool());
    EXPECT_EQ(fields.dump().value("first").toObject().value("selection").toArray(), QJsonArray({ 6, 9 }));

    // Without a bus: the application still, no texts, one line on standard error.
    QProcessEnvironment noBus = TestDesktop::environment();
    noBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/pelko-bus"));
    const ToolRun without = runTool(QStringLiteral(PELKO_CONTEXT_TOOL), { "--preceding" }, noBus);
    EXPECT_EQ(without.exitCode, 0);
    EXPECT_EQ(without.err.count(QLatin1Char('\n')), 1) << without.err.toStdString();
    EXPECT_EQ(output(without).value("pasteTarget").toObject().value("pid").toInteger(), fields.pid());
    EXPECT_TRUE(output(without).value("precedingText").isNull());
    EXPECT_TRUE(output(without).value("windowTitle").isNull());
}
