#pragma once

#include "platform/RawValue.h"

#include <QString>
#include <array>
#include <optional>

namespace lirwen {

// The three periods of the statistics, in this order.
enum class StatsPeriod { SevenDays, ThirtyDays, AllTime };

inline constexpr std::array<StatsPeriod, 3> allStatsPeriods { StatsPeriod::SevenDays, StatsPeriod::ThirtyDays,
    StatsPeriod::AllTime };

template <> struct RawValues<StatsPeriod> {
    static std::span<const RawValueEntry<StatsPeriod>> table();
};

} // namespace lirwen
