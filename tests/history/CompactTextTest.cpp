#include "history/CompactText.h"

#include "history/DictationHistoryStore.h"
#include "history/DictationItem.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

struct Case {
    const char *name;
    QString text;
};

const Case cases[] = {
    { "empty", QString() },
    { "ASCII", QStringLiteral("Thanks for the quick reply.") },
    { "typographic", QStringLiteral("It\u2019s \u201cdone\u201d \u2014 mostly\u2026") },
    { "accents and scripts", QStringLiteral("Z\u00fcrich, \u65e5\u672c\u8a9e, \u0928\u092e\u0938\u094d\u0924\u0947") },
    { "outside the basic plane", QStringLiteral("ok \U0001F44D") },
    { "a lone high surrogate", QStringLiteral("before ") + QChar(0xd83d) + QStringLiteral(" after") },
    { "a lone low surrogate at the end", QStringLiteral("end ") + QChar(0xdc4d) },
    { "a NUL inside", QStringLiteral("a") + QChar(0) + QStringLiteral("b") },
};

} // namespace

TEST(CompactTextTest, EveryTextReadsBackAsItWasSet)
{
    for (const Case &c : cases) {
        const CompactText compact(c.text);
        EXPECT_EQ(compact.toString(), c.text) << c.name;
        EXPECT_EQ(compact.toString().size(), c.text.size()) << c.name;
        EXPECT_EQ(compact.isEmpty(), c.text.isEmpty()) << c.name;
        EXPECT_TRUE(compact == c.text) << c.name;
        EXPECT_EQ(compact, CompactText(QString(c.text.constData(), c.text.size()))) << c.name;
        EXPECT_FALSE(compact == c.text + QLatin1Char('!')) << c.name;
        EXPECT_EQ(qHash(compact), qHash(CompactText(c.text))) << c.name;
    }
}

TEST(CompactTextTest, AStoredEntryKeepsItsTexts)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    for (const Case &c : cases) {
        if (!QStringView(c.text).isValidUtf16())
            continue; // JSON has no way to write those
        DictationItem item;
        item.timestamp = now;
        item.originalText = c.text;
        item.enhancedText = c.text + QStringLiteral(" (formatted)");
        const QByteArray stored = DictationHistoryStore::encodeItem(item);
        const DictationHistoryStore::DecodedItems back = DictationHistoryStore::decodeEntries({ stored }, now);
        ASSERT_EQ(back.items.size(), 1) << c.name;
        EXPECT_EQ(back.items.first().originalText.toString(), c.text) << c.name;
        EXPECT_EQ(back.items.first().enhancedText.toString(), c.text + QStringLiteral(" (formatted)")) << c.name;
        EXPECT_EQ(back.items.first(), item) << c.name;
    }
}
