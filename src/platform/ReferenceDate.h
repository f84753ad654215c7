#pragma once

#include <QDateTime>

namespace lirwen {

// Stored dates as numbers: seconds, with a fraction, since 2001-01-01 00:00:00 UTC (the
// reference date of the records' format, not the Unix epoch).
class ReferenceDate {
public:
    ReferenceDate() = delete;

    static QDateTime value();
    // May be negative; not finite for an invalid date.
    static double secondsSince(const QDateTime &moment);
    // Rounded to the millisecond. The caller keeps `seconds` within what QDateTime holds.
    static QDateTime fromSeconds(double seconds);
};

} // namespace lirwen
