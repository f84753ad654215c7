#pragma once

#include "dictation/AppContext.h"
#include "dictation/RecordingSessionResult.h"
#include "insertion/PasteEngine.h"

#include <QCoroTask>
#include <optional>

namespace lirwen {

class AssistantHandoff;
class Clock;
class KeyEventPoster;

// A tool call the assistant answered with: its name and the text of its argument.
struct ToolCall {
    QString name;
    std::optional<QString> argument;

    friend bool operator==(const ToolCall &, const ToolCall &) = default;
};

// What happens with a processed recording at the caret: the planned deletion with Backspace,
// the paste, the repair of a deletion before a failed paste, a retroactive edit, auto-submit;
// in assistant mode a local tool or the conversation panel. No state of its own; GUI thread.
// Its pauses sleep on the clock and ignore cancellation: a run is never cut short halfway.
class RecordingActionHandler {
public:
    static constexpr qsizetype precedingTextLimit = 500000; // characters
    static constexpr std::chrono::milliseconds pauseBeforePaste { 15 };
    static constexpr std::chrono::milliseconds pauseBeforeCaretRestore { 25 };
    static constexpr qsizetype backspaceEditLimit = 24; // characters of target and suffix
    static constexpr qsizetype restoreCheckLength = 80; // characters

    RecordingActionHandler(PasteEngine &engine, KeyEventPoster &poster, Clock &clock, AssistantHandoff &assistant);

    QCoro::Task<PasteOutcome> handleDictation(
        RecordingSessionResult result, AppContext context, bool autoSubmitAfterPaste);
    // No outcome unless a "type" tool pasted.
    QCoro::Task<std::optional<PasteOutcome>> handleAssistantMode(RecordingSessionResult result, AppContext context);

    static bool targetHasSelection(const std::optional<PasteTargetSnapshot> &snapshot);
    static std::optional<QString> extractJSONObjectText(const QString &text);
    static std::optional<ToolCall> parseToolCall(const QString &text);

private:
    QCoro::Task<PasteOutcome> handleRetroactiveEdit(
        RetroactiveEditPayload edit, std::optional<PasteTargetSnapshot> snapshot, bool autoSubmitAfterPaste);
    void restoreDeletedText(const QString &deleted, const QString &contextBeforeDeletion,
        const std::optional<PasteTargetSnapshot> &snapshot);
    void pressBackspace(qsizetype times);
    QCoro::Task<void> pause(std::chrono::milliseconds duration);

    PasteEngine &m_engine;
    KeyEventPoster &m_poster;
    Clock &m_clock;
    AssistantHandoff &m_assistant;
};

} // namespace lirwen
