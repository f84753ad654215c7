#pragma once

#include "dictation/RecordingSessionResult.h"
#include "history/DictationItem.h"

#include <QString>
#include <functional>
#include <optional>

namespace lirwen {

// How a processed result is kept in the history: the inserted text and the field text around
// it. The session controller will supply the real one; without it the text is kept alone.
struct HistoryRepresentation {
    std::optional<QString> connectedPrecedingText;
    std::optional<QString> connectedDeletedText;
    std::optional<QString> connectedSeamText;
    std::optional<QString> connectedFollowingText;
    QString text;

    // The processed text alone.
    static HistoryRepresentation plain(const RecordingSessionResult &result);
    // The completed entry that takes a failed or retried entry's place: its id, time, address
    // and duration stay; the recording is kept by its file name alone.
    static DictationItem retriedItem(
        const DictationItem &item, const RecordingSessionResult &result, const HistoryRepresentation &representation);
};
using HistoryRepresentationBuilder = std::function<HistoryRepresentation(const RecordingSessionResult &)>;

} // namespace lirwen
