#include "history/StatsPeriod.h"

namespace lirwen {

QString rawValue(StatsPeriod period)
{
    switch (period) {
    case StatsPeriod::SevenDays:
        return QStringLiteral("7 days");
    case StatsPeriod::ThirtyDays:
        return QStringLiteral("30 days");
    case StatsPeriod::AllTime:
        return QStringLiteral("All time");
    }
    return {};
}

std::optional<StatsPeriod> statsPeriod(const QString &raw)
{
    for (const StatsPeriod period : allStatsPeriods) {
        if (rawValue(period) == raw)
            return period;
    }
    return std::nullopt;
}

} // namespace lirwen
