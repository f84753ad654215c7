#pragma once

#include "history/DictationItemList.h"
#include "history/StatsPeriod.h"
#include "history/TopSourceRow.h"

#include <QList>
#include <QMap>
#include <QMetaType>

namespace lirwen {

// The figures of one period.
struct DictationStatsSnapshot {
    DictationItemList filteredItems;
    qint64 totalWords = 0;
    double averageWPM = 0; // 0 when no entry qualifies for the speed
    QList<TopSourceRow> topSources; // most words first

    friend bool operator==(const DictationStatsSnapshot &, const DictationStatsSnapshot &) = default;
};

using DictationStatsSnapshots = QMap<StatsPeriod, DictationStatsSnapshot>;

} // namespace lirwen

Q_DECLARE_METATYPE(lirwen::DictationStatsSnapshot)
