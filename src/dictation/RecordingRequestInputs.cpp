#include "dictation/RecordingRequestInputs.h"

namespace lirwen {

ProcessRealtimeFinishRequest RecordingRequestInputs::finishRequest() const
{
    ProcessRealtimeFinishRequest request;
    request.mode = mode;
    request.contextText = contextText;
    request.precedingText = precedingText;
    request.knowledge = knowledge;
    request.isEmailApp = isEmailApp;
    request.conversationPanelOpen = conversationPanelOpen;
    request.formatLists = formatLists;
    request.formatParagraphs = formatParagraphs;
    return request;
}

ProcessRecordingRequest RecordingRequestInputs::uploadRequest(const QString &audioFilePath) const
{
    ProcessRecordingRequest request;
    request.audioFilePath = audioFilePath;
    request.mode = mode;
    request.contextText = contextText;
    request.precedingText = precedingText;
    request.knowledge = knowledge;
    request.vocabulary = vocabulary;
    request.replacements = replacements;
    request.language = language;
    request.languages = languages;
    request.isEmailApp = isEmailApp;
    request.conversationPanelOpen = conversationPanelOpen;
    request.formatLists = formatLists;
    request.formatParagraphs = formatParagraphs;
    request.formatted = true;
    return request;
}

} // namespace lirwen
