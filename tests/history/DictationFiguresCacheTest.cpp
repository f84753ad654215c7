#include "history/DictationFiguresCache.h"

#include "HistoryTestSupport.h"
#include "history/DictationHistoryProjection.h"
#include "history/DictationStatistics.h"

#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace lirwen;
using test::makeItem;
using test::words;
using Status = DictationProcessingStatus;

namespace {

// Entries of every kind the figures tell apart: texts that need segmentation, applications
// with and without names, websites, entries without a source, speeds, periods, statuses.
DictationItemList variedHistory(const QDateTime &now, QRandomGenerator &random)
{
    const QString texts[] = { words(12), QStringLiteral("caf\u00E9 na\u0308ive \U0001F44D\U0001F1E9\U0001F1EA"),
        QString(), QStringLiteral("  "), QStringLiteral("one\u3000two\nthree"), words(40) };
    const std::optional<QString> bundles[] = { std::nullopt, QStringLiteral("org.gnome.TextEditor"),
        QStringLiteral("org.mozilla.firefox"), QStringLiteral("com.example.ghost") };
    const std::optional<QString> urls[]
        = { std::nullopt, QStringLiteral("https://WWW.GitHub.com:443/a"), QStringLiteral("not an address") };
    const Status statuses[] = { Status::Completed, Status::Completed, Status::Failed, Status::Processing };
    DictationItemList items;
    for (int n = 0; n < 60; ++n) {
        DictationItem item = makeItem(
            texts[random.bounded(6)], now.addSecs(-qint64(random.bounded(45 * 86400))), statuses[random.bounded(4)]);
        item.sourceAppBundleId = bundles[random.bounded(4)];
        item.sourceURL = urls[random.bounded(3)];
        if (random.bounded(2))
            item.duration = random.bounded(30.0);
        items.append(item);
    }
    return items;
}

} // namespace

TEST(DictationFiguresCacheTest, CachedAndFreshStatisticsAgreeThroughChanges)
{
    test::ScopedTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2026, 3, 30), QTime(9, 30), Qt::UTC); // the day after the clocks moved
    const test::FakeAppDisplayNames names { { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor") },
        { QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox") },
        { QStringLiteral("com.example.ghost"), QStringLiteral("Unknown app") } };
    QRandomGenerator random(18);
    DictationItemList items = variedHistory(now, random);
    const DictationItemList others = variedHistory(now, random);

    using Change = std::function<void(DictationItemList &)>;
    const std::pair<const char *, Change> changes[] = {
        { "nothing", [](DictationItemList &) {} },
        { "added first", [&](DictationItemList &list) { list.prepend(others[0]); } },
        { "added processing", [&](DictationItemList &list) { list.prepend(makeItem({}, now, Status::Processing)); } },
        { "processing completed",
            [](DictationItemList &list) {
                list.mutableAt(0).processingStatus = Status::Completed;
                list.mutableAt(0).enhancedText = words(7);
            } },
        { "text replaced", [](DictationItemList &list) { list.mutableAt(5).enhancedText = words(3); } },
        { "text replaced by an equal copy",
            [](DictationItemList &list) {
                list.mutableAt(6).enhancedText = CompactText(list[6].enhancedText.toString());
            } },
        { "source replaced",
            [](DictationItemList &list) {
                list.mutableAt(7).sourceURL = QStringLiteral("https://github.com/");
                list.mutableAt(8).sourceAppBundleId = std::nullopt;
            } },
        { "entry with another identifier in its place", [&](DictationItemList &list) { list.replace(9, others[1]); } },
        { "one removed", [](DictationItemList &list) { list.removeAt(10); } },
        { "several removed", [](DictationItemList &list) { list.remove(3, 4); } },
        { "added in the middle",
            [&](DictationItemList &list) {
                for (int k = 0; k < 3; ++k)
                    list.insert(12 + k, others[2 + k]);
            } },
        { "an identifier twice with other texts",
            [](DictationItemList &list) {
                DictationItem twin = list[2];
                twin.enhancedText = words(25);
                list.insert(15, twin);
            } },
        { "reversed",
            [](DictationItemList &list) {
                DictationItemList reversed;
                for (auto it = list.crbegin(); it != list.crend(); ++it)
                    reversed << *it;
                list = reversed;
            } },
        { "merged and sorted",
            [&](DictationItemList &list) {
                list += others.mid(5);
                list.stableSort(
                    [](const DictationItem &a, const DictationItem &b) { return a.timestamp > b.timestamp; });
            } },
        { "emptied", [](DictationItemList &list) { list.clear(); } },
        { "another user's", [&](DictationItemList &list) { list = others; } },
    };
    DictationFiguresCache cache;
    for (const auto &[name, change] : changes) {
        change(items);
        const DictationHistoryProjection cached = DictationHistoryProjection::make(items, cache, now, &names);
        EXPECT_EQ(cached, DictationHistoryProjection::make(items, now, &names)) << name;
        EXPECT_EQ(cache.figuresOf(items), DictationStatistics::figuresOf(items)) << name;
    }
}

TEST(DictationFiguresCacheTest, TheVisibleListIsSharedWhenAProcessingEntryChangesNothingVisible)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    DictationItemList items { makeItem(words(2), now.addSecs(-60)), makeItem(words(3), now.addSecs(-120)) };
    DictationFiguresCache cache;
    const auto before = DictationHistoryProjection::make(items, cache, now, nullptr);
    EXPECT_TRUE(before.items.isSharedWith(items));
    items.prepend(makeItem({}, now, Status::Processing));
    const auto after = DictationHistoryProjection::make(items, cache, now, nullptr);
    EXPECT_TRUE(after.items.isSharedWith(before.items));
    EXPECT_EQ(after.homeSummary.totalWords, 5);
}
