#include "history/DictationHistoryProjection.h"

#include "history/DictationStatistics.h"

#include <QDateTime>

namespace lirwen {

namespace {

constexpr qsizetype homeListLength = 3;

} // namespace

const DictationHistoryHomeSummary &DictationHistoryHomeSummary::empty()
{
    static const DictationHistoryHomeSummary summary;
    return summary;
}

DictationHistoryProjection DictationHistoryProjection::make(
    const QList<DictationItem> &storedItems, const QDateTime &now, const AppDisplayNameProvider *names)
{
    DictationHistoryProjection projection;
    projection.items.reserve(storedItems.size());
    for (const DictationItem &item : storedItems) {
        if (item.processingStatus != DictationProcessingStatus::Processing)
            projection.items.append(item);
    }
    const QList<DictationItem> &visible = projection.items;
    // Counted once here rather than in each of the four passes below.
    const QList<qint64> words = DictationStatistics::wordCounts(visible);

    for (const StatsPeriod period : allStatsPeriods)
        projection.statsSnapshots.insert(
            period, DictationStatistics::makeStatsSnapshot(visible, words, period, now, names));
    const DictationStatsSnapshot &allTime = projection.statsSnapshots[StatsPeriod::AllTime];

    DictationActivityGridMetrics &metrics = projection.currentActivityMetrics;
    metrics.month = now;
    metrics.dayWordCounts = DictationStatistics::activityDayWordCounts(visible, words, now);
    for (const qint64 count : std::as_const(metrics.dayWordCounts))
        metrics.maxWordCount = std::max(metrics.maxWordCount, count);
    metrics.currentStreak = DictationStatistics::activityStreak(metrics.dayWordCounts, now);

    DictationHistoryHomeSummary &summary = projection.homeSummary;
    summary.recentItems = visible.first(std::min(homeListLength, visible.size()));
    summary.totalDictations = visible.size();
    summary.totalWords = allTime.totalWords;
    summary.averageWPM = allTime.averageWPM;
    summary.currentStreak = metrics.currentStreak;
    summary.topApps = allTime.topSources.first(std::min(homeListLength, allTime.topSources.size()));
    return projection;
}

DictationHistoryProjection DictationHistoryProjection::empty(const QDateTime &now)
{
    return make({}, now, nullptr);
}

} // namespace lirwen
