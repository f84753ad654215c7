#pragma once

#include "backend/RealtimeProtocol.h"
#include "backend/RecordingAPIClient.h"

#include <QStringList>
#include <optional>

namespace lirwen {

// What one processing request tells the backend besides the audio, gathered once per stop or
// retry and sent as the live session's finish frame or with the batch upload.
struct RecordingRequestInputs {
    RecordingMode mode = RecordingMode::Dictation;
    std::optional<QString> contextText;
    std::optional<QString> precedingText;
    std::optional<QList<KnowledgePayload>> knowledge;
    bool isEmailApp = false;
    bool conversationPanelOpen = false;
    bool formatLists = true;
    bool formatParagraphs = true;
    // Only the upload sends these: the live session got them with its start frame.
    std::optional<QStringList> vocabulary;
    std::optional<QList<DictionaryReplacementPayload>> replacements;
    std::optional<QString> language;
    std::optional<QStringList> languages;

    ProcessRealtimeFinishRequest finishRequest() const;
    // A formatted transcription, without a vocabulary library.
    ProcessRecordingRequest uploadRequest(const QString &audioFilePath) const;
};

} // namespace lirwen
