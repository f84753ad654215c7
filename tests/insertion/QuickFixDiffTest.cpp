#include "insertion/QuickFixDiff.h"

#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

using Kind = QuickFixDiff::Kind;
using Segment = QuickFixDiff::Segment;

Segment same(const char16_t *text)
{
    return { Kind::Unchanged, QString::fromUtf16(text) };
}
Segment removed(const char16_t *text)
{
    return { Kind::Removed, QString::fromUtf16(text) };
}
Segment inserted(const char16_t *text)
{
    return { Kind::Inserted, QString::fromUtf16(text) };
}

struct DiffCase {
    const char *name;
    const char16_t *input;
    const char16_t *output;
    QList<Segment> segments;
    bool hasChanges;
};

void PrintTo(const DiffCase &c, std::ostream *os)
{
    *os << c.name;
}

class QuickFixDiffCases : public testing::TestWithParam<DiffCase> { };

TEST_P(QuickFixDiffCases, Segments)
{
    const DiffCase &c = GetParam();
    const QuickFixDiff diff(QString::fromUtf16(c.input), QString::fromUtf16(c.output));
    ASSERT_EQ(diff.segments().size(), c.segments.size());
    for (qsizetype i = 0; i < c.segments.size(); ++i) {
        EXPECT_EQ(int(diff.segments()[i].kind), int(c.segments[i].kind)) << i;
        EXPECT_EQ(diff.segments()[i].text.toStdU16String(), c.segments[i].text.toStdU16String()) << i;
    }
    EXPECT_EQ(diff.hasChanges(), c.hasChanges);
}

INSTANTIATE_TEST_SUITE_P(QuickFixDiff, QuickFixDiffCases,
    testing::Values(DiffCase { "equal", u"the cat sat", u"the cat sat", { same(u"the cat sat") }, false },
        DiffCase { "bothEmpty", u"", u"", {}, false },
        DiffCase { "emptyInput", u"", u"Hello there.", { inserted(u"Hello there.") }, true },
        DiffCase { "emptyOutput", u"Hello there.", u"", { removed(u"Hello there.") }, true },
        DiffCase { "misspelling", u"teh cat", u"the cat", { removed(u"teh"), inserted(u"the"), same(u" cat") }, true },
        DiffCase { "caseOnly", u"hello", u"Hello", { removed(u"hello"), inserted(u"Hello") }, true },
        DiffCase { "punctuation", u"Done.", u"Done!", { same(u"Done"), removed(u"."), inserted(u"!") }, true },
        DiffCase { "twoWordsAroundSpace", u"foo bar baz", u"qux quux baz",
            { removed(u"foo bar"), inserted(u"qux quux"), same(u" baz") }, true },
        DiffCase { "lineBreakGapFolds", u"foo\nbar baz", u"qux\nquux baz",
            { removed(u"foo\nbar"), inserted(u"qux\nquux"), same(u" baz") }, true },
        DiffCase { "wordGapNeverFolds", u"x a y", u"p a q",
            { removed(u"x"), inserted(u"p"), same(u" a "), removed(u"y"), inserted(u"q") }, true },
        DiffCase { "whitespaceOnly", u"one  two", u"one two",
            { same(u"one"), removed(u"  "), inserted(u" "), same(u"two") }, false },
        DiffCase { "canonicalEquivalence", u"caf\u00e9 ok", u"cafe\u0301 ok", { same(u"cafe\u0301 ok") }, false },
        DiffCase { "emojiAlone", u"ok \U0001F44D\U0001F3FD", u"ok \U0001F44D",
            { same(u"ok "), removed(u"\U0001F44D\U0001F3FD"), inserted(u"\U0001F44D") }, true }),
    [](const testing::TestParamInfo<DiffCase> &info) { return std::string(info.param.name); });

TEST(QuickFixDiffTest, TokensGiveBackTheText)
{
    const QString text = QStringLiteral("Hi,  you\t\nthere_1 caf\u00e9\u0301! \U0001F469\u200D\U0001F4BB x");
    const QStringList tokens = QuickFixDiff::tokens(text);
    EXPECT_EQ(tokens.join(QString()), text);
    EXPECT_EQ(tokens,
        (QStringList { QStringLiteral("Hi"), QStringLiteral(","), QStringLiteral("  "), QStringLiteral("you"),
            QStringLiteral("\t\n"), QStringLiteral("there_1"), QStringLiteral(" "), QStringLiteral("caf\u00e9\u0301"),
            QStringLiteral("!"), QStringLiteral(" "), QStringLiteral("\U0001F469\u200D\U0001F4BB"), QStringLiteral(" "),
            QStringLiteral("x") }));
}

// A removal-only change, a kept space and an insertion-only change become one change whose
// texts hold the space in neither.
TEST(QuickFixDiffTest, GapBetweenRemovalAndInsertionStandsInNeither)
{
    using Block = QuickFixDiff::Block;
    const QList<Block> blocks { { .changed = true, .text = {}, .removed = QStringLiteral("a"), .inserted = {} },
        { .changed = false, .text = QStringLiteral(" "), .removed = {}, .inserted = {} },
        { .changed = true, .text = {}, .removed = {}, .inserted = QStringLiteral("b") },
        { .changed = false, .text = QStringLiteral(" end"), .removed = {}, .inserted = {} } };
    const QList<Block> merged = QuickFixDiff::mergingWhitespaceGaps(blocks);
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0],
        (Block { .changed = true, .text = {}, .removed = QStringLiteral("a"), .inserted = QStringLiteral("b") }));
    EXPECT_EQ(merged[1].text, QStringLiteral(" end"));
}

// A long text with scattered edits: the script stays shortest, so the kept words are kept.
TEST(QuickFixDiffTest, LongTextKeepsEveryUnchangedWord)
{
    QStringList in, out;
    for (int i = 0; i < 3000; ++i) {
        in << QStringLiteral("w%1").arg(i);
        out << (i % 20 == 7 ? QStringLiteral("x%1").arg(i) : QStringLiteral("w%1").arg(i));
    }
    const QuickFixDiff diff(in.join(u' '), out.join(u' '));
    qsizetype removedWords = 0;
    QString rebuiltOutput;
    for (const auto &segment : diff.segments()) {
        if (segment.kind == Kind::Removed)
            removedWords += QuickFixDiff::tokens(segment.text).size();
        else
            rebuiltOutput += segment.text;
    }
    EXPECT_EQ(rebuiltOutput, out.join(u' '));
    EXPECT_EQ(removedWords, 150);
}

} // namespace

#ifdef PELKO_WORDDIFF_PATH
TEST(QuickFixDiffToolTest, PrintsTheSegmentsAsJSON)
{
    QTemporaryDir dir;
    lirwen::test::writeFile(dir.filePath("in"), "Done.");
    lirwen::test::writeFile(dir.filePath("out"), "Done!");
    const auto run
        = lirwen::test::runTool(QStringLiteral(PELKO_WORDDIFF_PATH), { dir.filePath("in"), dir.filePath("out") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(result.value("hasChanges"), true);
    const QJsonArray expected { QJsonObject { { "kind", "unchanged" }, { "text", "Done" } },
        QJsonObject { { "kind", "removed" }, { "text", "." } },
        QJsonObject { { "kind", "inserted" }, { "text", "!" } } };
    EXPECT_EQ(result.value("segments").toArray(), expected);

    const auto missing
        = lirwen::test::runTool(QStringLiteral(PELKO_WORDDIFF_PATH), { dir.filePath("none"), dir.filePath("out") });
    EXPECT_EQ(missing.exitCode, 1);
}
#endif
