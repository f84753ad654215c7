// tools/pelko-history-context from outside: the representation and both styled texts as JSON,
// and its usage errors.
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lirwen::test;

namespace {

const QString tool = QStringLiteral(PELKO_HISTORY_CONTEXT_TOOL);

QJsonArray span(const char *text, const char *style)
{
    return { QJsonObject { { "text", text }, { "style", style } } };
}

TEST(PelkoHistoryContextToolTest, PrintsTheRepresentationAndBothStyledTexts)
{
    const ToolRun run = runTool(tool,
        { "--text", ", and then", "--delete-before", "1", "--sent-context", "We left.", "--original", "and then" });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject out = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(out.value("connectedPrecedingText"), QJsonValue("We left"));
    EXPECT_EQ(out.value("connectedDeletedText"), QJsonValue("."));
    EXPECT_EQ(out.value("connectedSeamText"), QJsonValue(","));
    EXPECT_TRUE(out.value("connectedFollowingText").isNull());
    EXPECT_EQ(out.value("text"), QJsonValue("and then"));
    QJsonArray formatted = span("We left", "secondary");
    formatted += span(",", "seam").first();
    formatted += span(" ", "plain").first();
    formatted += span("and then", "plain").first();
    EXPECT_EQ(out.value("formattedSpans").toArray(), formatted);
    QJsonArray original = span("We left.", "secondary");
    original += span(" + ", "plusMarker").first();
    original += span("and then", "plain").first();
    EXPECT_EQ(out.value("originalSpans").toArray(), original);

    const ToolRun edit = runTool(tool,
        { "--text", "x", "--sent-context", "I saw teh cat", "--edit-target", "teh", "--edit-replacement", "the",
            "--edit-suffix", " cat" });
    ASSERT_EQ(edit.exitCode, 0);
    const QJsonObject e = QJsonDocument::fromJson(edit.out).object();
    EXPECT_EQ(e.value("connectedDeletedText"), QJsonValue("teh"));
    EXPECT_EQ(e.value("connectedFollowingText"), QJsonValue(" cat"));
    EXPECT_EQ(e.value("originalSpans").toArray().last().toObject().value("text"), QJsonValue("x"));
}

TEST(PelkoHistoryContextToolTest, UsageErrorsExitWithTwo)
{
    const QList<QStringList> cases { {}, { "--text" }, { "--text", "a", "--delete-before", "many" },
        { "--text", "a", "--edit-target", "b" }, { "--text", "a", "extra" }, { "--text", "a", "--bogus" } };
    for (const QStringList &arguments : cases) {
        const ToolRun run = runTool(tool, arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains("usage:"));
    }
}

} // namespace
