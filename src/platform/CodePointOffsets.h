#pragma once

#include <QString>
#include <QStringView>

namespace lirwen {

// AT-SPI counts text offsets in code points, the rest of the program in UTF-16 code units:
// the one place that converts. Offsets are clamped to [0, the text's end].
class CodePointOffsets {
public:
    CodePointOffsets() = delete;

    static qsizetype utf16FromCodePoints(QStringView text, qsizetype codePoints);
    // An offset between the halves of a surrogate pair counts as before the pair.
    static qsizetype codePointsFromUtf16(QStringView text, qsizetype units);
    // The first at most maxUnits code units, never ending between the halves of a pair.
    static QString cutToUnits(QStringView text, qsizetype maxUnits);
};

} // namespace lirwen
