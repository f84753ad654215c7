#include "history/StatsPeriod.h"

namespace lirwen {

std::span<const RawValueEntry<StatsPeriod>> RawValues<StatsPeriod>::table()
{
    static constexpr RawValueEntry<StatsPeriod> entries[] = {
        { StatsPeriod::SevenDays, "7 days" },
        { StatsPeriod::ThirtyDays, "30 days" },
        { StatsPeriod::AllTime, "All time" },
    };
    return entries;
}

} // namespace lirwen
