#pragma once

#include "history/DictationActivityGridMetrics.h"
#include "history/DictationFiguresCache.h"
#include "history/DictationHistoryHomeSummary.h"
#include "history/DictationItemList.h"
#include "history/DictationStatsSnapshot.h"

#include <QList>

namespace lirwen {

class AppDisplayNameProvider;

// One published state of the history: everything the views show, computed together.
struct DictationHistoryProjection {
    DictationItemList items; // visible entries (never "processing"), in stored order
    DictationHistoryHomeSummary homeSummary;
    DictationStatsSnapshots statsSnapshots; // one per period
    DictationActivityGridMetrics currentActivityMetrics;

    friend bool operator==(const DictationHistoryProjection &, const DictationHistoryProjection &) = default;

    // Of stored entries, newest first; the ones still processing are left out.
    static DictationHistoryProjection make(
        const DictationItemList &storedItems, const QDateTime &now, const AppDisplayNameProvider *names);
    // The same, with each entry's figures taken from the cache where it has them.
    static DictationHistoryProjection make(const DictationItemList &storedItems, DictationFiguresCache &figures,
        const QDateTime &now, const AppDisplayNameProvider *names);
    // The same, where the visible entries are those of the cache's last list changed as
    // `change` says (an entry that became visible at the front, or none).
    using VisibleChange = DictationFiguresCache::Change;
    static DictationHistoryProjection make(const DictationItemList &storedItems, DictationFiguresCache &figures,
        VisibleChange change, const QDateTime &now, const AppDisplayNameProvider *names);
    // Of no entries, as of `now`.
    static DictationHistoryProjection empty(const QDateTime &now);
};

} // namespace lirwen
