#include "ui/DictationRowState.h"

#include "app/ProductAnalytics.h"
#include "history/AppDisplayNameProvider.h"
#include "kit/IconCache.h"
#include "platform/Clock.h"
#include "platform/FileRevealer.h"
#include "platform/LocaleServices.h"
#include "platform/Pasteboard.h"
#include "platform/UnicodeText.h"
#include "ui/FeedbackSheetModel.h"

#include <QFont>
#include <QPointer>
#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextDocument>

namespace lirwen {

using namespace std::chrono_literals;

HistoryText connectedStyledRuns(const DictationItem &item, DictationDisplayMode mode)
{
    if (mode == DictationDisplayMode::Original) {
        return DictationInsertionFormatting::emphasizedAttributedText(
            item.connectedPrecedingText, item.connectedDeletedText, item.connectedFollowingText, item.originalText);
    }
    return DictationInsertionFormatting::connectedAttributedText(
        item.connectedPrecedingText, item.connectedSeamText, item.connectedFollowingText, item.enhancedText);
}

DictationRowState::DictationRowState(DictationItem item, const DictationRowServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    m_viewModel = new DictationRowViewModel(item,
        { services.recordings, services.history, services.remover, services.recordingsFolder, services.appNames,
            services.representation },
        this);
    m_feedback = new FeedbackSheetModel(
        services.clock,
        [this](const QString &reason, bool shareTexts) { m_viewModel->submitFeedback(reason, shareTexts); }, this);
    m_names = DictationRowPresentation::of(item, {}, m_displayMode, false, services.appNames);
    m_dateText = services.locale.formattedDate(item.timestamp, QStringLiteral("yMMMdjm"));
    if (services.players) {
        if (const std::optional<QString> path = m_viewModel->audioFilePath())
            m_player
                = new DictationAudioPlayer(*path, item.id, item.duration.value_or(0.0), false, services.players, this);
    }
    for (auto signal :
        { &DictationRowViewModel::isRetryingChanged, &DictationRowViewModel::isTranscribingOriginalChanged,
            &DictationRowViewModel::didFailOriginalTranscriptionChanged })
        connect(m_viewModel, signal, this, &DictationRowState::presentationChanged);
    connect(m_viewModel, &DictationRowViewModel::isRetryingChanged, this, [this] {
        if (!m_viewModel->isRetrying())
            return;
        if (m_displayMode != DictationDisplayMode::Formatted) {
            m_displayMode = DictationDisplayMode::Formatted;
            emit presentationChanged();
        }
        if (m_player)
            m_player->stop();
    });
}

DictationRowState::~DictationRowState() = default;

DictationRowPresentation::Flags DictationRowState::flags() const
{
    return { m_viewModel->isRetrying(), m_viewModel->isTranscribingOriginal(),
        m_viewModel->didFailOriginalTranscription() };
}

DictationRowPresentation DictationRowState::presentation() const
{
    return DictationRowPresentation::of(
        m_viewModel->item(), flags(), m_displayMode, audioAvailable(), m_services.appNames);
}

QString DictationRowState::displayModeName() const
{
    return rawValue(m_displayMode);
}

QString DictationRowState::textAreaName() const
{
    switch (presentation().textArea) {
    case DictationRowPresentation::TextArea::Progress:
        return QStringLiteral("progress");
    case DictationRowPresentation::TextArea::MessageWithRetry:
        return QStringLiteral("message");
    case DictationRowPresentation::TextArea::NoSpeech:
        return QStringLiteral("noSpeech");
    case DictationRowPresentation::TextArea::DictationText:
        return QStringLiteral("text");
    }
    return {};
}

QString DictationRowState::laidOutText() const
{
    return DictationRowPresentation::laidOutText(presentation().displayedText);
}

bool DictationRowState::hasConnectedContext() const
{
    return m_viewModel->item().hasConnectedContext();
}

bool DictationRowState::audioAvailable() const
{
    return m_viewModel->audioFilePath().has_value();
}

QString DictationRowState::iconAppBundleId() const
{
    return m_names.iconSource ? m_names.iconSource->appBundleId : QString();
}

QString DictationRowState::iconHost() const
{
    return m_names.iconSource ? m_names.iconSource->host : QString();
}

QObject *DictationRowState::iconCache() const
{
    return &m_services.icons;
}

HistoryText DictationRowState::styledRuns() const
{
    HistoryText runs = connectedStyledRuns(m_viewModel->item(), m_displayMode);
    for (HistoryTextSpan &run : runs)
        run.text = DictationRowPresentation::laidOutText(run.text);
    return runs;
}

void DictationRowState::selectDisplayMode(const QString &mode)
{
    const std::optional<DictationDisplayMode> chosen = fromRawValue<DictationDisplayMode>(mode);
    if (!chosen)
        return;
    const bool intoOriginal
        = *chosen == DictationDisplayMode::Original && m_displayMode != DictationDisplayMode::Original;
    if (*chosen != m_displayMode) {
        m_displayMode = *chosen;
        emit presentationChanged();
    }
    if (*chosen == DictationDisplayMode::Original)
        m_viewModel->transcribeOriginalIfNeeded();
    if (intoOriginal) {
        const DictationItem &item = m_viewModel->item();
        const AppDisplayNameProvider *names = &m_services.appNames;
        ProductAnalytics::trackDictationOriginalOpened(
            item.id, item.sourceAppBundleId, [names](const std::optional<QString> &bundle) -> std::optional<QString> {
                return bundle ? names->appDisplayName(*bundle) : std::nullopt;
            });
    }
}

void DictationRowState::copyDisplayedText()
{
    // The whole text of the mode, never the dimmed context and never the cut laid-out text.
    PasteboardItem item;
    item.set(PasteboardType::string, presentation().displayedText.toUtf8());
    m_services.pasteboard.clearContents();
    m_services.pasteboard.writeItems({ item });
    if (!m_didCopy) {
        m_didCopy = true;
        emit didCopyChanged();
    }
    auto timer = m_services.clock.makeTimer(this);
    connect(timer.get(), &ClockTimer::timeout, this, [this] {
        if (m_didCopy) {
            m_didCopy = false;
            emit didCopyChanged();
        }
    });
    timer->start(1200ms, false);
    m_copyResets.push_back(std::move(timer));
}

void DictationRowState::retryOfferedAction()
{
    switch (presentation().retry) {
    case DictationRowPresentation::RetryAction::RetryDictation:
        m_viewModel->retryDictation();
        break;
    case DictationRowPresentation::RetryAction::TranscribeOriginal:
        m_viewModel->transcribeOriginalIfNeeded();
        break;
    case DictationRowPresentation::RetryAction::None:
        break;
    }
}

void DictationRowState::revealAudioFile()
{
    if (const std::optional<QString> path = m_viewModel->audioFilePath())
        m_services.revealer.reveal(*path);
}

namespace {

QCoro::Task<void> runToggle(QPointer<DictationAudioPlayer> player)
{
    if (player)
        co_await player->togglePlayback();
}

} // namespace

void DictationRowState::togglePlayback()
{
    if (m_player)
        runToggle(m_player);
}

void DictationRowState::hoverChanged(bool hovering)
{
    if (!hovering && m_player && !m_player->isPlaying())
        m_player->stop();
}

void DictationRowState::deleteDictation()
{
    if (m_player)
        m_player->tearDown();
    m_viewModel->deleteDictation();
}

void DictationRowState::openFeedbackSheet()
{
    m_feedback->open();
}

void DictationRowState::applyStyledText(QQuickTextDocument *document, const QColor &primary, const QColor &secondary)
{
    if (!document)
        return;
    QTextDocument *text = document->textDocument();
    text->clear();
    QTextCursor cursor(text);
    for (const HistoryTextSpan &run : styledRuns()) {
        QTextCharFormat format;
        switch (run.style) {
        case HistoryTextStyle::Plain:
            format.setForeground(primary);
            break;
        case HistoryTextStyle::Secondary:
            format.setForeground(secondary);
            break;
        case HistoryTextStyle::Seam: {
            format.setForeground(primary);
            format.setFontUnderline(true);
            QColor line = primary;
            line.setAlphaF(0.38f);
            format.setUnderlineColor(line);
            break;
        }
        case HistoryTextStyle::PlusMarker: {
            QColor joiner = primary;
            joiner.setAlphaF(0.35f);
            format.setForeground(joiner);
            format.setFontWeight(QFont::Medium);
            break;
        }
        }
        cursor.insertText(run.text, format);
    }
}

} // namespace lirwen
