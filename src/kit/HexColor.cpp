#include "kit/HexColor.h"

namespace lirwen {

namespace {

int asciiHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<quint32> rgbValueFromHex(QStringView text)
{
    QStringView digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits = digits.mid(1);
    // Checked before the digits, so a huge input costs nothing.
    if (digits.size() != 6 && digits.size() != 3)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : digits) {
        const int digit = asciiHexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value << (digits.size() == 3 ? 8 : 4) | quint32(digit) * (digits.size() == 3 ? 0x11 : 1);
    }
    return value;
}

QColor colorFromHex(QStringView hex, double opacity)
{
    const std::optional<quint32> value = rgbValueFromHex(hex);
    Q_ASSERT_X(value, "colorFromHex", "not a hex colour literal");
    if (!value)
        return QColor(0, 0, 0, 0);
    QColor color = QColor::fromRgb((*value >> 16) & 0xFF, (*value >> 8) & 0xFF, *value & 0xFF);
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace lirwen
