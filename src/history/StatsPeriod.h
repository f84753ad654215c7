#pragma once

#include <QString>
#include <array>
#include <optional>

namespace lirwen {

// The three periods of the statistics, in this order.
enum class StatsPeriod { SevenDays, ThirtyDays, AllTime };

inline constexpr std::array<StatsPeriod, 3> allStatsPeriods { StatsPeriod::SevenDays, StatsPeriod::ThirtyDays,
    StatsPeriod::AllTime };

QString rawValue(StatsPeriod period);
std::optional<StatsPeriod> statsPeriod(const QString &rawValue);

} // namespace lirwen
