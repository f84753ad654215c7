#include "insertion/WebCustomData.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

QByteArray le32(quint32 v)
{
    QByteArray b;
    appendUInt32(v, b);
    return b;
}

QByteArray container(quint32 count, const QByteArray &entries)
{
    QByteArray payload = le32(count) + entries;
    return le32(quint32(payload.size())) + payload;
}

} // namespace

TEST(WebCustomDataTest, SinglePairIsWrittenByteForByte)
{
    const QByteArray expected = QByteArray::fromHex("14000000"
                                                    "01000000"
                                                    "01000000"
                                                    "61000000"
                                                    "01000000"
                                                    "62000000");
    EXPECT_EQ(makeWebCustomData({ { QStringLiteral("a"), QStringLiteral("b") } }), expected);
    const auto parsed = parseWebCustomData(expected);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->value(QStringLiteral("a")), QStringLiteral("b"));
}

TEST(WebCustomDataTest, StringFieldsArePaddedToFourBytes)
{
    const struct {
        QString text;
        int bytes;
    } cases[]
        = { { QString(), 4 }, { QStringLiteral("x"), 8 }, { QStringLiteral("xy"), 8 }, { QStringLiteral("xyz"), 12 } };
    for (const auto &c : cases) {
        QByteArray buffer;
        appendString16(c.text, buffer);
        EXPECT_EQ(buffer.size(), c.bytes) << c.text.toStdString();
    }
}

TEST(WebCustomDataTest, RoundTripKeepsNonAsciiAndLaterDuplicateWins)
{
    const QString emoji = QStringLiteral("caf\u00e9 \U0001F600 \uFEFFx");
    const QByteArray bytes = makeWebCustomData({ { QStringLiteral("slack/texty"), QStringLiteral("first") },
        { QStringLiteral("application/x-lexical-editor"), emoji },
        { QStringLiteral("slack/texty"), QStringLiteral("second") } });
    const auto parsed = parseWebCustomData(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->size(), 2);
    EXPECT_EQ(parsed->value(QStringLiteral("application/x-lexical-editor")), emoji);
    EXPECT_EQ(parsed->value(QStringLiteral("slack/texty")), QStringLiteral("second"));
}

TEST(WebCustomDataTest, EntryCountLimits)
{
    EXPECT_EQ(parseWebCustomData(container(0, {})), (QMap<QString, QString> {}));
    EXPECT_FALSE(parseWebCustomData(container(1000, {})));

    QList<QPair<QString, QString>> pairs;
    for (int i = 0; i < 999; ++i)
        pairs.append({ QString::number(i), QStringLiteral("v") });
    const auto parsed = parseWebCustomData(makeWebCustomData(pairs));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->size(), 999);
}

TEST(WebCustomDataTest, BadContainersAreNotReadable)
{
    QByteArray oneEntry;
    appendString16(QStringLiteral("type"), oneEntry);
    appendString16(QStringLiteral("value"), oneEntry);
    const QByteArray good = container(1, oneEntry);

    QByteArray overlong;
    appendString16(QStringLiteral("type"), overlong);
    overlong += le32(50) + QByteArray(8, 'x'); // announces 50 units, has 4

    const struct {
        const char *name;
        QByteArray data;
    } cases[] = {
        { "empty", {} },
        { "size only", le32(4) },
        { "count cut short", le32(4) + QByteArray(2, '\0') },
        { "last value announces more than remains", container(1, overlong) },
        { "missing second entry", container(2, oneEntry) },
        { "length near 2^32", container(1, le32(0xFFFFFFFFu)) },
        { "truncated by one byte", good.left(good.size() - 3) },
    };
    for (const auto &c : cases)
        EXPECT_FALSE(parseWebCustomData(c.data)) << c.name;
}

TEST(WebCustomDataTest, PaddingPastTheEndAfterLastFieldIsAccepted)
{
    QByteArray entries;
    appendString16(QStringLiteral("t"), entries);
    appendUInt32(1, entries);
    entries.append("v\0", 2); // no padding after the last value
    EXPECT_TRUE(parseWebCustomData(container(1, entries)));
}

TEST(WebCustomDataTest, IllFormedUtf16BecomesReplacementCharacter)
{
    QByteArray entries;
    appendString16(QStringLiteral("t"), entries);
    appendUInt32(2, entries);
    entries.append(QByteArray::fromHex("00d84100")); // lone high surrogate, then 'A'
    const auto parsed = parseWebCustomData(container(1, entries));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->value(QStringLiteral("t")), QStringLiteral("\uFFFDA"));
}
