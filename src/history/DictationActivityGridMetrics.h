#pragma once

#include <QDateTime>
#include <QMap>
#include <QMetaType>

namespace lirwen {

// The five-week activity window as of `month`, the moment it was computed.
struct DictationActivityGridMetrics {
    QDateTime month;
    QMap<int, qint64> dayWordCounts; // day 1..35 of the window -> words; days without entries absent
    qint64 maxWordCount = 0;
    qint64 currentStreak = 0;

    friend bool operator==(const DictationActivityGridMetrics &, const DictationActivityGridMetrics &) = default;
};

} // namespace lirwen

Q_DECLARE_METATYPE(lirwen::DictationActivityGridMetrics)
