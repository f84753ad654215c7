#include "assistant/MarkdownHtml.h"

#include "support/ToolRun.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

// The structural tags of an HTML text, in order, with the names our subset uses.
QStringList structure(const QString &html)
{
    static const QRegularExpression tag(
        QStringLiteral("<(/?)(h[1-6]|ul|ol|li|table|tr|th|td|pre|blockquote|a|del|s|hr|code|b|strong|i|em)\\b"));
    QStringList tags;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        QString name = match.captured(2);
        if (name == QLatin1String("del"))
            name = QStringLiteral("s");
        if (name == QLatin1String("strong"))
            name = QStringLiteral("b");
        if (name == QLatin1String("em"))
            name = QStringLiteral("i");
        tags << match.captured(1) + name;
    }
    return tags;
}

TEST(MarkdownHtml, HasTheStructureTheCmarkGfmCommandGives)
{
    const QString fixture = QStringLiteral(PELKO_ASSISTANT_TEST_DATA "/answer.md");
    const test::ToolRun reference = test::runTool(QStringLiteral("cmark-gfm"),
        { QStringLiteral("-e"), QStringLiteral("table"), QStringLiteral("-e"), QStringLiteral("strikethrough"),
            QStringLiteral("-e"), QStringLiteral("autolink"), fixture });
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    QFile file(fixture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString ours = markdownToHtml(QString::fromUtf8(file.readAll()));
    const QStringList expected = structure(QString::fromUtf8(reference.out));
    EXPECT_GT(expected.size(), 30);
    EXPECT_EQ(structure(ours), expected) << ours.toStdString();
    EXPECT_TRUE(ours.contains(QStringLiteral("print(&quot;&lt;b&gt;hi&lt;/b&gt;&quot;)")));
}

struct SafetyCase {
    const char *name;
    const char *markdown;
    const char *mustContain;
    const char *mustNotContain;
};

class MarkdownSafety : public ::testing::TestWithParam<SafetyCase> { };

TEST_P(MarkdownSafety, Output)
{
    const QString html = markdownToHtml(QString::fromUtf8(GetParam().markdown));
    EXPECT_TRUE(html.contains(QString::fromUtf8(GetParam().mustContain))) << html.toStdString();
    EXPECT_FALSE(html.contains(QString::fromUtf8(GetParam().mustNotContain))) << html.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkdownSafety,
    ::testing::Values(
        SafetyCase { "ImageIsItsAltText", "![tracking pixel](https://evil.example/p.png)", "tracking pixel", "<img" },
        SafetyCase { "ImageInsideALink", "[![logo](http://x/l.png)](https://x.org)", "logo", "<img" },
        SafetyCase { "RawHtmlBlockIsText", "<div><img src=\"http://x/p.png\"></div>", "&lt;img src=", "<img" },
        SafetyCase { "RawInlineHtmlIsText", "Hi <b onclick=x>there</b>", "&lt;b onclick=x&gt;", "<b " },
        SafetyCase { "JavascriptLinkIsText", "[click](javascript:alert(1))", "click", "href" },
        SafetyCase { "FileLinkIsText", "[local](file:///etc/passwd)", "local", "href" },
        SafetyCase { "HttpsLink", "[a](https://x.org/?q=1&r=2)", "href=\"https://x.org/?q=1&amp;r=2\"", "<img" },
        SafetyCase { "MailtoLink", "<mailto:a@x.org>", "href=\"mailto:a@x.org\"", "<img" },
        SafetyCase { "AutolinkedWww", "go to www.example.com now", "href=\"http://www.example.com\"", "<img" },
        SafetyCase {
            "QuotesInUrlStayInside", "[a](https://x.org/\"onmouseover=\")", "&quot;onmouseover", "/\"onmouseover" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MarkdownHtml, OpenableLinks)
{
    EXPECT_TRUE(isOpenableLink(QStringLiteral("https://x.org")));
    EXPECT_TRUE(isOpenableLink(QStringLiteral("HTTP://x.org")));
    EXPECT_TRUE(isOpenableLink(QStringLiteral("mailto:a@x.org")));
    EXPECT_FALSE(isOpenableLink(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(isOpenableLink(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(isOpenableLink(QStringLiteral("/relative")));
}

} // namespace
} // namespace lirwen

namespace lirwen {
namespace {

TEST(MarkdownHtml, AppendedTextRendersAsTheWholeDoes)
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("Paragraph %1 with **bold** and `code`.\n\n- item %1\n- more\n\n").arg(i);
    const MarkdownPieces before = markdownToHtmlPieces(text);
    ASSERT_GT(before.html.size(), 3);
    for (const QString &appended : { QStringLiteral("more words"),
             QStringLiteral("\n\n| a | b |\n|---|---|\n| 1 | 2 |\n"), QStringLiteral("\n```\ncode\n```\n") }) {
        const MarkdownPieces after = appendMarkdown(before, text + appended);
        const MarkdownPieces whole = markdownToHtmlPieces(text + appended);
        EXPECT_EQ(after.html, whole.html) << appended.toStdString();
        EXPECT_EQ(after.sourceStarts, whole.sourceStarts);
    }
}

} // namespace
} // namespace lirwen
