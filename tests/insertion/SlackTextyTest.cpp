#include "insertion/SlackTexty.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

QJsonObject op(const QString &insert, QJsonObject attributes = {})
{
    QJsonObject o { { QStringLiteral("insert"), insert } };
    if (!attributes.isEmpty())
        o.insert(QStringLiteral("attributes"), attributes);
    return o;
}

QString texty(QJsonArray ops)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject { { QStringLiteral("ops"), ops } }).toJson(QJsonDocument::Compact));
}

QJsonArray opsOf(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("ops")).toArray();
}

const QJsonObject bold { { QStringLiteral("bold"), true } };
const QJsonObject bullet { { QStringLiteral("list"), QStringLiteral("bullet") } };
const QJsonObject ordered { { QStringLiteral("list"), QStringLiteral("ordered") } };
const QJsonObject codeBlock { { QStringLiteral("code-block"), true } };

} // namespace

TEST(SlackTextyTest, BoldWordRoundTrips)
{
    const auto doc = SlackTexty::parse(
        texty({ op(QStringLiteral("Hello ")), op(QStringLiteral("world"), bold), op(QStringLiteral("\n")) }));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->markdown, QStringLiteral("Hello **world**\n"));
    EXPECT_TRUE(doc->tokens.isEmpty());

    const auto out = SlackTexty::serialize(doc->markdown, doc->tokens);
    ASSERT_TRUE(out);
    EXPECT_EQ(opsOf(out->first),
        (QJsonArray { op(QStringLiteral("Hello ")), op(QStringLiteral("world"), bold), op(QStringLiteral("\n")) }));
    EXPECT_EQ(out->second, QStringLiteral("Hello world\n"));
}

TEST(SlackTextyTest, BulletListRoundTrips)
{
    const auto doc = SlackTexty::parse(texty({ op(QStringLiteral("one")), op(QStringLiteral("\n"), bullet),
        op(QStringLiteral("two")), op(QStringLiteral("\n"), bullet) }));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->markdown, QStringLiteral("- one\n- two\n"));
    const auto out = SlackTexty::serialize(doc->markdown, {});
    ASSERT_TRUE(out);
    EXPECT_EQ(opsOf(out->first),
        (QJsonArray { op(QStringLiteral("one")), op(QStringLiteral("\n"), bullet), op(QStringLiteral("two")),
            op(QStringLiteral("\n"), bullet) }));
    EXPECT_EQ(out->second, QStringLiteral("\u2022 one\n\u2022 two\n"));
}

TEST(SlackTextyTest, OrderedCountRestartsAfterOtherLines)
{
    const auto doc = SlackTexty::parse(texty({ op(QStringLiteral("a")), op(QStringLiteral("\n"), ordered),
        op(QStringLiteral("b")), op(QStringLiteral("\n"), ordered), op(QStringLiteral("\n")), op(QStringLiteral("c")),
        op(QStringLiteral("\n"), ordered) }));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->markdown, QStringLiteral("1. a\n2. b\n\n1. c\n"));
    EXPECT_EQ(SlackTexty::serialize(doc->markdown, {})->second, QStringLiteral("1. a\n2. b\n\n1. c\n"));
    EXPECT_EQ(SlackTexty::serialize(QStringLiteral("7) item"), {})->second, QStringLiteral("1. item"));
}

TEST(SlackTextyTest, CodeBlocksAreFencedAndNotInterpreted)
{
    const auto doc = SlackTexty::parse(texty({ op(QStringLiteral("x = *a*")), op(QStringLiteral("\n"), codeBlock),
        op(QStringLiteral("y")), op(QStringLiteral("\n"), codeBlock) }));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->markdown, QStringLiteral("```\nx = *a*\ny\n```\n"));
    const auto out = SlackTexty::serialize(doc->markdown, {});
    EXPECT_EQ(opsOf(out->first),
        (QJsonArray { op(QStringLiteral("x = *a*")), op(QStringLiteral("\n"), codeBlock), op(QStringLiteral("y")),
            op(QStringLiteral("\n"), codeBlock) }));
    EXPECT_EQ(out->second, QStringLiteral("x = *a*\ny\n"));
}

TEST(SlackTextyTest, SegmentAndLineEscapes)
{
    const struct {
        QJsonArray ops;
        const char *markdown;
        bool readsBackAsWritten = true;
    } cases[] = {
        { { op(QStringLiteral("- not a list ")), op(QStringLiteral("x"), bold) }, "\\- not a list **x**" },
        { { op(QStringLiteral("3. not ordered ")), op(QStringLiteral("x"), bold) }, "3\\. not ordered **x**" },
        { { op(QStringLiteral("\u2022 dot ")), op(QStringLiteral("x"), bold) }, "\u2022 dot **x**", false },
        { { op(QStringLiteral("a*b")), op(QStringLiteral("a*b"), { { QStringLiteral("code"), true } }) },
            "a\\*b`a*b`" },
        { { op(QStringLiteral(" bold "), bold) }, " **bold** ", false },
        { { op(QStringLiteral("t"), { { QStringLiteral("link"), QStringLiteral("https://x.y/a b") } }) },
            "[t](<https://x.y/a b>)" },
        { { op(QStringLiteral("t"), { { QStringLiteral("link"), QStringLiteral("https://x.y/a") } }) },
            "[t](https://x.y/a)" },
        { { op(QStringLiteral("t"), { { QStringLiteral("bold"), true }, { QStringLiteral("italic"), true } }) },
            "***t***" },
        { { op(QStringLiteral("t"), { { QStringLiteral("bold"), true }, { QStringLiteral("strike"), true } }) },
            "**~~t~~**" },
        { { op(QStringLiteral("   ")), op(QStringLiteral("x"), bold) }, "   **x**" },
    };
    for (const auto &c : cases) {
        const auto doc = SlackTexty::parse(texty(c.ops));
        ASSERT_TRUE(doc) << c.markdown;
        EXPECT_EQ(doc->markdown, QString::fromUtf8(c.markdown));
        if (!c.readsBackAsWritten)
            continue;
        // Reading the Markdown back gives the same operations.
        const auto out = SlackTexty::serialize(doc->markdown, doc->tokens);
        ASSERT_TRUE(out);
        QJsonArray expected = c.ops;
        EXPECT_EQ(opsOf(out->first), expected) << c.markdown;
    }
}

TEST(SlackTextyTest, BulletCharacterParagraphReadsBackAsBullet)
{
    const auto out = SlackTexty::serialize(QStringLiteral("\u2022 dot"), {});
    EXPECT_EQ(opsOf(out->first), (QJsonArray { op(QStringLiteral("dot")), op(QStringLiteral("\n"), bullet) }));
}

TEST(SlackTextyTest, CodeSegmentWithBacktickSurvives)
{
    const QJsonArray ops { op(QStringLiteral("a`b"), { { QStringLiteral("code"), true } }) };
    const auto doc = SlackTexty::parse(texty(ops));
    ASSERT_TRUE(doc);
    EXPECT_EQ(opsOf(SlackTexty::serialize(doc->markdown, {})->first), ops);
}

TEST(SlackTextyTest, EmbedsAndUnknownAttributesBecomeTokens)
{
    const QJsonObject embed { { QStringLiteral("insert"),
        QJsonObject { { QStringLiteral("slackmention"),
            QJsonObject { { QStringLiteral("text"), QStringLiteral("@Ann") },
                { QStringLiteral("id"), QStringLiteral("U1") } } } } } };
    const QJsonObject coloured = op(QStringLiteral("red"), { { QStringLiteral("color"), QStringLiteral("#f00") } });
    const auto doc
        = SlackTexty::parse(texty({ op(QStringLiteral("Hi ")), embed, op(QStringLiteral(" in ")), coloured }));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->markdown, QStringLiteral("Hi @Ann in red"));
    EXPECT_EQ(doc->tokens.value(QStringLiteral("@Ann")), embed);
    EXPECT_EQ(doc->tokens.value(QStringLiteral("red")), coloured);

    const auto out = SlackTexty::serialize(QStringLiteral("Hello @Ann and @Ann, red"), doc->tokens);
    EXPECT_EQ(opsOf(out->first),
        (QJsonArray { op(QStringLiteral("Hello ")), embed, op(QStringLiteral(" and ")), embed, op(QStringLiteral(", ")),
            coloured }));
}

TEST(SlackTextyTest, UnusableDocumentsGiveNothing)
{
    const QString cases[] = {
        texty({ op(QStringLiteral("plain")), op(QStringLiteral("\n")) }),
        texty({ op(QStringLiteral("x"), { { QStringLiteral("bold"), false } }) }),
        texty({ op(QStringLiteral("a\nb"), { { QStringLiteral("color"), QStringLiteral("#f00") } }) }),
        texty({ op(QStringLiteral("a")),
            op(QStringLiteral("\n"), { { QStringLiteral("list"), QStringLiteral("checked") } }) }),
        texty({ QJsonObject { { QStringLiteral("insert"), QJsonObject { { QStringLiteral("a"), 1 } } } } }),
        texty({ QJsonObject { { QStringLiteral("retain"), 3 } } }),
        texty({ QJsonValue(5) }),
        QStringLiteral("{\"ops\":{}}"),
        QStringLiteral("{"),
    };
    for (const QString &json : cases)
        EXPECT_FALSE(SlackTexty::parse(json)) << json.toStdString();
}

TEST(SlackTextyTest, EmptyMarkdownGivesEmptyDocument)
{
    const auto out = SlackTexty::serialize(QString(), {});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->first, QStringLiteral("{\"ops\":[]}"));
    EXPECT_EQ(out->second, QString());
}
