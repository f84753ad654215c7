#pragma once

#include <QColor>
#include <QStringView>
#include <optional>

namespace lirwen {

// "#RRGGBB" or "#RGB" (the hash optional, surrounding whitespace ignored) as 0xRRGGBB;
// anything else, including non-ASCII digits and alpha forms, gives none.
std::optional<quint32> rgbValueFromHex(QStringView text);

// A colour from a literal the parser accepts, in sRGB. A bad literal is a programming error:
// it asserts in debug builds and gives transparent black otherwise.
QColor colorFromHex(QStringView hex, double opacity = 1.0);

} // namespace lirwen
