#include "platform/InlineMarkdown.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

// A compact picture of the runs: text in brackets with style letters, e.g. "[a]S[b]".
QString describe(const QList<InlineMarkdownRun> &runs)
{
    QString out;
    for (const auto &r : runs) {
        out += QLatin1Char('[') + r.text + QLatin1Char(']');
        if (r.strong)
            out += QLatin1Char('S');
        if (r.emphasis)
            out += QLatin1Char('E');
        if (r.strikethrough)
            out += QLatin1Char('X');
        if (r.code)
            out += QLatin1Char('C');
        if (r.link)
            out += QLatin1Char('L') + *r.link;
    }
    return out;
}

} // namespace

TEST(InlineMarkdownTest, Table)
{
    const struct {
        const char *markdown;
        const char *runs;
    } cases[] = {
        { "plain text", "[plain text]" },
        { "  two  spaces  ", "[  two  spaces  ]" },
        { "Hello **world**", "[Hello ][world]S" },
        { "*it* and _it_", "[it]E[ and ][it]E" },
        { "***both***", "[both]SE" },
        { "**~~gone~~**", "[gone]SX" },
        { "~~a~~ ~b~", "[a]X[ ][b]X" },
        { "`a*b`", "[a*b]C" },
        { "`` a`b ``", "[a`b]C" },
        { "a\\*b \\_c\\_", "[a*b _c_]" },
        { "\\not", "[\\not]" },
        { "[t](https://x.y/a)", "[t]Lhttps://x.y/a" },
        { "[t](<https://x.y/a b>)", "[t]Lhttps://x.y/a b" },
        { "[**b**](u)", "[b]SLu" },
        { "[t](u \"title\")", "[t]Lu" },
        { "[no link]", "[[no link]]" },
        { "<https://x.y>", "[https://x.y]Lhttps://x.y" },
        { "snake_case_word", "[snake_case_word]" },
        { "2 * 3 * 4", "[2 * 3 * 4]" },
        { "**unclosed", "[**unclosed]" },
        { "`unclosed", "[`unclosed]" },
        { "AT&T &amp; &#65;", "[AT&T & A]" },
        { "- list-like", "[- list-like]" },
        { "# heading-like", "[# heading-like]" },
        { "*a **b** c*", "[a ]E[b]SE[ c]E" },
    };
    for (const auto &c : cases) {
        const auto runs = InlineMarkdown::parse(QString::fromUtf8(c.markdown));
        ASSERT_TRUE(runs) << c.markdown;
        EXPECT_EQ(describe(*runs), QString::fromUtf8(c.runs)) << c.markdown;
    }
}
