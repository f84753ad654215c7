#include "history/DictationHistoryProjection.h"

#include "history/DictationFiguresCache.h"
#include "history/DictationStatistics.h"

#include <QDateTime>
#include <algorithm>

namespace lirwen {

namespace {

constexpr qsizetype homeListLength = 3;

bool isProcessing(const DictationItem &item)
{
    return item.processingStatus == DictationProcessingStatus::Processing;
}

// Whether `visible` holds the stored entries that are not processing, in order.
bool areVisibleEntries(const DictationItemList &visible, const DictationItemList &storedItems)
{
    qsizetype next = 0;
    for (qsizetype i = 0; i < storedItems.size(); ++i) {
        if (isProcessing(storedItems[i]))
            continue;
        if (next == visible.size() || !visible.entryEquals(next, storedItems, i))
            return false;
        ++next;
    }
    return next == visible.size();
}

// Whether no stored entry is processing. The entries of `lastVisible` are known not to be (an
// entry another list shares never changes), so a walk beside that list reads only the others:
// a change adds, replaces or removes a few.
bool noneProcessing(const DictationItemList &storedItems, const DictationItemList *lastVisible)
{
    qsizetype next = 0;
    for (qsizetype i = 0; i < storedItems.size(); ++i) {
        if (lastVisible) {
            if (next < lastVisible->size() && storedItems.sharesEntry(i, *lastVisible, next)) {
                ++next;
                continue;
            }
            if (next + 1 < lastVisible->size() && storedItems.sharesEntry(i, *lastVisible, next + 1)) {
                next += 2; // one removed
                continue;
            }
        }
        if (isProcessing(storedItems[i]))
            return false;
    }
    return true;
}

// The stored entries that are not processing. A list that holds just these already (the stored
// one, or the last one the cache saw when `lastMayBeThem`: adding a processing entry changes
// nothing visible) is handed out whole.
DictationItemList visibleEntries(
    const DictationItemList &storedItems, const DictationFiguresCache *cache, bool lastMayBeThem)
{
    const DictationItemList *last = cache && !cache->lastHoldsProcessing() ? &cache->lastItems() : nullptr;
    if (noneProcessing(storedItems, last))
        return storedItems;
    if (cache && lastMayBeThem && areVisibleEntries(cache->lastItems(), storedItems))
        return cache->lastItems();
    return storedItems.filtered([](const DictationItem &item) { return !isProcessing(item); });
}

// `cache` may be null: then every figure is worked out afresh.
DictationHistoryProjection projectionOf(const DictationItemList &storedItems, DictationFiguresCache *cache,
    DictationFiguresCache::Change change, const QDateTime &now, const AppDisplayNameProvider *names)
{
    DictationHistoryProjection projection;
    if (cache && change == DictationFiguresCache::Change::None)
        projection.items = cache->lastItems();
    else
        projection.items = visibleEntries(storedItems, cache, change == DictationFiguresCache::Change::Unknown);
    const DictationItemList &visible = projection.items;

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
    const DictationItemList &storedItems, const QDateTime &now, const AppDisplayNameProvider *names)
{
    return projectionOf(storedItems, nullptr, DictationFiguresCache::Change::Unknown, now, names);
}

DictationHistoryProjection DictationHistoryProjection::make(const DictationItemList &storedItems,
    DictationFiguresCache &figures, const QDateTime &now, const AppDisplayNameProvider *names)
{
    return projectionOf(storedItems, &figures, DictationFiguresCache::Change::Unknown, now, names);
}

DictationHistoryProjection DictationHistoryProjection::make(const DictationItemList &storedItems,
    DictationFiguresCache &figures, VisibleChange change, const QDateTime &now, const AppDisplayNameProvider *names)
{
    return projectionOf(storedItems, &figures, change, now, names);
}

DictationHistoryProjection DictationHistoryProjection::empty(const QDateTime &now)
{
    return make({}, now, nullptr);
}

} // namespace lirwen
