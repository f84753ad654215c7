#pragma once

#include "history/DictationItemList.h"
#include "history/TopSourceRow.h"

#include <QList>
#include <QMetaType>

namespace lirwen {

// The figures and short lists of the home page.
struct DictationHistoryHomeSummary {
    DictationItemList recentItems; // the first 3 visible entries
    qint64 totalDictations = 0;
    qint64 totalWords = 0;
    double averageWPM = 0;
    qint64 currentStreak = 0;
    QList<TopSourceRow> topApps; // the first 3 all-time sources

    friend bool operator==(const DictationHistoryHomeSummary &, const DictationHistoryHomeSummary &) = default;

    static const DictationHistoryHomeSummary &empty();
};

} // namespace lirwen

Q_DECLARE_METATYPE(lirwen::DictationHistoryHomeSummary)
