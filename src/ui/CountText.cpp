#include "ui/CountText.h"

namespace lirwen {

QString compactCountText(qint64 n)
{
    // QString::number is always the C locale; printf would follow the user's LC_NUMERIC.
    if (n >= 1'000'000)
        return QString::number(double(n) / 1'000'000.0, 'f', 1) + QLatin1Char('M');
    if (n >= 1'000)
        return QString::number(double(n) / 1'000.0, 'f', 1) + QLatin1Char('K');
    return QString::number(n);
}

QString oneDecimalText(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace lirwen
