#include "ui/DictationRowViewModel.h"

#include "app/CrashReporting.h"
#include "app/ProductAnalytics.h"
#include "dictation/RecordingService.h"
#include "dictation/RetriedDictationItem.h"
#include "history/AppDisplayNameProvider.h"
#include "history/DictationHistory.h"
#include "platform/ComponentError.h"
#include "platform/Log.h"
#include "platform/UnicodeText.h"
#include "platform/UuidText.h"
#include "ui/SavedRecordingProcessing.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <cmath>

namespace lirwen {

namespace {

const QString &recordingCategory = LogCategory::recording;

LogSite rowSite(const char *function)
{
    LogSite site(function);
    site.file = "DictationRowViewModel";
    return site;
}

qint64 milliseconds(double seconds)
{
    return std::isfinite(seconds) ? qint64(std::trunc(seconds * 1000.0)) : 0;
}

bool isCancellation(const std::exception &error, const CancellationToken &token)
{
    return token.isCancelled() || dynamic_cast<const CancellationError *>(&error)
        || ComponentError::platformErrorOf(error).isURLError(PlatformError::Cancelled);
}

} // namespace

QCoro::Task<RecordingSessionResult> RecordingServiceRecordings::retryProcessRecording(QString audioFilePath,
    std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL, std::optional<QString> precedingContext,
    CancellationToken token)
{
    RecordingSessionResult result = co_await m_service.retryProcessRecording(std::move(audioFilePath),
        std::move(sourceAppBundleId), std::move(sourceURL), std::move(precedingContext), token);
    co_return result;
}

QCoro::Task<QString> RecordingServiceRecordings::transcribeSavedRecording(
    QString audioFilePath, CancellationToken token)
{
    QString transcript = co_await m_service.transcribeOriginal(std::move(audioFilePath), token);
    co_return transcript;
}

bool LocalRecordingFileRemover::remove(const QString &path, QString *error)
{
    QFile file(path);
    if (file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

DictationRowViewModel::DictationRowViewModel(DictationItem item, Services services, QObject *parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_services(std::move(services))
{
}

DictationRowViewModel::~DictationRowViewModel() = default;

HistoryRepresentation DictationRowViewModel::plainRepresentation(const RecordingSessionResult &result)
{
    HistoryRepresentation representation;
    representation.text = result.processedTranscript;
    return representation;
}

std::optional<QString> DictationRowViewModel::audioFilePath() const
{
    return m_item.resolvedAudioFilePath(m_services.recordingsFolder);
}

bool DictationRowViewModel::canTranscribeOriginal() const
{
    return m_item.canTranscribeOriginal(m_services.recordingsFolder);
}

QVariantMap DictationRowViewModel::sourceProperties() const
{
    std::optional<QString> name;
    if (m_item.sourceAppBundleId)
        name = m_services.appNames.appDisplayName(*m_item.sourceAppBundleId);
    return { { QStringLiteral("dictation_id"), UuidText::of(m_item.id) },
        { QStringLiteral("source_app"), name.value_or(QStringLiteral("unknown")) },
        { QStringLiteral("source_bundle_id"), m_item.sourceAppBundleId.value_or(QStringLiteral("unknown")) } };
}

void DictationRowViewModel::retryDictation()
{
    const std::optional<QString> path = audioFilePath();
    if (!path) {
        Log::info(rowSite("retryDictation()"), QStringLiteral("Skipping retry because audio file is missing"),
            recordingCategory, { { QStringLiteral("dictation_id"), UuidText::of(m_item.id) } });
        return;
    }
    if (m_isRetrying)
        return;
    setRetrying(true);
    if (m_originalTextTask) {
        m_originalTextTask->token.cancel();
        m_originalTextTask.reset();
    }
    setTranscribingOriginal(false);
    setDidFailOriginalTranscription(false);
    m_retryToken = CancellationToken();
    runRetry(*path);
}

QCoro::Task<void> DictationRowViewModel::runRetry(QString audioFilePath)
{
    QPointer<DictationRowViewModel> self(this);
    const DictationItem item = m_item;
    DictationHistory &history = m_services.history;
    const HistoryRepresentationBuilder build
        = m_services.representation ? m_services.representation : &DictationRowViewModel::plainRepresentation;
    const QVariantMap properties = sourceProperties();
    const std::optional<QString> context = item.effectivePrecedingContext();
    try {
        RecordingSessionResult result = co_await m_services.recordings.retryProcessRecording(
            audioFilePath, item.sourceAppBundleId, item.sourceURL, context, m_retryToken);
        const DictationItem updated = retriedDictationItem(item, result, build(result));
        // The store changes nothing when the entry was deleted meanwhile.
        co_await history.replaceItem(item.id, updated);
        QVariantMap event = properties;
        event.insert(QStringLiteral("processing_time_ms"), milliseconds(result.processingDuration));
        event.insert(QStringLiteral("transcription_time_ms"), milliseconds(result.transcriptionDuration));
        ProductAnalytics::capture(QStringLiteral("dictation_retry_completed"), event);
    } catch (const std::exception &error) {
        CrashReporting::captureError(ComponentError::platformErrorOf(error));
    }
    if (self)
        self->setRetrying(false);
}

void DictationRowViewModel::deleteDictation()
{
    if (const std::optional<QString> path = audioFilePath()) {
        const QString id = UuidText::of(m_item.id);
        const QString fileName = QFileInfo(*path).fileName();
        QString reason;
        if (m_services.remover.remove(*path, &reason)) {
            Log::info(rowSite("deleteDictation()"), QStringLiteral("Deleted dictation audio file"), recordingCategory,
                { { QStringLiteral("dictation_id"), id }, { QStringLiteral("file_name"), fileName } });
        } else {
            CrashReporting::captureError(
                PlatformError { QStringLiteral("NSCocoaErrorDomain"), 4, reason, nullptr, {} });
            Log::error(rowSite("deleteDictation()"), QStringLiteral("Failed to delete dictation audio file"),
                recordingCategory,
                { { QStringLiteral("dictation_id"), id }, { QStringLiteral("file_name"), fileName },
                    { QStringLiteral("error"), reason } });
        }
    }
    m_services.history.removeItem(m_item.id);
}

void DictationRowViewModel::transcribeOriginalIfNeeded()
{
    if (!canTranscribeOriginal())
        return;
    if (!m_originalTextTask)
        setTranscribingOriginal(true);
    dropResult(loadOriginalText());
}

QCoro::Task<void> DictationRowViewModel::dropResult(QCoro::Task<QString> task)
{
    co_await std::move(task);
}

QCoro::Task<QString> DictationRowViewModel::loadOriginalText()
{
    if (m_originalTextTask) {
        const std::shared_ptr<OneShotSignal::Outcome<QString>> outcome = m_originalTextTask->outcome;
        QString joined = co_await OneShotSignal::Outcome<QString>::wait(outcome);
        co_return joined;
    }
    const std::optional<QString> path = audioFilePath();
    if (!canTranscribeOriginal() || !path) {
        setTranscribingOriginal(false);
        co_return m_item.originalText;
    }
    QPointer<DictationRowViewModel> self(this);
    auto task = std::make_shared<OriginalTextTask>();
    task->outcome = std::make_shared<OneShotSignal::Outcome<QString>>();
    m_originalTextTask = task;
    runOriginalTranscription(task, *path);
    const std::shared_ptr<OneShotSignal::Outcome<QString>> outcome = task->outcome;
    QString text = co_await OneShotSignal::Outcome<QString>::wait(outcome);
    if (self && self->m_originalTextTask == task)
        self->m_originalTextTask.reset();
    co_return text;
}

QCoro::Task<void> DictationRowViewModel::runOriginalTranscription(
    std::shared_ptr<OriginalTextTask> task, QString audioFilePath)
{
    QPointer<DictationRowViewModel> self(this);
    const DictationItem item = m_item;
    const QString folder = m_services.recordingsFolder;
    DictationHistory &history = m_services.history;
    setTranscribingOriginal(true);
    setDidFailOriginalTranscription(false);
    QString result = item.originalText;
    bool failed = false;
    try {
        const QString transcript = co_await m_services.recordings.transcribeSavedRecording(audioFilePath, task->token);
        const QString trimmed = UnicodeText::trimmed(transcript);
        if (!task->token.isCancelled() && !trimmed.isEmpty()) {
            std::optional<DictationItem> stored;
            for (const DictationItem &entry : history.items())
                if (entry.id == item.id) {
                    stored = entry;
                    break;
                }
            if (stored && stored->canTranscribeOriginal(folder))
                co_await history.replaceItem(item.id, stored->withOriginalText(trimmed));
            result = trimmed;
        }
    } catch (const std::exception &error) {
        if (!isCancellation(error, task->token)) {
            CrashReporting::captureError(ComponentError::platformErrorOf(error));
            failed = true;
        }
    }
    if (self && !task->token.isCancelled()) {
        if (failed)
            self->setDidFailOriginalTranscription(true);
        self->setTranscribingOriginal(false);
    }
    task->outcome->resolve(result);
}

void DictationRowViewModel::submitFeedback(const QString &reason, bool shareTexts)
{
    QVariantMap properties = sourceProperties();
    const QString trimmed = UnicodeText::trimmed(reason);
    if (!trimmed.isEmpty())
        properties.insert(QStringLiteral("reason"), trimmed);
    if (!shareTexts) {
        ProductAnalytics::captureWithUserEmail(QStringLiteral("dictation_feedback_submitted"), properties);
        return;
    }
    sendFeedbackWithTexts(properties);
}

QCoro::Task<void> DictationRowViewModel::sendFeedbackWithTexts(QVariantMap properties)
{
    const QString enhanced = m_item.enhancedText;
    const QString original = co_await loadOriginalText();
    properties.insert(QStringLiteral("original_text"), original);
    properties.insert(QStringLiteral("enhanced_text"), enhanced);
    ProductAnalytics::captureWithUserEmail(QStringLiteral("dictation_feedback_submitted"), properties);
}

void DictationRowViewModel::setRetrying(bool value)
{
    if (value == m_isRetrying)
        return;
    m_isRetrying = value;
    emit isRetryingChanged();
}

void DictationRowViewModel::setTranscribingOriginal(bool value)
{
    if (value == m_isTranscribingOriginal)
        return;
    m_isTranscribingOriginal = value;
    emit isTranscribingOriginalChanged();
}

void DictationRowViewModel::setDidFailOriginalTranscription(bool value)
{
    if (value == m_didFailOriginalTranscription)
        return;
    m_didFailOriginalTranscription = value;
    emit didFailOriginalTranscriptionChanged();
}

} // namespace lirwen
