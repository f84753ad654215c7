#include "history/DictationStatistics.h"

#include "HistoryTestSupport.h"
#include "history/DictationProcessingStatus.h"
#include "support/RawValueRoundTrip.h"

#include <gtest/gtest.h>
#include <random>

using namespace lirwen;
using test::makeItem;
using test::words;

namespace {

QDateTime local(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

DictationItem withDuration(DictationItem item, std::optional<double> seconds)
{
    item.duration = seconds;
    return item;
}

DictationItem withSource(DictationItem item, std::optional<QString> bundle, std::optional<QString> url)
{
    item.sourceAppBundleId = std::move(bundle);
    item.sourceURL = std::move(url);
    return item;
}

} // namespace

// Texts of letters and every separator at every position: the count read in place is the one
// of the text itself.
TEST(DictationStatisticsTest, WordCountOfAKeptTextIsThatOfTheText)
{
    const char alphabet[] = { 'a', 'Z', '.', '-', ' ', '\t', '\n', '\v', '\f', '\r', '\x7f', '\x08', '\x0e' };
    std::mt19937 random(67);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i)
            text += QLatin1Char(alphabet[random() % sizeof alphabet]);
        ASSERT_EQ(DictationStatistics::wordCountOf(CompactText(text)), DictationStatistics::wordCount(text))
            << text.toStdString();
    }
}

TEST(DictationStatisticsTest, WordCount)
{
    struct Case {
        QString text;
        qint64 expected;
    };
    const Case cases[] = {
        { QStringLiteral("one  two\nthree"), 3 },
        { QString(), 0 },
        { QStringLiteral(" \t\n\r\n "), 0 },
        { QStringLiteral("well-known"), 1 },
        { QStringLiteral("a\u0085b\u2028c\u2029d"), 4 },
        { QStringLiteral("a\u000Bb\u000Cc"), 3 },
        { QStringLiteral("no\u00A0break"), 2 },
        { QStringLiteral("ideo\u3000space"), 2 },
        { QStringLiteral("caf\u00E9 na\u0308ive"), 2 },
        // A combining mark after a space belongs to the space's character.
        { QStringLiteral("a \u0301 b"), 2 },
        { QStringLiteral("\U0001F44B\U0001F3FD hi"), 2 },
        { QStringLiteral("\U0001F44D\U0001F1E9\U0001F1EA \U0001F468\u200D\U0001F469\u200D\U0001F467"), 2 },
        { QStringLiteral("\u1100\u1161\u11A8 \uAC00"), 2 },
        { QStringLiteral("a\u3000\u0301b"), 2 },
        { QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"), 2 },
        { QStringLiteral("tab\tvertical\u000Bform\u000Cfeed\rreturn"), 5 },
        { QString(QChar(0xd800)) + QStringLiteral(" lone surrogate"), 3 },
        { QStringLiteral("alpha beta\tgamma\u000B delta\u000C\r epsilon\n\nzeta   eta theta iota kappa"), 10 },
        { QStringLiteral("        eight spaces first, then words across eight-byte runs "), 8 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DictationStatistics::wordCount(c.text), c.expected) << c.text.toStdString();
        // And as the history keeps it, read in place or not.
        EXPECT_EQ(DictationStatistics::wordCountOf(CompactText(c.text)), c.expected) << c.text.toStdString();
    }
}

TEST(DictationStatisticsTest, PeriodsKeepTheClockTimeAcrossDaylightSaving)
{
    // Berlin moved its clocks forward on 2026-03-29: seven calendar days before 2026-04-01
    // 12:00 local is 2026-03-25 12:00 local, which is 7 days minus one hour earlier.
    test::ScopedTimeZone zone("Europe/Berlin");
    const QDateTime now = local(2026, 4, 1, 12);
    const QDateTime boundary = local(2026, 3, 25, 12);
    ASSERT_EQ(boundary.secsTo(now), 7 * 86400 - 3600);
    struct Case {
        QDateTime timestamp;
        StatsPeriod period;
        bool inside;
    };
    const Case cases[] = {
        { boundary, StatsPeriod::SevenDays, true },
        { boundary.addSecs(-1), StatsPeriod::SevenDays, false },
        { now.addSecs(-7 * 86400), StatsPeriod::SevenDays, false },
        { local(2026, 3, 2, 12), StatsPeriod::ThirtyDays, true },
        { local(2026, 3, 2, 11, 59, 59), StatsPeriod::ThirtyDays, false },
        { local(1999, 1, 1), StatsPeriod::AllTime, true },
        { now.addDays(3), StatsPeriod::SevenDays, true },
    };
    for (const Case &c : cases) {
        const auto snapshot = DictationStatistics::makeStatsSnapshot(
            { makeItem(words(2), c.timestamp) }, c.period, now.toUTC(), nullptr);
        EXPECT_EQ(snapshot.filteredItems.size(), c.inside ? 1 : 0)
            << c.timestamp.toString(Qt::ISODate).toStdString() << " " << rawValue(c.period).toStdString();
        EXPECT_EQ(snapshot.totalWords, c.inside ? 2 : 0);
    }
}

TEST(DictationStatisticsTest, WordsPerMinute)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        const char *name;
        DictationItemList items;
        double expected;
    };
    const Case cases[] = {
        { "11 words in 6 s", { withDuration(makeItem(words(11), now), 6) }, 110 },
        { "10 words in 60 s", { withDuration(makeItem(words(10), now), 60) }, 0 },
        { "50 words in 5 s", { withDuration(makeItem(words(50), now), 5) }, 0 },
        { "no duration", { withDuration(makeItem(words(50), now), std::nullopt) }, 0 },
        { "zero duration", { withDuration(makeItem(words(50), now), 0) }, 0 },
        { "totals divided", { withDuration(makeItem(words(30), now), 10), withDuration(makeItem(words(60), now), 50) },
            90 },
        { "short ones left out of the speed",
            { withDuration(makeItem(words(30), now), 10), withDuration(makeItem(words(3), now), 50) }, 180 },
    };
    for (const Case &c : cases) {
        const auto snapshot = DictationStatistics::makeStatsSnapshot(c.items, StatsPeriod::AllTime, now, nullptr);
        EXPECT_DOUBLE_EQ(snapshot.averageWPM, c.expected) << c.name;
    }
    const auto shortOnes = DictationStatistics::makeStatsSnapshot(
        { withDuration(makeItem(words(30), now), 10), withDuration(makeItem(words(3), now), 50) }, StatsPeriod::AllTime,
        now, nullptr);
    EXPECT_EQ(shortOnes.totalWords, 33);
}

TEST(DictationStatisticsTest, TopSourcesGroupAndNameApplicationsAndWebsites)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const test::FakeAppDisplayNames names { { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor") },
        { QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox") },
        { QStringLiteral("com.example.ghost"), QStringLiteral("Unknown app") } };
    const DictationItemList items {
        withSource(makeItem(words(5), now), QStringLiteral("org.gnome.TextEditor"), std::nullopt),
        withSource(makeItem(words(4), now), QStringLiteral("org.gnome.TextEditor"), QStringLiteral("not an address")),
        withSource(makeItem(words(20), now), QStringLiteral("org.mozilla.firefox"),
            QStringLiteral("https://WWW.GitHub.com:443/a?b")),
        withSource(
            makeItem(words(3), now), QStringLiteral("org.chromium.Chromium"), QStringLiteral("https://github.com/")),
        withSource(makeItem(words(7), now), std::nullopt, QStringLiteral("https://github.com/")),
        withSource(makeItem(words(6), now), QStringLiteral("com.removed.App"), std::nullopt),
        withSource(makeItem(words(2), now), QStringLiteral("com.example.ghost"), std::nullopt),
        withSource(makeItem(QString(), now), QStringLiteral("org.mozilla.firefox"), std::nullopt),
        makeItem(words(8), now),
    };
    const auto snapshot = DictationStatistics::makeStatsSnapshot(items, StatsPeriod::AllTime, now, &names);
    EXPECT_EQ(snapshot.totalWords, 5 + 4 + 20 + 3 + 7 + 6 + 2 + 8);

    ASSERT_EQ(snapshot.topSources.size(), 4);
    const TopSourceRow &github = snapshot.topSources[0];
    EXPECT_EQ(github.id, QStringLiteral("web:WWW.GitHub.com:org.mozilla.firefox"));
    EXPECT_EQ(github.name, QStringLiteral("GitHub"));
    EXPECT_EQ(github.browserName, QStringLiteral("Firefox"));
    EXPECT_EQ(github.wordCount, 20);
    EXPECT_EQ(github.source,
        DictationSource::website(QStringLiteral("org.mozilla.firefox"), QStringLiteral("WWW.GitHub.com")));

    const TopSourceRow &editor = snapshot.topSources[1];
    EXPECT_EQ(editor.id, QStringLiteral("app:org.gnome.TextEditor"));
    EXPECT_EQ(editor.name, QStringLiteral("Text Editor"));
    EXPECT_EQ(editor.wordCount, 9);
    EXPECT_EQ(editor.browserName, std::nullopt);

    // The same host in another browser is a row of its own, named without the browser.
    EXPECT_EQ(snapshot.topSources[2].id, QStringLiteral("web:github.com:org.chromium.Chromium"));
    EXPECT_EQ(snapshot.topSources[2].browserName, std::nullopt);
    // Zero words still make a row.
    EXPECT_EQ(snapshot.topSources[3].id, QStringLiteral("app:org.mozilla.firefox"));
    EXPECT_EQ(snapshot.topSources[3].wordCount, 0);
}

TEST(DictationStatisticsTest, SourceOfAnItem)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const QString app = QStringLiteral("org.mozilla.firefox");
    EXPECT_EQ(DictationSource::of(withSource(makeItem({}, now), app, QStringLiteral("https://Example.com/x"))),
        DictationSource::website(app, QStringLiteral("Example.com")));
    EXPECT_EQ(DictationSource::of(withSource(makeItem({}, now), app, QStringLiteral("mailto:someone"))),
        DictationSource::app(app));
    EXPECT_EQ(DictationSource::of(withSource(makeItem({}, now), std::nullopt, QStringLiteral("https://a.com"))),
        std::nullopt);
    EXPECT_NE(DictationSource::app(QStringLiteral("A")), DictationSource::app(QStringLiteral("a")));
    EXPECT_NE(
        qHash(DictationSource::app(QStringLiteral("a"))), qHash(DictationSource::website(QStringLiteral("a"), {})));
}

TEST(DictationStatisticsTest, ActivityWindowOnMondayAndSunday)
{
    test::ScopedTimeZone zone("America/New_York");
    struct Case {
        QDateTime now;
        QDate windowStart;
        int todayNumber;
    };
    const Case cases[] = {
        { local(2026, 3, 9, 8), QDate(2026, 2, 9), 29 }, // Monday, the day after the change to summer time
        { local(2026, 3, 15, 23, 59), QDate(2026, 2, 9), 35 }, // Sunday late evening
        { local(2026, 3, 16, 0, 0), QDate(2026, 2, 16), 29 },
        { local(2026, 1, 1, 12), QDate(2025, 12, 1), 32 }, // Thursday
    };
    for (const Case &c : cases) {
        const QDateTime start = DictationStatistics::activityWindowStart(c.now.toUTC());
        EXPECT_EQ(start.toLocalTime(), c.windowStart.startOfDay(Qt::LocalTime)) << c.now.toString().toStdString();
        EXPECT_EQ(start.toLocalTime().date().dayOfWeek(), 1);
        const auto counts = DictationStatistics::activityDayWordCounts({ makeItem(words(4), c.now) }, c.now.toUTC());
        EXPECT_EQ(counts, (QMap<int, qint64> { { c.todayNumber, 4 } })) << c.now.toString().toStdString();
    }
}

TEST(DictationStatisticsTest, ActivityDayCountsCoverTheWindowOnly)
{
    test::ScopedTimeZone zone("Europe/Berlin");
    const QDateTime now = local(2026, 3, 12, 10); // Thursday; window 2026-02-09 .. 2026-03-15
    const DictationItemList items {
        makeItem(words(3), local(2026, 2, 9, 0, 0)),
        makeItem(words(2), local(2026, 2, 9, 23, 59)),
        makeItem(words(9), local(2026, 2, 8, 23, 59, 59)),
        makeItem(QStringLiteral("  "), local(2026, 2, 10, 9)),
        makeItem(words(5), local(2026, 3, 15, 23, 59)),
        makeItem(words(6), local(2026, 3, 16, 0, 0)),
    };
    const auto counts = DictationStatistics::activityDayWordCounts(items, now.toUTC());
    EXPECT_EQ(counts, (QMap<int, qint64> { { 1, 5 }, { 2, 0 }, { 35, 5 } }));
}

TEST(DictationStatisticsTest, Streak)
{
    test::ScopedTimeZone zone("UTC");
    const QDateTime wednesday = local(2026, 3, 11, 18); // today is day 31 of its window
    struct Case {
        const char *name;
        QDateTime now;
        QMap<int, qint64> counts;
        qint64 expected;
    };
    const Case cases[] = {
        { "today and the two days before", wednesday, { { 29, 1 }, { 30, 1 }, { 31, 1 } }, 3 },
        { "not yet today, the two days before", wednesday, { { 29, 1 }, { 30, 1 } }, 2 },
        { "nothing today or yesterday", wednesday, { { 27, 5 }, { 28, 5 }, { 29, 5 } }, 0 },
        { "zero words end a streak", wednesday, { { 29, 3 }, { 30, 0 }, { 31, 2 } }, 1 },
        { "nothing at all", wednesday, {}, 0 },
        { "cut at the window's first day", local(2026, 3, 15, 12),
            [] {
                QMap<int, qint64> all;
                for (int d = 1; d <= 35; ++d)
                    all.insert(d, 1);
                return all;
            }(),
            35 },
        { "a future day does not count", wednesday, { { 31, 1 }, { 32, 4 } }, 1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DictationStatistics::activityStreak(c.counts, c.now.toUTC()), c.expected) << c.name;
}

TEST(DictationStatisticsTest, EmptyHistoryGivesEmptyFigures)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    for (const StatsPeriod period : allStatsPeriods) {
        const auto snapshot = DictationStatistics::makeStatsSnapshot({}, period, now, nullptr);
        EXPECT_EQ(snapshot, DictationStatsSnapshot {});
    }
    EXPECT_TRUE(DictationStatistics::activityDayWordCounts({}, now).isEmpty());
    EXPECT_EQ(DictationStatistics::activityStreak({}, now), 0);
}

using HistoryEnums = ::testing::Types<StatsPeriod, DictationProcessingStatus>;
INSTANTIATE_TYPED_TEST_SUITE_P(History, RawValueRoundTrip, HistoryEnums);
