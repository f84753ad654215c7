#pragma once

#include <QString>
#include <QtGlobal>

namespace lirwen {

// 1.5K, 2.0M or the plain number, with "." as the decimal point whatever the locale.
QString compactCountText(qint64 n);
// One decimal, C locale: "12.3".
QString oneDecimalText(double value);

} // namespace lirwen
