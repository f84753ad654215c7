#include "ui/HistoryListPresentation.h"

#include "support/FakeAppDisplayNames.h"
#include "support/FakeLocaleServices.h"
#include "ui/CountText.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

DictationItem item(std::optional<QString> bundle, std::optional<QString> url, QString text = QStringLiteral("x"),
    QString original = {}, int minutesAgo = 0)
{
    DictationItem made;
    made.id = QUuid::createUuid();
    made.enhancedText = std::move(text);
    made.originalText = std::move(original);
    made.sourceAppBundleId = std::move(bundle);
    made.sourceURL = std::move(url);
    made.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(-60 * minutesAgo);
    return made;
}

const test::FakeAppDisplayNames names { { QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox") },
    { QStringLiteral("slack"), QStringLiteral("Slack") },
    { QStringLiteral("desktop:org.kde.kate"), QStringLiteral("Kate") } };

} // namespace

TEST(HistoryListPresentation, SourceKeysAndTitles)
{
    struct Case {
        std::optional<QString> bundle;
        std::optional<QString> url;
        const char *key;
        const char *title;
    };
    const Case cases[] = {
        { QStringLiteral("org.mozilla.firefox"), QStringLiteral("https://www.github.com/x"),
            "web:www.github.com:org.mozilla.firefox", "GitHub — Firefox" },
        { QStringLiteral("org.mozilla.firefox"), QStringLiteral("https://github.com/x"),
            "web:github.com:org.mozilla.firefox", "GitHub — Firefox" },
        { QStringLiteral("com.gone.browser"), QStringLiteral("https://example.org/"),
            "web:example.org:com.gone.browser", "example.org — Browser" },
        // Hosts and application ids that hold ":" keep their parts apart.
        { QStringLiteral("org.mozilla.firefox"), QStringLiteral("https://[2001:db8::1]:8443/a"),
            "web:2001:db8::1:org.mozilla.firefox", "2001:db8::1 — Firefox" },
        { QStringLiteral("desktop:org.kde.kate"), QStringLiteral("https://example.org/"),
            "web:example.org:desktop:org.kde.kate", "example.org — Kate" },
        { QStringLiteral("desktop:org.kde.kate"), std::nullopt, "app:desktop:org.kde.kate", "Kate" },
        { QStringLiteral("slack"), QStringLiteral("not a url"), "app:slack", "Slack" },
        { QStringLiteral("com.unknown"), std::nullopt, "app:com.unknown", "com.unknown" },
        { std::nullopt, QStringLiteral("https://example.org/"), "unknown", "Unknown source" },
        { QString(), std::nullopt, "unknown", "Unknown source" },
    };
    for (const Case &c : cases) {
        const SourceFilterKey key = SourceFilterKey::of(item(c.bundle, c.url));
        EXPECT_EQ(key.key, QString::fromUtf8(c.key));
        EXPECT_EQ(sourceFilterTitle(key, names), QString::fromUtf8(c.title)) << c.key;
    }
}

TEST(HistoryListPresentation, FoldingIgnoresCaseAndAccents)
{
    EXPECT_EQ(foldedForSearch(u"Café RÉSUMÉ"), QStringLiteral("cafe resume"));
    EXPECT_EQ(foldedForSearch(u"Straße"), foldedForSearch(u"STRASSE"));
    EXPECT_TRUE(foldedForSearch(u"Crème brûlée").contains(foldedForSearch(u"BRULEE")));
}

TEST(HistoryListPresentation, TranscriptLengthCountsGraphemesAndFallsBackToTheOriginal)
{
    EXPECT_EQ(transcriptLength(item({}, {}, QStringLiteral("👍🏽 ok "))), 5);
    EXPECT_EQ(transcriptLength(item({}, {}, QStringLiteral(" \n"), QStringLiteral("abc"))), 3);
}

TEST(HistoryListPresentation, EmptyStateTexts)
{
    EXPECT_EQ(
        historyEmptyStateDescription(true, true), QStringLiteral("No dictations match your search and app filter"));
    EXPECT_EQ(historyEmptyStateDescription(true, false), QStringLiteral("No dictations match your search"));
    EXPECT_EQ(historyEmptyStateDescription(false, true), QStringLiteral("No dictations for this app in your history"));
    EXPECT_EQ(historyEmptyStateDescription(false, false), QStringLiteral("Your dictation history will appear here"));
}

TEST(HistoryListPresentation, FilterSearchAndBothTranscriptOrdersWithTies)
{
    test::FakeLocaleServices locale;
    const DictationItem newestShort = item(QStringLiteral("slack"), {}, QStringLiteral("abc"), {}, 1);
    const DictationItem olderShort = item(QStringLiteral("slack"), {}, QStringLiteral("xyz"), {}, 2);
    const DictationItem longOne = item(QStringLiteral("org.mozilla.firefox"), QStringLiteral("https://github.com/"),
        QStringLiteral("a café in town"), {}, 3);
    const DictationItem unknown = item({}, {}, QStringLiteral("no source here"), {}, 4);
    // Equal lengths (3 and 3, 14 and 14): the newer one first in both orders.
    const DictationItemList items { newestShort, olderShort, longOne, unknown };
    const SourceFilterIndexes indexes = SourceFilterIndexes::build(items, names, locale);

    const auto ids = [](const DictationItemList &list) {
        QList<QUuid> out;
        for (const DictationItem &i : list)
            out << i.id;
        return out;
    };
    EXPECT_EQ(ids(filteredHistoryItems(items, indexes, {}, {}, HistorySortOrder::NewestFirst)), ids(items));
    EXPECT_EQ(ids(filteredHistoryItems(items, indexes, {}, {}, HistorySortOrder::TranscriptLongestFirst)),
        (QList<QUuid> { longOne.id, unknown.id, newestShort.id, olderShort.id }));
    EXPECT_EQ(ids(filteredHistoryItems(items, indexes, {}, {}, HistorySortOrder::TranscriptShortestFirst)),
        (QList<QUuid> { newestShort.id, olderShort.id, longOne.id, unknown.id }));
    EXPECT_EQ(ids(filteredHistoryItems(items, indexes, QStringLiteral("app:slack"), {}, HistorySortOrder::NewestFirst)),
        (QList<QUuid> { newestShort.id, olderShort.id }));
    // Accents, case and the source title all match.
    EXPECT_EQ(ids(filteredHistoryItems(items, indexes, {}, QStringLiteral("CAFE"), HistorySortOrder::NewestFirst)),
        QList<QUuid> { longOne.id });
    EXPECT_EQ(
        ids(filteredHistoryItems(items, indexes, {}, QStringLiteral("unknown source"), HistorySortOrder::NewestFirst)),
        QList<QUuid> { unknown.id });
    EXPECT_EQ(ids(filteredHistoryItems(items, indexes, {}, QStringLiteral("github"), HistorySortOrder::NewestFirst)),
        QList<QUuid> { longOne.id });
    // One menu entry per key, in title order.
    EXPECT_EQ(indexes.availableKeys,
        (QStringList { QStringLiteral("web:github.com:org.mozilla.firefox"), QStringLiteral("app:slack"),
            QStringLiteral("unknown") }));
}

TEST(HistoryListPresentation, StoredSortOrders)
{
    EXPECT_EQ(historySortOrder(QStringLiteral("transcriptLongestFirst")), HistorySortOrder::TranscriptLongestFirst);
    EXPECT_EQ(historySortOrder(QStringLiteral("bogus")), HistorySortOrder::NewestFirst);
    EXPECT_EQ(historySortOrderTitle(HistorySortOrder::TranscriptShortestFirst), QStringLiteral("Shortest transcript"));
}

TEST(CountText, CompactAndOneDecimal)
{
    const std::pair<qint64, const char *> cases[] = { { -5, "-5" }, { 0, "0" }, { 999, "999" }, { 1000, "1.0K" },
        { 1500, "1.5K" }, { 999999, "1000.0K" }, { 2000000, "2.0M" } };
    for (const auto &[n, text] : cases)
        EXPECT_EQ(compactCountText(n), QString::fromLatin1(text)) << n;
    EXPECT_EQ(oneDecimalText(12.345), QStringLiteral("12.3"));
}
