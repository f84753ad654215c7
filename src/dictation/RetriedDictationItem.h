#pragma once

#include "dictation/DictationInsertionFormatting.h"
#include "dictation/RecordingSessionResult.h"
#include "history/DictationItem.h"

namespace lirwen {

// Writes the texts the history keeps of a processed dictation into its record.
void applyHistoryRepresentation(
    DictationItem &item, const DictationInsertionFormatting::HistoryRepresentation &representation);

// The completed entry that takes a failed or retried entry's place: its id, time, address and
// duration stay; the texts are the result's as the history keeps them, and the recording is
// kept by its file name alone (the recordings folder is found again when the file is needed).
DictationItem retriedDictationItem(const DictationItem &item, const RecordingSessionResult &result,
    const DictationInsertionFormatting::HistoryRepresentation &representation);

} // namespace lirwen
