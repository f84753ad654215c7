#include "history/DictationItemList.h"

#include "HistoryTestSupport.h"

#include <gtest/gtest.h>

using namespace lirwen;
using test::makeItem;
using test::words;

namespace {

const QDateTime start = QDateTime::fromSecsSinceEpoch(1'790'000'000);

DictationItemList sample(int count)
{
    DictationItemList items;
    for (int n = 0; n < count; ++n)
        items.append(makeItem(words(n + 1), start.addSecs(-60 * n)));
    return items;
}

} // namespace

TEST(DictationItemListTest, AnEntryChangedThroughOneListIsCopiedFirst)
{
    const DictationItemList original = sample(4);
    DictationItemList copy = original;
    copy.mutableAt(2).enhancedText = words(9);
    EXPECT_EQ(original[2].enhancedText.toString(), words(3));
    EXPECT_EQ(copy[2].enhancedText.toString(), words(9));
    EXPECT_FALSE(copy.sharesEntry(2, original, 2));
    for (const qsizetype i : { 0, 1, 3 })
        EXPECT_TRUE(copy.sharesEntry(i, original, i)) << i;

    // An entry nobody else holds changes in place.
    const DictationItem *before = &copy[2];
    copy.mutableAt(2).duration = 4;
    EXPECT_EQ(&copy[2], before);
}

TEST(DictationItemListTest, ListsMadeOfAListsEntriesShareThem)
{
    const DictationItemList items = sample(6);
    // Entry n has n + 1 words.
    const DictationItemList odd = items.filtered(
        [](const DictationItem &item) { return (item.enhancedText.toString().count(QLatin1Char('w')) % 2) == 1; });
    const DictationItemList middle = items.mid(2, 2);
    DictationItemList picked;
    picked.appendFrom(items, 5);
    picked.prependFrom(items, 1);
    picked.insertFrom(1, items, 3);
    DictationItemList sorted = items;
    sorted.stableSort([](const DictationItem &a, const DictationItem &b) { return a.timestamp < b.timestamp; });

    const struct {
        const char *name;
        const DictationItemList &list;
        QList<qsizetype> from; // the positions in `items` of its entries
    } cases[] = {
        { "filtered", odd, { 0, 2, 4 } },
        { "part", middle, { 2, 3 } },
        { "picked", picked, { 1, 3, 5 } },
        { "sorted", sorted, { 5, 4, 3, 2, 1, 0 } },
    };
    for (const auto &c : cases) {
        ASSERT_EQ(c.list.size(), c.from.size()) << c.name;
        for (qsizetype i = 0; i < c.list.size(); ++i)
            EXPECT_TRUE(c.list.sharesEntry(i, items, c.from[i])) << c.name << ' ' << i;
    }
    DictationItemList appended;
    appended.append(items[0]);
    EXPECT_FALSE(appended.sharesEntry(0, items, 0)); // a value is an entry of its own
}

TEST(DictationItemListTest, ListsAreEqualByTheirEntriesValues)
{
    const DictationItemList items = sample(3);
    DictationItemList other;
    for (const DictationItem &item : items)
        other << item;
    DictationItemList changed = items;
    changed.mutableAt(1).sourceURL = QStringLiteral("https://example.org/");
    EXPECT_EQ(items, other);
    EXPECT_NE(items, changed);
    EXPECT_NE(items, items.mid(0, 2));
    EXPECT_EQ(DictationItemList(items.toList()), items);
    EXPECT_EQ(items.value(7), DictationItem {});
}

TEST(DictationItemListTest, EqualKeysKeepTheirOrderInASort)
{
    DictationItemList items = sample(5);
    for (qsizetype i = 0; i < items.size(); ++i)
        items.mutableAt(i).timestamp = start.addSecs(i % 2 ? 60 : 0);
    const DictationItemList before = items;
    items.stableSort([](const DictationItem &a, const DictationItem &b) { return a.timestamp < b.timestamp; });
    const QList<qsizetype> order { 0, 2, 4, 1, 3 };
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_TRUE(items.sharesEntry(i, before, order[i])) << i;
}
