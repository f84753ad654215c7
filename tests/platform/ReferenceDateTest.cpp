#include "platform/ReferenceDate.h"

#include <cmath>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

// Seconds since 2001, never since 1970: the records of other programs were written that way.
TEST(ReferenceDate, CountsSecondsFrom2001)
{
    EXPECT_EQ(ReferenceDate::value(), utc("2001-01-01T00:00:00Z"));
    EXPECT_EQ(ReferenceDate::fromSeconds(1'000'000'000), utc("2032-09-09T01:46:40Z"));
    EXPECT_EQ(ReferenceDate::fromSeconds(-1.5), utc("2000-12-31T23:59:58.500Z"));
    EXPECT_EQ(ReferenceDate::fromSeconds(0.0004), ReferenceDate::value()) << "rounded to the millisecond";
    EXPECT_DOUBLE_EQ(ReferenceDate::secondsSince(utc("2026-01-01T12:00:00.250+02:00")), 788'954'400.25);
    EXPECT_TRUE(std::isnan(ReferenceDate::secondsSince(QDateTime())));
}

} // namespace
} // namespace lirwen
