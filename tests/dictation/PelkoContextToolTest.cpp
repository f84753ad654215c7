// tools/pelko-context on the GTK fields of the test desktop.
#include "support/TestDesktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lirwen::test;

TEST(PelkoContextToolTest, PrintsTheContextTheTextBeforeTheCaretAndTheEditRange)
{
    if (const QString reason = TestDesktop::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    DesktopLock lock;
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command("set first I met Jon today"), u"ok");
    ASSERT_EQ(fields.command("focus first"), u"ok");
    ASSERT_EQ(fields.command("caret first 15"), u"ok");

    ToolRun run;
    for (int attempt = 0; attempt < 30; ++attempt) {
        run = TestDesktop::runJsonTool(
            QStringLiteral(PELKO_CONTEXT_TOOL), { "--preceding", "--select-edit", "Jon", " today" });
        if (run.output.value("pasteTarget").toObject().value("focusedRole").toString() == u"AXTextField")
            break;
        TestDesktop::settle(300);
    }
    EXPECT_EQ(run.exitCode, 0);
    const QJsonObject target = run.output.value("pasteTarget").toObject();
    EXPECT_EQ(target.value("pid").toInteger(), fields.pid());
    EXPECT_EQ(target.value("focusedRole").toString(), "AXTextField");
    EXPECT_GT(target.value("windowId").toInteger(), 0);
    EXPECT_EQ(run.output.value("windowTitle").toString(), "Pelko test fields");
    EXPECT_EQ(run.output.value("precedingText").toString(), "I met Jon today");
    EXPECT_TRUE(run.output.value("selectedText").isNull());
    EXPECT_TRUE(run.output.value("browserURL").isNull());
    const QJsonObject edit = run.output.value("editRange").toObject();
    EXPECT_EQ(edit.value("location").toInt(), 6);
    EXPECT_TRUE(edit.value("caretWasAtEnd").toBool());
    EXPECT_EQ(fields.dump().value("first").toObject().value("selection").toArray(), QJsonArray({ 6, 9 }));

    // Without a bus: the application still, no texts, one line on standard error.
    QProcessEnvironment noBus = TestDesktop::environment();
    noBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/pelko-bus"));
    const ToolRun without = TestDesktop::runJsonTool(QStringLiteral(PELKO_CONTEXT_TOOL), { "--preceding" }, noBus);
    EXPECT_EQ(without.exitCode, 0);
    EXPECT_EQ(without.errors.count(QLatin1Char('\n')), 1) << without.errors.toStdString();
    EXPECT_EQ(without.output.value("pasteTarget").toObject().value("pid").toInteger(), fields.pid());
    EXPECT_TRUE(without.output.value("precedingText").isNull());
    EXPECT_TRUE(without.output.value("windowTitle").isNull());
}
