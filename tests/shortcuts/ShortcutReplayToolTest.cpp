#include "support/QtPrinters.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun replay(const QByteArray &input, const QStringList &args = {})
{
    QProcess process;
    process.start(QStringLiteral(PELKO_SHORTCUT_REPLAY), args);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30'000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()) };
}

struct ReplayCase {
    const char *name;
    const char *input;
    const char *output;
};

} // namespace

class ShortcutReplayToolTest : public ::testing::TestWithParam<ReplayCase> { };

TEST_P(ShortcutReplayToolTest, PrintsTheIntentsOfATimeline)
{
    const ToolRun run = replay(GetParam().input);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString::fromUtf8(GetParam().output));
}

INSTANTIATE_TEST_SUITE_P(Timelines, ShortcutReplayToolTest,
    ::testing::Values(ReplayCase { "tapStopsAfterTheLastEvent", "0 down rightOption\n0.1 up rightOption\n",
                          "0.000 startDictation\n0.300 stopDictation\n" },
        ReplayCase { "timerFiresBetweenEvents", "0 down rightOption\n0.1 up rightOption\n0.5 down rightOption\n",
            "0.000 startDictation\n0.300 stopDictation\n0.500 startDictation\n" },
        ReplayCase { "handsFreeEndedByReturn",
            "0 down rightOption\n0.05 up rightOption\n0.1 down rightOption\n0.15 up rightOption\n"
            "# Return ends it and asks for auto-submit\n\n1 down 36\n1.05 up 36\n",
            "0.000 startDictation\n0.100 enterDictationHandsFree\n1.000 stopDictationHandsFree(autoSubmit: true)\n" },
        ReplayCase { "quickFixOnlyOutsideARecording",
            "0 down rightOption\n0.1 down rightShift\n0.15 up rightShift\n0.2 down rightShift\n"
            "0.25 up rightShift\n0.3 up rightOption\n1 down rightShift\n1.05 up rightShift\n1.1 down rightShift\n",
            "0.000 startDictation\n0.500 stopDictation\n1.100 quickFix\n" },
        ReplayCase { "assistantPromotion",
            "0 down rightOption\n0.2 down rightCommand\n1.5 up rightCommand\n1.6 up rightOption\n",
            "0.000 startDictation\n0.200 promoteToAssistant\n1.700 stopAssistant\n" },
        ReplayCase { "openChatDoubleTap", "0 down rightCommand\n0.05 up rightCommand\n0.2 down rightCommand\n",
            "0.200 openChat\n" },
        ReplayCase { "nothingHappens", "0 down 0\n0.1 up 0\n", "" }),
    test::CaseName());

TEST(ShortcutReplayToolDefaultsTest, StoredShortcutsOfAFileGiveTheBindings)
{
    QTemporaryDir dir;
    const QString plain = dir.path() + QStringLiteral("/plain.json");
    test::writeFile(plain, R"({"shortcut.dictation": {"modifiers":[{"function":{}}]},
                               "shortcut.showLastQuickFix": "{\"key\":{\"rawValue\":97},\"modifiers\":[]}"})");
    const QString settings = dir.path() + QStringLiteral("/settings.json");
    test::writeFile(settings,
        QByteArray(R"({"format":"pelko-user-defaults","version":1,"values":{"shortcut.dictation":{"data":")")
            + QByteArray(R"({"modifiers":[{"function":{}}]})").toBase64() + "\"}}}");
    const QByteArray input = "0 down rightOption\n0.1 up rightOption\n1 down function\n1.1 up function\n"
                             "2 down leftShift\n2.05 up leftShift\n2.1 down leftShift\n2.15 up leftShift\n";
    // Dictation on Fn: Right Option does nothing, and quick fix moves to the left Shift.
    const QString expected = QStringLiteral("1.000 startDictation\n1.300 stopDictation\n2.100 quickFix\n");
    for (const QString &file : { plain, settings }) {
        const ToolRun run = replay(input, { QStringLiteral("--defaults"), file });
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, expected) << file.toStdString();
    }
    EXPECT_EQ(
        replay("3 down 97\n", { QStringLiteral("--defaults"), plain }).out, QStringLiteral("3.000 showLastQuickFix\n"));
}

TEST(ShortcutReplayToolErrorsTest, BadInputIsAClearError)
{
    QTemporaryDir dir;
    const QString broken = dir.path() + QStringLiteral("/broken.json");
    test::writeFile(broken, "{ not json");
    const struct {
        QByteArray input;
        QStringList args;
        const char *message;
    } cases[] = {
        { "0 down\n", {}, "line 1: expected \"SECONDS down|up NAME\"" },
        { "0 press rightOption\n", {}, "line 1: expected" },
        { "x down rightOption\n", {}, "line 1: \"x\" is not a time in seconds" },
        { "-1 down rightOption\n", {}, "is not a time in seconds" },
        { "0 down hyper\n", {}, "line 1: \"hyper\" is neither a modifier name nor a key code" },
        { "1 down rightOption\n0.5 up rightOption\n", {}, "line 2: time goes backwards" },
        { "", { QStringLiteral("--defaults"), broken }, "is not a JSON object" },
        { "", { QStringLiteral("--defaults"), dir.path() + QStringLiteral("/missing.json") }, "cannot read" },
        { "", { QStringLiteral("--unknown") }, "usage: pelko-shortcut-replay" },
    };
    for (const auto &c : cases) {
        const ToolRun run = replay(c.input, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
}
