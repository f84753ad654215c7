#pragma once

#include "history/DictationItem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace lirwen {

// One dictation as the history database keeps it: its fields in binary, in a fixed order,
// each text with its length in front, so that a load reads them without parsing (the JSON
// object of earlier versions cost most of a long history's load). It holds what the JSON
// object holds, and reads back as the JSON object would (the same timestamp, the same form
// of the recording's URL); its texts are kept exactly.
//
// The first byte tells the form: a JSON object never starts with it.
class CompactDictationRecord {
public:
    CompactDictationRecord() = delete;

    static bool isCompact(QByteArrayView record);
    // Throws DictationItemCodingError for a number that is not finite, as toJson() does.
    static QByteArray encode(const DictationItem &item);
    // None for bytes that are not such a record: cut short, with a value out of range, or
    // with anything after its last field.
    static std::optional<DictationItem> decode(QByteArrayView record);

    // A stored record in either form: this one, or the JSON object an earlier version wrote
    // (read by the quick reader, else in full, which names its fault in `error`). `now`
    // stands in for a JSON object's missing timestamp.
    static std::optional<DictationItem> readStored(QByteArrayView record, const QDateTime &now, QString *error);
    // The record in this form; none when it cannot be read.
    static std::optional<QByteArray> compactOf(QByteArrayView record, const QDateTime &now);
};

} // namespace lirwen
