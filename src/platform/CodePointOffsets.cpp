#include "platform/CodePointOffsets.h"

namespace lirwen {

qsizetype CodePointOffsets::utf16FromCodePoints(QStringView text, qsizetype codePoints)
{
    qsizetype units = 0;
    for (qsizetype seen = 0; seen < codePoints && units < text.size(); ++seen) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return units;
}

qsizetype CodePointOffsets::codePointsFromUtf16(QStringView text, qsizetype units)
{
    units = std::clamp<qsizetype>(units, 0, text.size());
    qsizetype codePoints = 0;
    qsizetype i = 0;
    while (i < units) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair && i + 1 >= units)
            break;
        i += pair ? 2 : 1;
        ++codePoints;
    }
    return codePoints;
}

QString CodePointOffsets::cutToUnits(QStringView text, qsizetype maxUnits)
{
    if (maxUnits <= 0)
        return {};
    if (text.size() <= maxUnits)
        return text.toString();
    qsizetype end = maxUnits;
    if (text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
        --end;
    return text.first(end).toString();
}

} // namespace lirwen
