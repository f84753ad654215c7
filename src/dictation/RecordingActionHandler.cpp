#include "dictation/RecordingActionHandler.h"

#include "dictation/AssistantHandoff.h"
#include "dictation/DictationInsertionFormatting.h"
#include "insertion/RetroactiveEditSelection.h"
#include "platform/Clock.h"
#include "platform/KeyEventPoster.h"
#include "platform/Log.h"
#include "platform/UnicodeText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace lirwen {

namespace {

const QString &recordingCategory = LogCategory::recording;

QString count(QStringView text)
{
    return QString::number(UnicodeText::graphemeCount(text));
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

RecordingActionHandler::RecordingActionHandler(
    PasteEngine &engine, KeyEventPoster &poster, Clock &clock, AssistantHandoff &assistant)
    : m_engine(engine)
    , m_poster(poster)
    , m_clock(clock)
    , m_assistant(assistant)
{
}

QCoro::Task<void> RecordingActionHandler::pause(std::chrono::milliseconds duration)
{
    // No token: a cancelled task still waits out the pause and goes on.
    co_await m_clock.sleep(duration);
}

void RecordingActionHandler::pressBackspace(qsizetype times)
{
    for (qsizetype i = 0; i < times; ++i)
        m_poster.postKey(KeyEventPoster::Key::BackSpace);
}

QCoro::Task<PasteOutcome> RecordingActionHandler::handleDictation(
    RecordingSessionResult result, AppContext context, bool autoSubmitAfterPaste)
{
    const std::optional<PasteTargetSnapshot> snapshot = context.pasteTargetSnapshot;
    std::optional<QString> before;
    bool hasSelection = false;
    if (snapshot) {
        // One batch the client may run off this thread: a slow application then holds up
        // neither the window nor the paste's other work.
        auto read = [&before, &hasSelection](const PasteTargetSnapshot &target) {
            before = target.precedingText(precedingTextLimit);
            hasSelection = targetHasSelection(target);
        };
        co_await snapshot->readOffThread(std::move(read));
    }
    const auto plan = DictationInsertionFormatting::insertionPlan(result.processedTranscript,
        result.deleteBefore ? std::optional<qint64>(*result.deleteBefore) : std::nullopt, result.retroactiveEdit,
        result.sentPrecedingContext, before, hasSelection);

    Log::debug("handleDictation(_:context:autoSubmitAfterPaste:)", QStringLiteral("Handling regular dictation"),
        recordingCategory,
        { { QStringLiteral("sent_preceding_length"),
              result.sentPrecedingContext ? count(*result.sentPrecedingContext) : QStringLiteral("0") },
            { QStringLiteral("current_preceding_length"), before ? count(*before) : QStringLiteral("0") },
            { QStringLiteral("server_delete_before"),
                result.deleteBefore ? QString::number(*result.deleteBefore) : QStringLiteral("none") },
            { QStringLiteral("applied_delete_before"), QString::number(plan.deleteBefore) },
            { QStringLiteral("retroactive_edit"),
                plan.retroactiveEdit ? QStringLiteral("true") : QStringLiteral("false") } });

    if (snapshot && snapshot->focusIsPassword) {
        // Never typed into a password field: the text goes to the fallback card instead.
        Log::info("handleDictation(_:context:autoSubmitAfterPaste:)",
            QStringLiteral("Paste target is a password field; not pasting"), recordingCategory);
        co_return PasteOutcome { false, snapshot, plan.text, false };
    }
    if (plan.retroactiveEdit) {
        PasteOutcome outcome = co_await handleRetroactiveEdit(*plan.retroactiveEdit, snapshot, autoSubmitAfterPaste);
        co_return outcome;
    }

    const qsizetype deletions = plan.deleteBefore;
    const QString deleted = UnicodeText::graphemeSuffix(before.value_or(QString()), deletions);
    if (deletions > 0) {
        pressBackspace(deletions);
        co_await pause(pauseBeforePaste);
    }
    PasteOutcome outcome = co_await m_engine.pasteText(plan.text, snapshot);
    if (!outcome.success && before && !deleted.isEmpty())
        restoreDeletedText(deleted, *before, snapshot);
    outcome.serverDeletionRejected = result.deleteBefore && *result.deleteBefore > 0 && deletions == 0;
    if (outcome.success && autoSubmitAfterPaste)
        m_engine.scheduleReturnKeyPress();
    co_return outcome;
}

void RecordingActionHandler::restoreDeletedText(
    const QString &deleted, const QString &contextBeforeDeletion, const std::optional<PasteTargetSnapshot> &snapshot)
{
    const qsizetype deletedCount = UnicodeText::graphemeCount(deleted);
    const qsizetype beforeCount = UnicodeText::graphemeCount(contextBeforeDeletion);
    const QString kept = beforeCount > deletedCount
        ? UnicodeText::graphemePrefix(contextBeforeDeletion, beforeCount - deletedCount)
        : QString();
    if (kept.isEmpty() || !snapshot)
        return;
    const std::optional<QString> now = snapshot->precedingText(precedingTextLimit);
    if (!now)
        return;
    if (!now->endsWith(UnicodeText::graphemeSuffix(kept, restoreCheckLength)))
        return;
    Log::debug("restoreDeletedText(_:contextBeforeDeletion:targetSnapshot:)",
        QStringLiteral("Restoring text deleted before a failed paste"), recordingCategory,
        { { QStringLiteral("deleted_length"), QString::number(deletedCount) } });
    m_engine.typeTextWithUnicodeEvents(deleted);
}

QCoro::Task<PasteOutcome> RecordingActionHandler::handleRetroactiveEdit(
    RetroactiveEditPayload edit, std::optional<PasteTargetSnapshot> snapshot, bool autoSubmitAfterPaste)
{
    if (snapshot && snapshot->client) {
        RetroactiveEditSelection selection(*snapshot->client);
        const std::optional<RetroactiveEditRange> range = selection.retroactiveEditRange(edit, *snapshot);
        if (range) {
            co_await pause(pauseBeforePaste);
            PasteOutcome outcome = co_await m_engine.pasteText(edit.replacement, snapshot);
            if (!outcome.success)
                co_return outcome;
            co_await pause(pauseBeforeCaretRestore);
            selection.setInsertionSelection(*range, edit.replacement.size());
            if (autoSubmitAfterPaste)
                m_engine.scheduleReturnKeyPress();
            co_return outcome;
        }
    }

    const QString both = edit.target + edit.suffixAfter;
    const qsizetype bothCount = UnicodeText::graphemeCount(both);
    if (!hasLineBreak(edit.suffixAfter) && bothCount <= backspaceEditLimit) {
        pressBackspace(bothCount);
        co_await pause(pauseBeforePaste);
        PasteOutcome outcome = co_await m_engine.pasteText(edit.replacement + edit.suffixAfter, snapshot);
        if (outcome.success && autoSubmitAfterPaste)
            m_engine.scheduleReturnKeyPress();
        outcome.serverDeletionRejected = false;
        co_return outcome;
    }

    Log::debug("handleRetroactiveEdit(_:snapshot:autoSubmitAfterPaste:)",
        QStringLiteral("Retroactive edit AX selection unavailable; surfacing fallback pill"), recordingCategory,
        { { QStringLiteral("target_length"), count(edit.target) },
            { QStringLiteral("suffix_length"), count(edit.suffixAfter) } });
    co_return PasteOutcome { false, snapshot, edit.replacement, false };
}

bool RecordingActionHandler::targetHasSelection(const std::optional<PasteTargetSnapshot> &snapshot)
{
    if (!snapshot || !snapshot->client)
        return false;
    AccessibilityClient::Operation operation(*snapshot->client);
    const auto element = snapshot->targetTextElement();
    if (!element)
        return false;
    const auto range = AccessibilityText(*snapshot->client).selectedTextRange(element->element);
    return range && range->length > 0;
}

QCoro::Task<std::optional<PasteOutcome>> RecordingActionHandler::handleAssistantMode(
    RecordingSessionResult result, AppContext context)
{
    if (m_assistant.isConversationPanelVisible()) {
        m_assistant.sendAssistantRequest(result.processedTranscript, context.trimmedSelectedText(), true);
        co_return std::nullopt;
    }
    const std::optional<ToolCall> call = parseToolCall(result.processedTranscript);
    if (call && (call->name == u"create_todo" || call->name == u"type")) {
        Log::debug("handleAssistantMode(_:context:)", QStringLiteral("Executing tool"), recordingCategory,
            { { QStringLiteral("tool_name"), call->name } });
        std::optional<PasteOutcome> outcome
            = co_await m_assistant.executeTool(call->name, call->argument, context.pasteTargetSnapshot);
        co_return outcome;
    }
    Log::debug("handleAssistantMode(_:context:)", QStringLiteral("Opening conversation panel for assistant response"),
        recordingCategory);
    m_assistant.sendAssistantRequest(result.transcript.isEmpty() ? result.processedTranscript : result.transcript,
        context.trimmedSelectedText(), false);
    co_return std::nullopt;
}

std::optional<QString> RecordingActionHandler::extractJSONObjectText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('{')) && trimmed.endsWith(QLatin1Char('}')))
        return trimmed;
    const qsizetype first = text.indexOf(QLatin1Char('{'));
    const qsizetype last = text.lastIndexOf(QLatin1Char('}'));
    if (first < 0 || last < 0 || last < first)
        return std::nullopt;
    const QString inner = text.mid(first, last - first + 1).trimmed();
    if (inner.startsWith(QLatin1Char('{')) && inner.endsWith(QLatin1Char('}')))
        return inner;
    return std::nullopt;
}

std::optional<ToolCall> RecordingActionHandler::parseToolCall(const QString &text)
{
    const std::optional<QString> json = extractJSONObjectText(text);
    if (!json)
        return std::nullopt;
    // Qt's reader refuses nesting deeper than its limit with an error, never a crash.
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue name = object.value(QStringLiteral("tool_name"));
    if (!name.isString())
        return std::nullopt;
    ToolCall call { name.toString(), std::nullopt };
    const QJsonValue arguments = object.value(QStringLiteral("tool_arguments"));
    if (arguments.isString()) {
        call.argument = arguments.toString();
    } else if (arguments.isObject()) {
        const QJsonObject fields = arguments.toObject();
        for (const char *key : { "text", "content", "message" }) {
            const QJsonValue value = fields.value(QLatin1String(key));
            if (value.isString()) {
                call.argument = value.toString();
                break;
            }
        }
    }
    return call;
}

} // namespace lirwen
