#pragma once

#include <QString>

namespace lirwen {

// What the statistics read of one dictation, worked out once for it.
struct DictationFigures {
    qint64 words = 0; // of the formatted text
    QString sourceKey; // the row the words count for (DictationStatistics::sourceKey)

    friend bool operator==(const DictationFigures &, const DictationFigures &) = default;
};

} // namespace lirwen

Q_DECLARE_TYPEINFO(lirwen::DictationFigures, Q_RELOCATABLE_TYPE);
