#include "platform/ReferenceDate.h"

#include <cmath>
#include <limits>

namespace lirwen {

QDateTime ReferenceDate::value()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

double ReferenceDate::secondsSince(const QDateTime &moment)
{
    if (!moment.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    return double(value().msecsTo(moment)) / 1000.0;
}

QDateTime ReferenceDate::fromSeconds(double seconds)
{
    return value().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

} // namespace lirwen
