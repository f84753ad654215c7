#include "insertion/LexicalClipboard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

const QString ann = QStringLiteral("@Ann");

QJsonObject mention(const QString &text, const QString &id = QStringLiteral("u1"))
{
    return { { QStringLiteral("type"), QStringLiteral("mention") }, { QStringLiteral("text"), text },
        { QStringLiteral("id"), id } };
}

QJsonObject text(const QString &t)
{
    return { { QStringLiteral("type"), QStringLiteral("text") }, { QStringLiteral("text"), t } };
}

QJsonObject paragraph(QJsonArray children)
{
    return { { QStringLiteral("type"), QStringLiteral("paragraph") }, { QStringLiteral("children"), children } };
}

QString rootJson(QJsonArray nodes)
{
    return QString::fromUtf8(QJsonDocument(
        QJsonObject { { QStringLiteral("namespace"), QStringLiteral("n") }, { QStringLiteral("nodes"), nodes } })
                                 .toJson(QJsonDocument::Compact));
}

QJsonArray nodesOf(const std::optional<QString> &json)
{
    return QJsonDocument::fromJson(json.value_or(QString()).toUtf8()).object().value(QStringLiteral("nodes")).toArray();
}

} // namespace

TEST(LexicalClipboardTest, ParagraphWithMentionParses)
{
    const auto doc = LexicalClipboard::parse(
        rootJson({ paragraph({ text(QStringLiteral("Hi ")), mention(QStringLiteral("Ann")) }) }));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->text, QStringLiteral("Hi @Ann"));
    EXPECT_EQ(doc->namespaceName, QStringLiteral("n"));
    ASSERT_EQ(doc->tokens.size(), 1);
    EXPECT_EQ(doc->tokens.value(ann), mention(QStringLiteral("Ann")));
    EXPECT_EQ(doc->paragraphTemplate, (QJsonObject { { QStringLiteral("type"), QStringLiteral("paragraph") } }));
}

TEST(LexicalClipboardTest, DocumentsThatAreNotUsedGiveNothing)
{
    const QJsonObject heading { { QStringLiteral("type"), QStringLiteral("heading") } };
    const QString cases[] = {
        rootJson({ paragraph({ text(QStringLiteral("Hi ")) }) }), // no mention
        rootJson({ paragraph({ text(QStringLiteral("Hi ")), heading, mention(QStringLiteral("Ann")) }) }),
        rootJson({ paragraph({ mention(QString()) }) }), // empty mention
        rootJson({ paragraph(
            { QJsonObject { { QStringLiteral("text"), QStringLiteral("x") } }, mention(QStringLiteral("A")) }) }),
        QStringLiteral("{\"namespace\":1,\"nodes\":[]}"),
        QStringLiteral("{\"namespace\":\"n\"}"),
        QStringLiteral("[1,2]"),
        QStringLiteral("{\"namespace\":\"n\",\"nodes\":[{\"type\":\"paragraph\",\"children\":5}]}"),
        QStringLiteral("not json"),
    };
    for (const QString &json : cases)
        EXPECT_FALSE(LexicalClipboard::parse(json)) << json.toStdString();
}

TEST(LexicalClipboardTest, ParagraphsBecomeLinesAndSerialiseFromTemplate)
{
    const auto doc
        = LexicalClipboard::parse(rootJson({ paragraph({ text(QStringLiteral("A")), mention(QStringLiteral("Ann")) }),
            paragraph({ text(QStringLiteral("B")) }) }));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->text, QStringLiteral("A@Ann\nB"));

    const auto json = LexicalClipboard::serialize(
        QStringLiteral("B\nA @Ann"), doc->namespaceName, doc->tokens, doc->paragraphTemplate);
    const QJsonArray nodes = nodesOf(json);
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes[0].toObject().value(QStringLiteral("children")).toArray(),
        (QJsonArray { LexicalClipboard::textNode(QStringLiteral("B")) }));
    EXPECT_EQ(nodes[1].toObject().value(QStringLiteral("children")).toArray(),
        (QJsonArray { LexicalClipboard::textNode(QStringLiteral("A ")), mention(QStringLiteral("Ann")) }));
}

TEST(LexicalClipboardTest, SerialisePutsMentionNodesBackWhereTokensStand)
{
    const QMap<QString, QJsonObject> tokens { { ann, mention(QStringLiteral("Ann")) } };
    const QJsonObject tmpl { { QStringLiteral("type"), QStringLiteral("paragraph") } };
    const auto json = LexicalClipboard::serialize(QStringLiteral("Thanks @Ann!"), QStringLiteral("n"), tokens, tmpl);
    ASSERT_TRUE(json);
    EXPECT_FALSE(json->contains(QStringLiteral("\\/")));
    const QJsonArray nodes = nodesOf(json);
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes[0].toObject().value(QStringLiteral("children")).toArray(),
        (QJsonArray { LexicalClipboard::textNode(QStringLiteral("Thanks ")), mention(QStringLiteral("Ann")),
            LexicalClipboard::textNode(QStringLiteral("!")) }));

    // Twice in the text: two copies.
    const QJsonArray twice
        = nodesOf(LexicalClipboard::serialize(QStringLiteral("@Ann @Ann"), QStringLiteral("n"), tokens, tmpl))[0]
              .toObject()
              .value(QStringLiteral("children"))
              .toArray();
    EXPECT_EQ(twice.size(), 3);
    EXPECT_EQ(twice[0].toObject(), mention(QStringLiteral("Ann")));
    EXPECT_EQ(twice[2].toObject(), mention(QStringLiteral("Ann")));

    // The rewrite dropped the at sign: the mention is lost, so no rich payload.
    EXPECT_FALSE(LexicalClipboard::serialize(QStringLiteral("Thanks Ann!"), QStringLiteral("n"), tokens, tmpl));
}

TEST(LexicalClipboardTest, LongerTokenIsNeverTakenByItsPrefix)
{
    const QMap<QString, QJsonObject> tokens { { ann, mention(QStringLiteral("Ann"), QStringLiteral("1")) },
        { QStringLiteral("@Anna"), mention(QStringLiteral("Anna"), QStringLiteral("2")) } };
    const QJsonArray nodes
        = nodesOf(LexicalClipboard::serialize(QStringLiteral("@Anna @Ann"), QStringLiteral("n"), tokens, std::nullopt));
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_EQ(nodes[0].toObject().value(QStringLiteral("id")).toString(), QStringLiteral("2"));
    EXPECT_EQ(nodes[2].toObject().value(QStringLiteral("id")).toString(), QStringLiteral("1"));
    EXPECT_EQ(tokensLongestFirst({ QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("xy") }),
        (QStringList { QStringLiteral("abc"), QStringLiteral("ab"), QStringLiteral("xy") }));
}

TEST(LexicalClipboardTest, WithoutTemplateLinesAreJoinedByLineBreakNodes)
{
    const QMap<QString, QJsonObject> tokens { { ann, mention(QStringLiteral("Ann")) } };
    const QJsonArray nodes
        = nodesOf(LexicalClipboard::serialize(QStringLiteral("a\nb@Ann"), QStringLiteral("n"), tokens, std::nullopt));
    const QJsonObject lineBreak { { QStringLiteral("type"), QStringLiteral("linebreak") },
        { QStringLiteral("version"), 1 } };
    EXPECT_EQ(nodes,
        (QJsonArray { LexicalClipboard::textNode(QStringLiteral("a")), lineBreak,
            LexicalClipboard::textNode(QStringLiteral("b")), mention(QStringLiteral("Ann")) }));
}

TEST(LexicalClipboardTest, LooseTopLevelNodesFormOneLineUntilNextParagraph)
{
    const auto doc = LexicalClipboard::parse(rootJson({ text(QStringLiteral("x")), mention(QStringLiteral("Ann")),
        QJsonObject { { QStringLiteral("type"), QStringLiteral("linebreak") } }, text(QStringLiteral("y")),
        paragraph({ text(QStringLiteral("z")) }), text(QStringLiteral("w")) }));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->text, QStringLiteral("x@Ann\ny\nz\nw"));
    EXPECT_EQ(doc->paragraphTemplate, (QJsonObject { { QStringLiteral("type"), QStringLiteral("paragraph") } }));
}

TEST(LexicalClipboardTest, CanonicallyEquivalentTokensMatch)
{
    const QString composed = QStringLiteral("@Ren\u00e9");
    const QMap<QString, QJsonObject> tokens { { composed, mention(QStringLiteral("Ren\u00e9")) } };
    const auto json
        = LexicalClipboard::serialize(QStringLiteral("hi @Rene\u0301"), QStringLiteral("n"), tokens, std::nullopt);
    ASSERT_TRUE(json);
    EXPECT_EQ(nodesOf(json).size(), 2);
}

// Qt 6.4 splits a flag that follows an emoji, so a token starting with that flag was missed.
TEST(LexicalClipboardTest, TokenAfterAnEmojiMatchesWholeCharacters)
{
    const QString flagTeam = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA Team");
    const QString thumbsUp = QString::fromUtf8("\xF0\x9F\x91\x8D");
    const QMap<QString, QJsonObject> tokens { { flagTeam, mention(flagTeam) } };
    const auto json = LexicalClipboard::serialize(thumbsUp + flagTeam, QStringLiteral("n"), tokens, std::nullopt);
    EXPECT_EQ(nodesOf(json), (QJsonArray { LexicalClipboard::textNode(thumbsUp), mention(flagTeam) }));
}
