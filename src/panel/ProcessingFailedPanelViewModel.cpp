#include "panel/ProcessingFailedPanelViewModel.h"

#include "dictation/DictationInsertionFormatting.h"
#include "dictation/RetriedDictationItem.h"
#include "history/AppDisplayNameProvider.h"
#include "panel/PanelSession.h"
#include "platform/CancellableTask.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Pasteboard.h"
#include "platform/UnicodeText.h"

namespace lirwen {

namespace {

const QString &category = LogCategory::recording;

using Kind = RecordingSessionState::Kind;

} // namespace

ProcessingFailedPanelViewModel::ProcessingFailedPanelViewModel(
    DictationItem item, PanelSession &session, NotificationCenter &notifications, Services services, QObject *parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_session(session)
    , m_notifications(notifications)
    , m_services(std::move(services))
{
}

void ProcessingFailedPanelViewModel::retry()
{
    if (m_item.processingStatus != DictationProcessingStatus::Failed)
        return;
    // Only the file of the entry's name in the recordings folder: a damaged entry cannot
    // send another file to the backend.
    const std::optional<QString> audioFilePath = m_item.resolvedAudioFilePath(m_services.recordingsFolder);
    if (!audioFilePath)
        return;
    const quint64 generation = m_session.recordingSessionGeneration();
    m_session.setSessionState(RecordingSessionState::processing());
    // The card is gone now (the state left processingFailed), so the task keeps copies.
    const DictationItem item = m_item;
    const QString path = *audioFilePath;
    const QPointer<PanelSession> session(&m_session);
    const Services services = m_services;
    CancellableTask::start(
        [item, path, session, services, generation](
            CancellationToken) -> QCoro::Task<void> { return runRetry(item, path, session, services, generation); },
        category, QStringLiteral("retry()"));
}

QCoro::Task<void> ProcessingFailedPanelViewModel::runRetry(
    DictationItem item, QString audioFilePath, QPointer<PanelSession> session, Services services, quint64 generation)
{
    // Whether the session is still the one the retry set to processing.
    const auto isCurrent = [&session, generation] {
        return session && session->recordingSessionGeneration() == generation
            && session->sessionState().kind() == Kind::Processing;
    };
    if (!session)
        co_return;
    RecordingSessionResult result;
    try {
        result = co_await session->retryProcessRecording(
            audioFilePath, item.sourceAppBundleId, item.sourceURL, item.effectivePrecedingContext());
    } catch (const std::exception &error) {
        if (!session)
            co_return;
        session->reportError(error, retryStage);
        Log::error("retry()", QStringLiteral("Retrying the failed dictation failed"), category,
            { { QStringLiteral("error"), QString::fromUtf8(error.what()) } });
        if (isCurrent())
            session->setSessionState(session->presentError(error));
        co_return;
    }
    if (!session)
        co_return;

    std::optional<PasteOutcome> outcome;
    bool showedFallback = false;
    const bool pastes = isCurrent();
    if (pastes && !UnicodeText::trimmed(result.processedTranscript).isEmpty()) {
        const AppContext context = insertionContext(item, result, services.appNames);
        outcome = co_await session->insertRetriedResult(result, context);
        if (!session)
            co_return;
        if (outcome && !outcome->success) {
            const QString text = fallbackText(*outcome, result);
            PasteboardItem pasteboardItem;
            pasteboardItem.set(PasteboardType::string, text.toUtf8());
            services.pasteboard.clearContents();
            services.pasteboard.writeItems({ pasteboardItem });
            // A blank text shows no card; the panel must not stay in processing then.
            showedFallback = !UnicodeText::trimmed(text).isEmpty();
            if (isCurrent())
                session->showTranscriptFallback(text);
        }
    }

    DictationInsertionFormatting::HistoryRepresentation representation;
    if (outcome && outcome->serverDeletionRejected)
        representation.text = DictationInsertionFormatting::splitLeadingSeam(outcome->text).rest;
    else
        representation = DictationInsertionFormatting::historyRepresentation(result);
    try {
        co_await session->replaceHistoryItem(item.id, retriedDictationItem(item, result, representation));
    } catch (const std::exception &error) {
        Log::error("retry()", QStringLiteral("Replacing the retried dictation failed"), category,
            { { QStringLiteral("error"), QString::fromUtf8(error.what()) } });
    }
    if (!session || !pastes)
        co_return;
    if (!showedFallback && isCurrent())
        session->setSessionState(RecordingSessionState::idle());
}

void ProcessingFailedPanelViewModel::openHistory()
{
    if (m_services.showMainWindow)
        m_services.showMainWindow();
    m_notifications.post(
        Notifications::selectSidebarItem, { { QStringLiteral("sidebarItem"), QStringLiteral("history") } });
    m_session.setSessionState(RecordingSessionState::idle());
}

void ProcessingFailedPanelViewModel::dismiss()
{
    m_session.setSessionState(RecordingSessionState::idle());
}

QString ProcessingFailedPanelViewModel::fallbackText(const PasteOutcome &outcome, const RecordingSessionResult &result)
{
    if (!result.deleteBefore)
        return UnicodeText::trimmedBlanks(outcome.text);
    return DictationInsertionFormatting::splitLeadingSeam(outcome.text).rest;
}

AppContext ProcessingFailedPanelViewModel::insertionContext(
    const DictationItem &failed, const RecordingSessionResult &result, const AppDisplayNameProvider &appNames)
{
    AppContext context;
    context.appBundleId = result.sourceAppBundleId ? result.sourceAppBundleId : failed.sourceAppBundleId;
    std::optional<QString> name;
    if (failed.sourceAppBundleId)
        name = appNames.appDisplayName(*failed.sourceAppBundleId);
    context.appName = name.value_or(QStringLiteral("Unknown"));
    context.browserURL = failed.sourceURL;
    return context;
}

} // namespace lirwen
