#pragma once

#include "history/DictationItem.h"

#include <QByteArrayView>
#include <QDateTime>
#include <optional>

namespace lirwen {

// Reads one stored dictation record straight from its bytes, in one pass and without a JSON
// document: a history's load spent most of its time building and reading those. What it gives
// is what the full reader (QJsonDocument, then DictationItem::fromJson) gives for the same
// bytes. It gives nothing for a record it cannot vouch for: one that is not well-formed, has a
// value of the wrong type or out of range, repeats a key, or holds a nested value or an escape
// or number form the program never writes. The full reader then reads that record, or names
// its fault, as it always did.
class StoredDictationDecoder {
public:
    StoredDictationDecoder() = delete;

    // `now` stands in for a missing timestamp, as in DictationItem::fromJson.
    static std::optional<DictationItem> decode(QByteArrayView json, const QDateTime &now);
};

} // namespace lirwen
