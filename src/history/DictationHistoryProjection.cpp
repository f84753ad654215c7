#include "history/DictationHistoryProjection.h"

#include "history/DictationFiguresCache.h"
#include "history/DictationStatistics.h"

#include <QDateTime>
#include <algorithm>
#include <iterator>

namespace lirwen {

namespace {

constexpr qsizetype homeListLength = 3;

bool isProcessing(const DictationItem &item)
{
    return item.processingStatus == DictationProcessingStatus::Processing;
}

// Whether `visible` holds the stored entries that are not processing, in order.
bool areVisibleEntries(const QList<DictationItem> &visible, const QList<DictationItem> &storedItems)
{
    qsizetype next = 0;
    for (const DictationItem &item : storedItems) {
        if (isProcessing(item))
            continue;
        if (next == visible.size() || !(visible[next] == item))
            return false;
        ++next;
    }
    return next == visible.size();
}

// The stored entries that are not processing. A list that holds just these already (the stored
// one, or the last one the cache saw: adding a processing entry changes nothing visible) is
// shared, not copied entry by entry.
QList<DictationItem> visibleEntries(const QList<DictationItem> &storedItems, const DictationFiguresCache *cache)
{
    if (std::none_of(storedItems.begin(), storedItems.end(), isProcessing))
        return storedItems;
    if (cache && areVisibleEntries(cache->lastItems(), storedItems))
        return cache->lastItems();
    QList<DictationItem> visible;
    visible.reserve(storedItems.size());
    std::remove_copy_if(storedItems.begin(), storedItems.end(), std::back_inserter(visible), isProcessing);
    return visible;
}

// `cache` may be null: then every figure is worked out afresh.
DictationHistoryProjection projectionOf(const QList<DictationItem> &storedItems, DictationFiguresCache *cache,
    DictationFiguresCache::Change change, const QDateTime &now, const AppDisplayNameProvider *names)
{
    DictationHistoryProjection projection;
    if (cache && change == DictationFiguresCache::Change::None)
        projection.items = cache->lastItems();
    else
        projection.items
            = visibleEntries(storedItems, change == DictationFiguresCache::Change::Unknown ? cache : nullptr);
    const QList<DictationItem> &visible = projection.items;

    DictationStatistics::Summary sums = cache
        ? cache->summarize(visible, change, now, names)
        : DictationStatistics::summarize(visible, DictationStatistics::figuresOf(visible), now, names);
    projection.statsSnapshots = std::move(sums.statsSnapshots);
    const DictationStatsSnapshot &allTime = projection.statsSnapshots[StatsPeriod::AllTime];

    DictationActivityGridMetrics &metrics = projection.currentActivityMetrics;
    metrics.month = now;
    metrics.dayWordCounts = std::move(sums.activityDayWordCounts);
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

} // namespace

const DictationHistoryHomeSummary &DictationHistoryHomeSummary::empty()
{
    static const DictationHistoryHomeSummary summary;
    return summary;
}

DictationHistoryProjection DictationHistoryProjection::make(
    const QList<DictationItem> &storedItems, const QDateTime &now, const AppDisplayNameProvider *names)
{
    return projectionOf(storedItems, nullptr, DictationFiguresCache::Change::Unknown, now, names);
}

DictationHistoryProjection DictationHistoryProjection::make(const QList<DictationItem> &storedItems,
    DictationFiguresCache &figures, const QDateTime &now, const AppDisplayNameProvider *names)
{
    return projectionOf(storedItems, &figures, DictationFiguresCache::Change::Unknown, now, names);
}

DictationHistoryProjection DictationHistoryProjection::make(const QList<DictationItem> &storedItems,
    DictationFiguresCache &figures, VisibleChange change, const QDateTime &now, const AppDisplayNameProvider *names)
{
    return projectionOf(storedItems, &figures, change, now, names);
}

DictationHistoryProjection DictationHistoryProjection::empty(const QDateTime &now)
{
    return make({}, now, nullptr);
}

} // namespace lirwen
