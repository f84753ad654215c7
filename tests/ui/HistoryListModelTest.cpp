#include "ui/HistoryListModel.h"

#include "../snapshots/HistoryViewsFixture.h"
#include "shortcuts/ShortcutViewModel.h"
#include "support/TestEnvironment.h"
#include "ui/HistoryStatsModel.h"
#include "ui/HomePageModel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

// The history publishes from its store's thread; runTask returns once it has.
void settle()
{
    QCoreApplication::processEvents();
}

class ListTest : public ::testing::Test {
protected:
    DictationItem make(const char *text, const char *bundle, int minutesAgo)
    {
        DictationItem item;
        item.id = QUuid::createUuid();
        item.enhancedText = QString::fromUtf8(text);
        item.timestamp = clock.now().addSecs(-60 * minutesAgo);
        if (bundle)
            item.sourceAppBundleId = QString::fromUtf8(bundle);
        return item;
    }
    QStringList texts(const HistoryListModel &model)
    {
        QStringList out;
        for (const DictationItem &item : model.rows())
            out << item.enhancedText;
        return out;
    }

    ManualClock clock;
    HistoryViewsFixture fixture { clock };
};

} // namespace

TEST_F(ListTest, SearchAppliesAfterTheDebounceWhileTheEmptyTextFollowsAtOnce)
{
    fixture.setItems({ make("Café au lait", "slack", 1), make("Plain tea", "code", 2) });
    HistoryListModel model(fixture.services, fixture.defaults);
    EXPECT_EQ(model.count(), 2);
    model.setSearchText(QStringLiteral("ca"));
    clock.advance(100ms);
    model.setSearchText(QStringLiteral(" CAFE \n"));
    EXPECT_EQ(model.emptyStateDescription(), QStringLiteral("No dictations match your search"));
    clock.advance(149ms);
    EXPECT_EQ(model.count(), 2);
    clock.advance(2ms);
    EXPECT_EQ(model.debouncedSearchText(), QStringLiteral("CAFE"));
    EXPECT_EQ(texts(model), QStringList { QStringLiteral("Café au lait") });

    model.setSearchText(QStringLiteral(" \n "));
    EXPECT_EQ(model.emptyStateDescription(), QStringLiteral("Your dictation history will appear here"));
    model.setSearchText(QStringLiteral("zebra"));
    model.pageLeft(); // the search and a pending one go
    clock.advance(500ms);
    EXPECT_EQ(model.searchText(), QString());
    EXPECT_EQ(model.debouncedSearchText(), QString());
    EXPECT_EQ(model.count(), 2);
}

TEST_F(ListTest, HistoryChangesMoveRowsWithoutAResetAndAVanishedFilterActsAsNone)
{
    const DictationItem slack = make("from slack", "slack", 3);
    const DictationItem code = make("from code", "code", 4);
    fixture.setItems({ slack, code });
    HistoryListModel model(fixture.services, fixture.defaults);
    model.setSelectedSourceFilterKey(QStringLiteral("app:slack"));
    EXPECT_EQ(model.filterLabel(), QStringLiteral("Slack"));
    EXPECT_EQ(model.emptyStateDescription(), QStringLiteral("No dictations for this app in your history"));
    EXPECT_EQ(texts(model), QStringList { QStringLiteral("from slack") });

    model.setSelectedSourceFilterKey(QString());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    runTask(fixture.history.addItem(make("newest", "slack", 0)));
    settle();
    EXPECT_EQ(texts(model),
        (QStringList { QStringLiteral("newest"), QStringLiteral("from slack"), QStringLiteral("from code") }));
    runTask(fixture.history.removeItem(code.id));
    settle();
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(inserts.size(), 1);
    EXPECT_EQ(removes.size(), 1);

    // Every dictation of the selected source gone: all show, "All apps"; it comes back: filtered again.
    model.setSelectedSourceFilterKey(QStringLiteral("app:code"));
    EXPECT_EQ(model.count(), 2);
    EXPECT_EQ(model.filterLabel(), QStringLiteral("All apps"));
    EXPECT_EQ(model.filterEntries().first().toMap().value(QStringLiteral("title")), QStringLiteral("✓ All apps"));
    runTask(fixture.history.addItem(make("code again", "code", 0)));
    settle();
    EXPECT_EQ(texts(model), QStringList { QStringLiteral("code again") });
}

TEST_F(ListTest, RowsAreTheHistorysOwnEntries)
{
    fixture.setItems({ make("ab", "slack", 1), make("abcd", "code", 2), make("cd", "slack", 3) });
    HistoryListModel model(fixture.services, fixture.defaults);
    auto shared = [&](const char *step) {
        const DictationItemList &items = fixture.history.items();
        const DictationItemList &rows = model.rows();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            qsizetype j = 0;
            while (j < items.size() && items[j].id != rows[i].id)
                ++j;
            ASSERT_LT(j, items.size()) << step;
            EXPECT_TRUE(rows.sharesEntry(i, items, j)) << step << ", row " << i;
        }
    };
    shared("all");
    model.setSortOrder(QStringLiteral("transcriptShortestFirst"));
    shared("sorted");
    runTask(fixture.history.addItem(make("abc", "code", 0)));
    settle();
    ASSERT_EQ(model.count(), 4);
    shared("one added");
    model.setSelectedSourceFilterKey(QStringLiteral("app:slack"));
    ASSERT_EQ(model.count(), 2);
    shared("filtered");
}

// A history that repeats an id (restored, or written by another build) is shown as stored:
// one row per entry, each found by its own text, on the list and on the home page.
TEST_F(ListTest, AHistoryThatRepeatsAnIdShowsEachEntryOnce)
{
    const DictationItem first = make("first take", "slack", 3);
    const DictationItem other = make("other", "code", 4);
    fixture.setItems({ first, other });
    HistoryListModel model(fixture.services, fixture.defaults);
    HomePageModel home(
        fixture.services, fixture.shortcutStore, fixture.notifications, UnavailableKeyboardLayout::shared());
    auto recent = [&] {
        QStringList out;
        for (const DictationItem &item : home.recent()->rows())
            out << item.enhancedText;
        return out;
    };

    DictationItem again = make("second take", "code", 0);
    again.id = first.id;
    runTask(fixture.history.addItem(again));
    settle();
    const QStringList all { QStringLiteral("second take"), QStringLiteral("first take"), QStringLiteral("other") };
    EXPECT_EQ(texts(model), all);
    EXPECT_EQ(recent(), all);

    model.setSearchText(QStringLiteral("first"));
    clock.advance(151ms);
    EXPECT_EQ(texts(model), QStringList { QStringLiteral("first take") });
    model.setSearchText(QStringLiteral("second"));
    clock.advance(151ms);
    EXPECT_EQ(texts(model), QStringList { QStringLiteral("second take") });
    model.setSearchText(QString());
    clock.advance(151ms);
    model.setSelectedSourceFilterKey(QStringLiteral("app:code"));
    EXPECT_EQ(texts(model), (QStringList { QStringLiteral("second take"), QStringLiteral("other") }));
    model.setSelectedSourceFilterKey(QString());

    runTask(fixture.history.removeItem(first.id));
    settle();
    EXPECT_EQ(texts(model), QStringList { QStringLiteral("other") });
    EXPECT_EQ(recent(), QStringList { QStringLiteral("other") });
}

TEST_F(ListTest, SortAndNoticeSettingsPersist)
{
    fixture.setItems({ make("ab", "slack", 1), make("abcd", "slack", 2), make("cd", "slack", 3) });
    {
        HistoryListModel model(fixture.services, fixture.defaults);
        QSignalSpy identity(&model, &HistoryListModel::controlIdentityChanged);
        model.setSortOrder(QStringLiteral("transcriptShortestFirst"));
        EXPECT_EQ(identity.size(), 1);
        EXPECT_EQ(texts(model), (QStringList { QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("abcd") }));
        EXPECT_FALSE(model.privacyCalloutDismissed());
        model.dismissPrivacyCallout();
    }
    HistoryListModel again(fixture.services, fixture.defaults);
    EXPECT_EQ(again.sortLabel(), QStringLiteral("Shortest transcript"));
    EXPECT_TRUE(again.privacyCalloutDismissed());
    fixture.defaults.set(HistoryListModel::sortOrderKey, QStringLiteral("sideways"));
    EXPECT_EQ(texts(again), (QStringList { QStringLiteral("ab"), QStringLiteral("abcd"), QStringLiteral("cd") }));
    EXPECT_EQ(again.sortEntries().first().toMap().value(QStringLiteral("title")), QStringLiteral("✓ Newest first"));
    EXPECT_EQ(again.controlIdentity(), QStringLiteral("|sideways"));
}

TEST_F(ListTest, StatsAndHomeFigures)
{
    HistoryStatsModel stats(fixture.history, fixture.icons);
    EXPECT_EQ(stats.dictationsText(), QStringLiteral("0"));
    EXPECT_EQ(stats.averageSpeedText(), QStringLiteral("0.0 WPM"));
    EXPECT_FALSE(stats.hasTopSources());
    DictationItemList items;
    for (int i = 0; i < 6; ++i) {
        DictationItem item = make("one two three", "org.mozilla.firefox", i + 1);
        item.sourceURL = QStringLiteral("https://site%1.example.com/").arg(i);
        items << item;
    }
    fixture.setItems(items);
    settle();
    EXPECT_EQ(stats.dictationsText(), QStringLiteral("6"));
    EXPECT_TRUE(stats.showsExpandBar());
    EXPECT_EQ(stats.shownRows().size(), 6);
    stats.setPeriodName(QStringLiteral("All time"));
    stats.setShowAllTopApps(true);
    stats.setPeriodName(QStringLiteral("7 days"));
    EXPECT_TRUE(stats.showAllTopApps());

    HomePageModel home(
        fixture.services, fixture.shortcutStore, fixture.notifications, UnavailableKeyboardLayout::shared());
    EXPECT_EQ(home.totalWordsText(), QStringLiteral("18"));
    EXPECT_EQ(home.hintWords().size(), 10);
    QSignalSpy posted(&fixture.notifications, &NotificationCenter::posted);
    home.viewAll();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().at(0).toString(), QStringLiteral("selectSidebarItem"));
    EXPECT_EQ(posted.first().at(1).toMap().value(QStringLiteral("sidebarItem")), QStringLiteral("history"));
    EXPECT_EQ(home.shortcut()->capList().size(), 1); // the default, Right Alt
}
