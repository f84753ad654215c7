#pragma once

#include "history/DictationActivityGridMetrics.h"
#include "history/DictationHistoryHomeSummary.h"
#include "history/DictationItem.h"
#include "history/DictationStatsSnapshot.h"

#include <QList>

namespace lirwen {

class AppDisplayNameProvider;
class DictationFiguresCache;

// One published state of the history: everything the views show, computed together.
struct DictationHistoryProjection {
    QList<DictationItem> items; // visible entries (never "processing"), in stored order
    DictationHistoryHomeSummary homeSummary;
    DictationStatsSnapshots statsSnapshots; // one per period
    DictationActivityGridMetrics currentActivityMetrics;

    friend bool operator==(const DictationHistoryProjection &, const DictationHistoryProjection &) = default;

    // Of stored entries, newest first; the ones still processing are left out.
    static DictationHistoryProjection make(
        const QList<DictationItem> &storedItems, const QDateTime &now, const AppDisplayNameProvider *names);
    // The same, with each entry's figures taken from the cache where it has them.
    static DictationHistoryProjection make(const QList<DictationItem> &storedItems, DictationFiguresCache &figures,
        const QDateTime &now, const AppDisplayNameProvider *names);
    // Of no entries, as of `now`.
    static DictationHistoryProjection empty(const QDateTime &now);
};

} // namespace lirwen
