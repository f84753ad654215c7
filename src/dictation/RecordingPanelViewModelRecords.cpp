// The history records of a RecordingPanelViewModel session (the pending one and the failed
// ones), the analytics of a completed dictation, and the cards that follow it.
#include "app/ProductAnalytics.h"
#include "audio/AudioRecording.h"
#include "audio/AudioService.h"
#include "dictation/PrecedingTextReader.h"
#include "dictation/RecordingPanelViewModel.h"
#include "dictionary/DictionaryStore.h"
#include "history/AppDisplayNameProvider.h"
#include "history/DictationHistory.h"
#include "platform/Log.h"
#include "platform/UnicodeText.h"
#include "platform/UuidText.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <cmath>

namespace lirwen {

namespace {

const QString &category = LogCategory::recording;

} // namespace

// --- the pending record

QUrl RecordingPanelViewModel::audioFileURLOf(const QString &path)
{
    return QUrl::fromLocalFile(QLatin1Char('/') + QFileInfo(path).fileName());
}

RecordingService::AudioReadyCallback RecordingPanelViewModel::audioReadyCallback(
    quint64 generation, CancellationToken token)
{
    QPointer<RecordingPanelViewModel> self(this);
    return [self, generation, token](const QString &audioFilePath, double seconds) -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->recordPendingDictationItem(audioFilePath, seconds, generation, token);
    };
}

std::optional<QString> RecordingPanelViewModel::pendingPrecedingContext(const std::optional<AppContext> &context) const
{
    if (!context || m_isAssistantModeActive || context->trimmedSelectedText() || !context->pasteTargetSnapshot)
        return std::nullopt;
    const std::optional<QString> text
        = m_precedingText.precedingText(*context, RecordingService::precedingTextReadLimit);
    if (!text || UnicodeText::trimmed(*text).isEmpty())
        return std::nullopt;
    if (UnicodeText::graphemeCount(*text) > precedingContextLimit)
        return UnicodeText::graphemeSuffix(*text, precedingContextLimit);
    return text;
}

DictationItem RecordingPanelViewModel::makeRecord(
    const QString &audioFilePath, double duration, DictationProcessingStatus status) const
{
    DictationItem item;
    item.id = QUuid::createUuid();
    item.precedingContext = pendingPrecedingContext(m_context);
    item.timestamp = m_clock.now();
    if (m_context) {
        item.sourceAppBundleId = m_context->appBundleId;
        item.sourceURL = m_context->browserURL;
    }
    item.audioFileURL = audioFileURLOf(audioFilePath);
    item.duration = duration;
    item.processingStatus = status;
    return item;
}

QCoro::Task<void> RecordingPanelViewModel::recordPendingDictationItem(
    QString audioFilePath, double duration, quint64 generation, CancellationToken token)
{
    if (token.isCancelled() || m_recordingSessionGeneration != generation)
        co_return;
    const DictationItem item = makeRecord(audioFilePath, duration, DictationProcessingStatus::Processing);
    m_pendingDictationItem = item;
    // The history's own task holds what it needs; this frame may outlive the controller.
    co_await m_dictationHistory.addItem(item);
}

// --- failed records, analytics, cards

void RecordingPanelViewModel::detach(QCoro::Task<void> change, const char *operation)
{
    [](QCoro::Task<void> running, const char *label) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (const std::exception &error) {
            Log::error(label, QStringLiteral("History change failed"), category,
                { { QStringLiteral("error"), LogValue(QString::fromUtf8(error.what())) } });
        }
    }(std::move(change), operation);
}

std::optional<DictationItem> RecordingPanelViewModel::takePendingDictationItem()
{
    return std::exchange(m_pendingDictationItem, std::nullopt);
}

std::optional<DictationItem> RecordingPanelViewModel::failPendingDictationItem()
{
    const std::optional<DictationItem> pending = takePendingDictationItem();
    if (!pending)
        return std::nullopt;
    const DictationItem failed = pending->withStatus(DictationProcessingStatus::Failed);
    // Handed over now: the store's queue runs changes in call order, so this replacement
    // cannot overtake the pending record's addition.
    detach(m_dictationHistory.replaceItem(pending->id, failed), "failPendingDictationItem()");
    return failed;
}

void RecordingPanelViewModel::discardPendingDictationItem()
{
    if (const std::optional<DictationItem> pending = takePendingDictationItem())
        detach(m_dictationHistory.removeItem(pending->id), "discardPendingDictationItem()");
}

std::optional<DictationItem> RecordingPanelViewModel::makeFailedDictationItem()
{
    const AudioRecording &recorder = m_recordingService.audioService().audioRecorder();
    const std::optional<QString> file = recorder.recordingFileURL();
    if (!file)
        return std::nullopt;
    const DictationItem item = makeRecord(*file, recorder.lastRecordingDuration(), DictationProcessingStatus::Failed);
    detach(m_dictationHistory.addItem(item), "makeFailedDictationItem()");
    return item;
}

std::optional<qint64> RecordingPanelViewModel::milliseconds(double seconds)
{
    const double product = std::trunc(seconds * 1000.0);
    // 2^63 is exact as a double; every double below it fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(product) || product >= limit || product < -limit)
        return std::nullopt;
    return qint64(product);
}

QVariantMap RecordingPanelViewModel::transcriptionCompletedProperties(
    const RecordingSessionResult &r, const DictationItem &item, const AppDisplayNameProvider *appDisplayNames)
{
    const QString unknown = QStringLiteral("unknown");
    std::optional<QString> appName;
    if (item.sourceAppBundleId && appDisplayNames)
        appName = appDisplayNames->appDisplayName(*item.sourceAppBundleId);
    QVariantMap p {
        { QStringLiteral("mode"), rawValue(r.mode) },
        { QStringLiteral("client_platform"), QStringLiteral("mac") },
        { QStringLiteral("source_app"), appName.value_or(unknown) },
        { QStringLiteral("source_bundle_id"), item.sourceAppBundleId.value_or(unknown) },
    };
    auto put = [&p](const char *key, std::optional<double> seconds) {
        if (!seconds)
            return;
        if (const auto ms = milliseconds(*seconds))
            p.insert(QString::fromLatin1(key), *ms);
    };
    put("recording_duration_ms", r.recordingDuration);
    put("processing_time_ms", r.processingDuration);
    put("transcription_time_ms", r.transcriptionDuration);
    put("server_total_time_ms", r.serverTotalDuration);
    put("network_time_ms", r.networkDuration);
    put("app_total_time_ms", r.appTotalDuration);
    if (r.mode == RecordingMode::Dictation)
        p.insert(QStringLiteral("dictation_id"), UuidText::of(item.id));
    if (item.sourceURL) {
        const QUrl url(*item.sourceURL, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            p.insert(QStringLiteral("source_website"), url.host());
    }
    put("stop_to_raw_transcript_time_ms", r.stopToRawTranscriptDuration);
    put("stop_to_processed_transcript_time_ms", r.stopToProcessedTranscriptDuration);
    if (r.stopToProcessedTranscriptDuration) {
        put("finish_round_trip_time_ms", r.networkDuration);
        const double overhead = r.networkDuration - *r.stopToProcessedTranscriptDuration;
        put("finish_client_network_overhead_ms", overhead < 0 ? 0.0 : overhead); // NaN stays NaN: left out
    }
    put("groq_provider_time_ms", r.llmProviderTotalTime);
    put("groq_network_overhead_ms", r.llmProviderNetworkOverhead);
    return p;
}

void RecordingPanelViewModel::trackTranscriptionCompleted(
    const RecordingSessionResult &result, const DictationItem &item, bool hadPendingItem)
{
    // The analytics client sends on its own queue; nothing here waits.
    ProductAnalytics::capture(
        QStringLiteral("transcription_completed"), transcriptionCompletedProperties(result, item, &m_appDisplayNames));
    // A dictation without a pending record gets its history entry here; assistant requests
    // never enter the history this way.
    if (result.mode == RecordingMode::Dictation && !hadPendingItem)
        detach(m_dictationHistory.addItem(item), "trackTranscriptionCompleted(_:item:hadPendingItem:)");
}

void RecordingPanelViewModel::showTranscriptFallback(const QString &text)
{
    const QString trimmed = UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        return;
    setSessionState(RecordingSessionState::fallback(trimmed), SessionStateAnimation::EaseInOut);
}

void RecordingPanelViewModel::showVocabularyLearned(const QList<VocabularyTerm> &terms)
{
    // The learner's card comes in with its slide and fade.
    setSessionState(RecordingSessionState::vocabularyLearned(terms), SessionStateAnimation::EaseInOut);
}

void RecordingPanelViewModel::undoVocabularyLearned(const QList<VocabularyTerm> &terms)
{
    if (terms.isEmpty())
        return;
    // One removal and one save per term; a failed save is logged by the store.
    for (const VocabularyTerm &term : terms)
        m_dictionaryStore.deleteTerm(term.id);
    setSessionState(RecordingSessionState::idle(), SessionStateAnimation::EaseInOut);
}

} // namespace lirwen
