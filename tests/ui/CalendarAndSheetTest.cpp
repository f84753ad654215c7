#include "support/FakeLocaleServices.h"
#include "support/ManualClock.h"
#include "support/ScopedTimeZone.h"
#include "ui/ActivityCalendarModel.h"
#include "ui/FeedbackSheetModel.h"

#include <gtest/gtest.h>

using namespace lirwen;
using namespace std::chrono_literals;

namespace {

class CalendarTest : public ::testing::Test {
protected:
    CalendarTest()
    {
        locale.setCurrentLocaleIdentifier(QStringLiteral("en_US"));
        // Wednesday 8 January 2025, noon: the window starts on Monday 9 December 2024.
        metrics.month = QDateTime(QDate(2025, 1, 8), QTime(12, 0));
        metrics.maxWordCount = 100;
    }
    test::ScopedTimeZone zone { "Europe/Berlin" };
    test::ManualClock clock;
    test::FakeLocaleServices locale;
    DictationActivityGridMetrics metrics;
};

} // namespace

TEST_F(CalendarTest, LevelsFollowTheShareOfTheBusiestDay)
{
    ActivityCalendarModel model(clock, locale);
    const std::pair<qint64, int> cases[]
        = { { 0, 0 }, { 1, 1 }, { 25, 1 }, { 26, 2 }, { 50, 2 }, { 51, 3 }, { 75, 3 }, { 76, 4 }, { 100, 4 } };
    for (const auto &[words, level] : cases) {
        metrics.dayWordCounts = { { 3, words } };
        model.setMetrics(metrics);
        EXPECT_EQ(model.intensityLevel(3), level) << words;
    }
    metrics.maxWordCount = 0; // inconsistent: words on a day, no maximum
    model.setMetrics(metrics);
    EXPECT_EQ(model.intensityLevel(3), 1);
    EXPECT_EQ(model.intensityLevel(4), 0);
}

TEST_F(CalendarTest, TodayDatesAndCaptions)
{
    ActivityCalendarModel model(clock, locale);
    metrics.dayWordCounts = { { 31, 1 }, { 2, 2 } };
    metrics.currentStreak = 0;
    model.setMetrics(metrics);
    EXPECT_EQ(model.cellDate(1).date(), QDate(2024, 12, 9));
    EXPECT_TRUE(model.isToday(31));
    EXPECT_FALSE(model.isToday(30));
    EXPECT_FALSE(model.isToday(36));
    EXPECT_EQ(model.dayTooltipText(31), QStringLiteral("Today · 1 word"));
    EXPECT_EQ(model.dayTooltipText(2), QStringLiteral("Tue, Dec 10 · 2 words"));
    EXPECT_EQ(model.dayTooltipText(0), QString());
    EXPECT_EQ(model.caption(), QStringLiteral("No streak"));
    for (const auto &[streak, text] :
        { std::pair<qint64, const char *> { 1, "1 day streak" }, { 2, "2 days streak" }, { 12, "12 days streak" } }) {
        metrics.currentStreak = streak;
        model.setMetrics(metrics);
        EXPECT_EQ(model.caption(), QString::fromLatin1(text));
    }
}

TEST_F(CalendarTest, LeavingADayClearsItOnlyAfterTheDebounce)
{
    ActivityCalendarModel model(clock, locale);
    metrics.currentStreak = 2;
    model.setMetrics(metrics);
    model.handleHover(true, 5);
    EXPECT_EQ(model.displayedDay(), 5);
    model.handleHover(false, 5);
    clock.advance(100ms);
    model.handleHover(true, 6); // the next cell within 150 ms: no streak in between
    clock.advance(200ms);
    EXPECT_EQ(model.displayedDay(), 6);
    model.handleHover(false, 6);
    clock.advance(149ms);
    EXPECT_EQ(model.displayedDay(), 6);
    clock.advance(2ms);
    EXPECT_EQ(model.displayedDay(), std::nullopt);
    EXPECT_EQ(model.caption(), QStringLiteral("2 days streak"));
}

TEST(FeedbackSheet, ValidatesTrimsThanksAndClosesAfterAMoment)
{
    test::ManualClock clock;
    QList<std::pair<QString, bool>> submitted;
    FeedbackSheetModel sheet(clock, [&](const QString &reason, bool share) { submitted.append({ reason, share }); });
    sheet.open();
    sheet.setReason(QStringLiteral(" \n\t "));
    sheet.send();
    EXPECT_TRUE(sheet.showsValidation());
    EXPECT_TRUE(submitted.isEmpty());
    sheet.setReason(QStringLiteral(" \n\t x"));
    EXPECT_FALSE(sheet.showsValidation());
    sheet.setReason(QStringLiteral("  Thursday, not Tuesday \n"));
    sheet.setShareTexts(true);
    sheet.send();
    sheet.send(); // the thank-you state takes no second send
    EXPECT_EQ(submitted, (QList<std::pair<QString, bool>> { { QStringLiteral("Thursday, not Tuesday"), true } }));
    EXPECT_TRUE(sheet.isSent());
    clock.advance(1499ms);
    EXPECT_TRUE(sheet.isShown());
    clock.advance(2ms);
    EXPECT_FALSE(sheet.isShown());
    EXPECT_FALSE(sheet.isSent());

    // Opening again starts empty with the checkbox off.
    sheet.open();
    EXPECT_EQ(sheet.reason(), QString());
    EXPECT_FALSE(sheet.shareTexts());
}

TEST(FeedbackSheet, AStaleCloseNeverShutsTheSheetOpenedAgain)
{
    test::ManualClock clock;
    FeedbackSheetModel sheet(clock, [](const QString &, bool) {});
    sheet.open();
    sheet.setReason(QStringLiteral("wrong word"));
    sheet.send();
    clock.advance(500ms);
    sheet.cancel();
    sheet.open();
    clock.advance(1500ms);
    EXPECT_TRUE(sheet.isShown());
    EXPECT_FALSE(sheet.isSent());
}
