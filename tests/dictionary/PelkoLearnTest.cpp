#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef PELKO_LEARN_PATH

namespace lirwen {
namespace {

test::ToolRun learn(const QStringList &arguments)
{
    return test::runTool(QStringLiteral(PELKO_LEARN_PATH), arguments);
}

QStringList proposals(const test::ToolRun &run)
{
    QStringList texts;
    for (const QJsonValue &value : QJsonDocument::fromJson(run.out).array())
        texts << value.toString();
    return texts;
}

TEST(PelkoLearnTest, PrintsTheProposalsInOrder)
{
    const test::ToolRun phrase = learn({ "I met john smith", "I met John Smith" });
    ASSERT_EQ(phrase.exitCode, 0) << phrase.err.toStdString();
    EXPECT_EQ(proposals(phrase), (QStringList { "John Smith" }));

    EXPECT_EQ(proposals(learn({ "--known", "Kafka", "hi", "hi Kafka, Redis and the API" })),
        (QStringList { "Redis", "API" }));
    // The desktop tagger names "Smith" in the edited text; without it the pair is no name.
    EXPECT_EQ(proposals(learn({ "Talk to John Smyth", "Talk to John Smith" })), (QStringList { "John Smith" }));
    EXPECT_EQ(
        proposals(learn({ "--no-tagger", "Talk to John Smyth", "Talk to John Smith" })), (QStringList { "Smith" }));
    EXPECT_EQ(learn({ "same", "same" }).out.trimmed(), QByteArray("[]"));
}

TEST(PelkoLearnTest, ReadsFilesAndRefusesBadUsage)
{
    QTemporaryDir dir;
    const QString pasted = dir.filePath("pasted.txt");
    const QString edited = dir.filePath("edited.txt");
    test::writeFile(pasted, "ping the api team\n");
    test::writeFile(edited, "ping the API team\n");
    EXPECT_EQ(proposals(learn({ "--pasted-file", pasted, "--edited-file", edited })), (QStringList { "API" }));

    for (const QStringList &arguments : { QStringList {}, QStringList { "only one" }, QStringList { "a", "b", "c" },
             QStringList { "--pasted-file", pasted },
             QStringList { "--pasted-file", pasted, "--edited-file", edited, "x" },
             QStringList { "--frobnicate", "a", "b" }, QStringList { "a", "b", "--known" } })
        EXPECT_EQ(learn(arguments).exitCode, 2) << arguments.join(u' ').toStdString();
    EXPECT_EQ(learn({ "--pasted-file", dir.filePath("missing"), "--edited-file", edited }).exitCode, 1);
}

} // namespace
} // namespace lirwen

#endif
