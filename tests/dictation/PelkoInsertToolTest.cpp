// tools/pelko-paste and tools/pelko-insert on the GTK fields of the test desktop: the paste
// with its times, typing, and a dictation with a deletion, also where the paste fails.
#include "dictation/DictationInsertionFormatting.h"
#include "support/TestDesktop.h"
#include "support/ToolRun.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// The tool's one line of JSON.
QJsonObject output(const ToolRun &run)
{
    return QJsonDocument::fromJson(run.out).object();
}

class InsertToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PELKO_TAKE_TEST_DESKTOP(lock, AccessibilityBus);
        fields = std::make_unique<GtkFields>();
        ASSERT_TRUE(fields->ready());
    }
    // The field holds `text`, has the focus with the caret at its end, and the fixture's window
    // has the keyboard focus (pelko-context sees it).
    void focus(const char *name, const QString &text)
    {
        ASSERT_EQ(fields->command(QStringLiteral("set %1 %2").arg(QLatin1String(name), text)), u"ok");
        ASSERT_EQ(fields->command(QStringLiteral("focus ") + QLatin1String(name)), u"ok");
        ASSERT_EQ(fields->command(QStringLiteral("caret %1 %2").arg(QLatin1String(name)).arg(text.size())), u"ok");
        const QDeadlineTimer deadline(20000);
        while (TestDesktop::atspiFocus().value("name").toString() != QLatin1String(name)) {
            ASSERT_FALSE(deadline.hasExpired()) << "the field did not take the focus";
            TestDesktop::settle(200);
        }
    }
    QString textOf(const char *name, const QString &expected)
    {
        QString text;
        for (int attempt = 0; attempt < 50; ++attempt) {
            text = fields->dump().value(QLatin1String(name)).toObject().value("text").toString();
            if (text == expected)
                break;
            TestDesktop::settle(100);
        }
        return text;
    }

    std::optional<DesktopLock> lock;
    std::unique_ptr<GtkFields> fields;
};

} // namespace

TEST_F(InsertToolTest, PastePrintsTheChordAndTheTimes)
{
    focus("first", QString());
    const ToolRun run
        = runTool(QStringLiteral(PELKO_PASTE_TOOL), { QStringLiteral("pasted text") }, TestDesktop::environment());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(output(run).value("success").toBool());
    EXPECT_EQ(output(run).value("chord").toString(), "Control+V");
    const double read = output(run).value("readAfterMs").toDouble(-1);
    const double restored = output(run).value("restoredAfterMs").toDouble(-1);
    EXPECT_GE(read, 0);
    EXPECT_LT(read, 800);
    EXPECT_GE(restored, read + 500);
    EXPECT_EQ(textOf("first", QStringLiteral("pasted text")), "pasted text");

    const ToolRun typed = runTool(QStringLiteral(PELKO_PASTE_TOOL), { QStringLiteral("--type"), QStringLiteral(" ß") },
        TestDesktop::environment());
    EXPECT_EQ(typed.exitCode, 0);
    EXPECT_TRUE(output(typed).value("chord").isNull());
    EXPECT_EQ(textOf("first", QStringLiteral("pasted text ß")), "pasted text ß");
}

TEST_F(InsertToolTest, ADictationDeletesBeforeThePaste)
{
    focus("first", QStringLiteral("Hello world."));
    const ToolRun run = runTool(QStringLiteral(PELKO_INSERT_TOOL),
        { QStringLiteral("--delete-before"), QStringLiteral("1"), QStringLiteral("--sent-context"),
            QStringLiteral("Hello world."), QStringLiteral(" Again.") },
        TestDesktop::environment());
    const auto plan = DictationInsertionFormatting::insertionPlan(QStringLiteral(" Again."), 1, std::nullopt,
        QStringLiteral("Hello world."), QStringLiteral("Hello world."), false);
    ASSERT_EQ(plan.deleteBefore, 1);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(output(run).value("success").toBool());
    EXPECT_EQ(output(run).value("text").toString(), plan.text);
    EXPECT_FALSE(output(run).value("serverDeletionRejected").toBool());
    const QString expected = QStringLiteral("Hello world") + plan.text;
    EXPECT_EQ(textOf("first", expected), expected);
}

TEST_F(InsertToolTest, AFailedPasteTypesTheDeletedCharacterBack)
{
    focus("no-paste", QStringLiteral("Hello world."));
    const ToolRun run = runTool(QStringLiteral(PELKO_INSERT_TOOL),
        { QStringLiteral("--delete-before"), QStringLiteral("1"), QStringLiteral("--sent-context"),
            QStringLiteral("Hello world."), QStringLiteral(" Again.") },
        TestDesktop::environment());
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_FALSE(output(run).value("success").toBool());
    EXPECT_EQ(output(run).value("text").toString(), " Again.");
    EXPECT_EQ(textOf("no-paste", QStringLiteral("Hello world.")), "Hello world.");
}
