#include "insertion/QuickFixService.h"

#include "account/AccountSessionProviding.h"
#include "app/ProductAnalytics.h"
#include "app/SpeechLanguageSettings.h"
#include "backend/APIClientError.h"
#include "backend/InferenceKeyCache.h"
#include "insertion/AccessibilityText.h"
#include "insertion/QuickFixPreferences.h"
#include "insertion/QuickFixStatusDisplay.h"
#include "insertion/QuickFixTextAccess.h"
#include "platform/KeyEventPoster.h"
#include "platform/Log.h"
#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"

#include <QCoroSignal>
#include <QPointer>
#include <array>

namespace lirwen {

namespace {

const QString &networkCategory = LogCategory::network;
const QString &recordingCategory = LogCategory::recording;

namespace Text {
const QString signIn = QStringLiteral("Sign in to use Quick Fix");
const QString notEditable = QStringLiteral("Click in a text field to use Quick Fix");
const QString inTerminal = QStringLiteral("Quick Fix does not work in terminals");
const QString noText = QStringLiteral("No text to fix");
const QString fixing = QStringLiteral("Quick fixing...");
const QString serversBusy = QStringLiteral("Servers are busy. Try again in a moment.");
const QString unavailable = QStringLiteral("Quick Fix is unavailable. Try again later.");
const QString rewriteFailed = QStringLiteral("Couldn't rewrite text");
const QString insertFailed = QStringLiteral("Couldn't insert text");
const QString noChanges = QStringLiteral("No changes in the last Quick Fix");
const QString noFixYet = QStringLiteral("No Quick Fix yet");
} // namespace Text

qint64 wholeMilliseconds(Duration elapsed)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

const OpenRouterClientError *asChatError(const std::exception &error)
{
    return dynamic_cast<const OpenRouterClientError *>(&error);
}

const APIClientError *asAPIError(const std::exception &error)
{
    return dynamic_cast<const APIClientError *>(&error);
}

bool isCancellation(const std::exception &error)
{
    return dynamic_cast<const CancellationError *>(&error) != nullptr;
}

void changesShown(const QString &trigger)
{
    ProductAnalytics::capture(
        QStringLiteral("quick_fix_changes_shown"), QVariantMap { { QStringLiteral("trigger"), trigger } });
}

} // namespace

std::span<const RawValueEntry<QuickFixOutcome>> RawValues<QuickFixOutcome>::table()
{
    static constexpr std::array<RawValueEntry<QuickFixOutcome>, 7> entries { {
        { QuickFixOutcome::SignedOut, "signed_out" },
        { QuickFixOutcome::NotEditable, "not_editable" },
        { QuickFixOutcome::NoText, "no_text" },
        { QuickFixOutcome::Cancelled, "cancelled" },
        { QuickFixOutcome::RewriteFailed, "rewrite_failed" },
        { QuickFixOutcome::InsertFailed, "insert_failed" },
        { QuickFixOutcome::Succeeded, "succeeded" },
    } };
    return entries;
}

QuickFixInsertError::QuickFixInsertError()
    : ComponentError(QStringLiteral("lirwen.QuickFixInsertError"), 0,
        QStringLiteral("Quick Fix could not insert the rewritten text"))
{
}

QuickFixService::QuickFixService(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
    , m_keys(
          m_c.keyCache, m_c.keyAPI, [this] { return inferenceKeyAccount(); },
          [this] { return m_c.account.getValidAccessToken(); })
{
    QPointer<QuickFixService> self(this);
    m_c.status.setCancelHandler([self] {
        if (self)
            self->cancelRun();
    });
}

QuickFixService::~QuickFixService()
{
    m_runToken.cancel();
    m_c.status.setCancelHandler({});
}

std::optional<QString> QuickFixService::inferenceKeyAccount() const
{
    const std::optional<QUuid> id = m_c.account.currentUserID();
    if (!id)
        return std::nullopt;
    return id->toString(QUuid::WithoutBraces).toUpper();
}

void QuickFixService::startQuickFix()
{
    if (!m_c.account.hasFeatureFlag(FeatureFlag::QuickFix))
        return;
    m_runToken.cancel(); // the earlier run, not awaited; it still reports its own ending
    const QUuid runID = QUuid::createUuid();
    const CancellationToken token;
    m_runID = runID;
    m_runToken = token;
    m_c.status.setCancellable(true);
    emit runningChanged();

    QPointer<QuickFixService> self(this);
    [](QPointer<QuickFixService> self, QUuid runID, CancellationToken token) -> QCoro::Task<void> {
        co_await self->perform(runID, token);
        if (self && self->m_runID == runID)
            self->finishRun();
    }(self, runID, token);
}

void QuickFixService::cancelRun()
{
    if (!m_runID)
        return;
    m_runToken.cancel();
    finishRun();
    m_c.status.hide();
}

void QuickFixService::finishRun()
{
    m_c.status.setCancellable(false);
    m_runID.reset();
    emit runningChanged();
}

void QuickFixService::hideForRun(const QUuid &runID)
{
    // A newer run owns the panel by now.
    if (!m_runID || *m_runID == runID)
        m_c.status.hide();
}

void QuickFixService::showNotice(const QString &message)
{
    m_c.status.showMessage(message, false);
    m_c.status.hide(shortNotice);
}

QCoro::Task<void> QuickFixService::waitForClipboard()
{
    QPointer<QuickFixService> self(this);
    while (self && self->m_clipboardInUse && !self->m_clipboardInUse->hasFired()) {
        const std::shared_ptr<OneShotSignal> holder = self->m_clipboardInUse;
        co_await qCoro(holder.get(), &OneShotSignal::fired);
    }
}

void QuickFixService::takeClipboard()
{
    m_clipboardInUse = std::make_shared<OneShotSignal>();
}

void QuickFixService::releaseClipboard()
{
    if (m_clipboardInUse)
        m_clipboardInUse->fire();
}

QCoro::Task<void> QuickFixService::perform(QUuid runID, CancellationToken token)
{
    QPointer<QuickFixService> self(this);
    const Duration start = m_c.clock.monotonicNow();
    const std::optional<PasteTargetSnapshot> snapshot
        = PasteTargetSnapshot::captureFrontmost(m_c.workspace, m_c.accessibility);
    const auto attempt = std::make_shared<AttemptState>();

    if (!m_c.account.hasSession()) {
        showNotice(Text::signIn);
        trackFinished({ QuickFixOutcome::SignedOut, start, snapshot });
        co_return;
    }
    // A terminal would take Control+A and Control+C as signals to the program running there.
    const bool terminal
        = snapshot && snapshot->application.wmClass && KeyEventPoster::isTerminal(*snapshot->application.wmClass);
    const bool editable = snapshot && !terminal && snapshot->focusedElement
        && AccessibilityText(m_c.accessibility).editableTextElement(*snapshot->focusedElement);
    if (!editable) {
        showNotice(terminal ? Text::inTerminal : Text::notEditable);
        trackFinished({ QuickFixOutcome::NotEditable, start, snapshot });
        co_return;
    }

    // An earlier run may still be copying or pasting: the user's clipboard is saved once.
    co_await waitForClipboard();
    if (!self)
        co_return;
    std::optional<QuickFixCapture> capture;
    if (!token.isCancelled()) {
        takeClipboard();
        capture = co_await m_c.text.captureQuickFixTarget();
        if (!self)
            co_return;
        releaseClipboard();
    }
    if (!capture) {
        if (!token.isCancelled())
            showNotice(Text::noText);
        trackFinished({ token.isCancelled() ? QuickFixOutcome::Cancelled : QuickFixOutcome::NoText, start, snapshot });
        co_return;
    }
    if (token.isCancelled()) {
        trackFinished({ QuickFixOutcome::Cancelled, start, snapshot, &*capture });
        co_return;
    }

    m_c.status.showMessage(Text::fixing, true);
    QString output;
    std::exception_ptr failure;
    try {
        const QList<OpenRouterMessage> request = messages(*capture);
        const QPointer<QuickFixService> service = self;
        InferenceKeyService::ChatCall call = [service, request, attempt, token](QString key) -> QCoro::Task<QString> {
            if (!service)
                throw CancellationError();
            return service->chat(std::move(key), request, attempt, token);
        };
        output = co_await m_keys.complete(std::move(call), token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            if (isCancellation(error) || token.isCancelled()) {
                hideForRun(runID);
                trackFinished({ QuickFixOutcome::Cancelled, start, snapshot, &*capture, nullptr, std::nullopt,
                    attempt->keyRefreshed });
                co_return;
            }
            failRewrite(error);
            trackFinished({ QuickFixOutcome::RewriteFailed, start, snapshot, &*capture, nullptr, std::nullopt,
                attempt->keyRefreshed, &error });
        }
        co_return;
    }

    const qint64 rewriteTimeMs = wholeMilliseconds(m_c.clock.monotonicNow() - attempt->rewriteStart.value_or(start));
    if (token.isCancelled()) {
        trackFinished(
            { QuickFixOutcome::Cancelled, start, snapshot, &*capture, &output, rewriteTimeMs, attempt->keyRefreshed });
        co_return;
    }
    Log::info("perform()", QStringLiteral("Quick Fix rewrite result"), networkCategory,
        { { QStringLiteral("text"), LogValue::secret(output) } });
    // From here on Escape no longer cancels: the paste is under way.
    m_c.status.setCancellable(false);

    co_await waitForClipboard();
    if (!self)
        co_return;
    takeClipboard();
    const bool inserted = co_await m_c.text.replaceQuickFixText(output, *capture);
    if (!self)
        co_return;
    releaseClipboard();

    if (inserted) {
        presentResult(QuickFixDiff(capture->text, output));
        trackFinished(
            { QuickFixOutcome::Succeeded, start, snapshot, &*capture, &output, rewriteTimeMs, attempt->keyRefreshed });
        co_return;
    }
    Log::debug("perform()", QStringLiteral("Quick Fix rewrite succeeded but insert failed"), networkCategory);
    showNotice(Text::insertFailed);
    const QuickFixInsertError insertError;
    CrashReporting::captureError(insertError.platformError(), [&insertError](CrashReportScope &scope) {
        configureCrashScope(scope, QStringLiteral("insert"), insertError.platformError(), insertError);
    });
    trackFinished(
        { QuickFixOutcome::InsertFailed, start, snapshot, &*capture, &output, rewriteTimeMs, attempt->keyRefreshed });
}

QList<OpenRouterMessage> QuickFixService::messages(const QuickFixCapture &capture) const
{
    QString system;
    switch (capture.format.kind) {
    case QuickFixTextFormat::Kind::SlackMarkdown:
        system = QuickFixPreferences::systemPrompt(true, true, m_c.defaults);
        break;
    case QuickFixTextFormat::Kind::Lexical:
        system = QuickFixPreferences::systemPrompt(false, true, m_c.defaults);
        break;
    case QuickFixTextFormat::Kind::Plain:
        system = QuickFixPreferences::prompt(m_c.defaults);
        break;
    }
    if (const auto hint = QuickFixPreferences::languageHint(m_c.languages.selectedLanguages(m_c.defaults)))
        system += QStringLiteral("\n\n") + *hint;
    return { OpenRouterMessage { OpenRouterMessage::Role::System, system },
        OpenRouterMessage { OpenRouterMessage::Role::User, capture.text } };
}

QCoro::Task<QString> QuickFixService::chat(
    QString key, QList<OpenRouterMessage> messages, std::shared_ptr<AttemptState> attempt, CancellationToken token)
{
    // The first call follows the key; a second one follows a refused key and a fresh one.
    if (++attempt->chatCalls == 1) {
        attempt->rewriteStart = m_c.clock.monotonicNow();
        token.throwIfCancelled();
    } else {
        attempt->keyRefreshed = true;
    }
    const OpenRouterClient client = m_c.makeChatClient();
    co_return co_await client.complete(std::move(messages), model, std::move(key), providers, token);
}

void QuickFixService::failRewrite(const std::exception &error)
{
    Log::debug(
        "perform()", QStringLiteral("Quick Fix rewrite failed: ") + QString::fromUtf8(error.what()), recordingCategory);
    const OpenRouterClientError *chatError = asChatError(error);
    const APIClientError *apiError = asAPIError(error);
    if (chatError && chatError->kind() == OpenRouterClientError::Kind::HttpStatus && chatError->statusCode() == 429)
        showNotice(Text::serversBusy);
    else if (apiError && apiError->kind() == APIClientError::Kind::HttpError && apiError->statusCode() == 429)
        showNotice(Text::unavailable);
    else
        showNotice(Text::rewriteFailed);

    // The backend client reports its own failures of these kinds.
    if (apiError
        && (apiError->kind() == APIClientError::Kind::HttpError
            || apiError->kind() == APIClientError::Kind::DecodingError
            || apiError->kind() == APIClientError::Kind::NetworkError))
        return;
    const PlatformError platformError = reportedError(error);
    CrashReporting::captureError(platformError,
        [&](CrashReportScope &scope) { configureCrashScope(scope, QStringLiteral("rewrite"), platformError, error); });
}

void QuickFixService::presentResult(const QuickFixDiff &diff)
{
    const bool changed = m_lastFix != diff;
    m_lastFix = diff;
    if (changed)
        emit lastFixChanged();
    if (showsChangesSetting.read(m_c.defaults) && diff.hasChanges()) {
        showChanges(diff, QStringLiteral("always"));
        return;
    }
    if (QuickFixPreferences::showsSuccessPanel(m_c.defaults)) {
        std::function<void()> onTap;
        if (diff.hasChanges()) {
            QPointer<QuickFixService> self(this);
            onTap = [self, diff] {
                if (self)
                    self->m_c.status.showChanges(diff);
                changesShown(QStringLiteral("success_panel"));
            };
        }
        m_c.status.showSuccess(onTap);
        m_c.status.hide(diff.hasChanges() ? successNoticeWithChanges : shortNotice);
        return;
    }
    m_c.status.hide();
}

void QuickFixService::showChanges(const QuickFixDiff &diff, const QString &trigger)
{
    m_c.status.showChanges(diff);
    changesShown(trigger);
}

void QuickFixService::showLastQuickFix(bool fromMenuBar)
{
    if (m_runID)
        return;
    if (m_lastFix && m_lastFix->hasChanges())
        showChanges(*m_lastFix, fromMenuBar ? QStringLiteral("menu_bar") : QStringLiteral("shortcut"));
    else
        showNotice(m_lastFix ? Text::noChanges : Text::noFixYet);
}

qsizetype QuickFixService::wordCount(const QString &text)
{
    qsizetype words = 0;
    bool inWord = false;
    for (const char32_t c : text.toUcs4()) {
        const bool separator = QChar::isSpace(c) || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!separator && !inWord)
            ++words;
        inWord = !separator;
    }
    return words;
}

void QuickFixService::trackFinished(const Finished &f) const
{
    QVariantMap properties {
        { QStringLiteral("result"), rawValue(f.outcome) },
        { QStringLiteral("client_platform"), QStringLiteral("mac") },
        { QStringLiteral("total_time_ms"), wholeMilliseconds(m_c.clock.monotonicNow() - f.start) },
        { QStringLiteral("source_app"),
            f.snapshot ? f.snapshot->localizedName.value_or(QStringLiteral("unknown")) : QStringLiteral("unknown") },
        { QStringLiteral("source_bundle_id"),
            f.snapshot ? f.snapshot->bundleIdentifier.value_or(QStringLiteral("unknown")) : QStringLiteral("unknown") },
    };
    if (f.capture) {
        properties.insert(QStringLiteral("had_existing_selection"), f.capture->hadExistingSelection);
        properties.insert(QStringLiteral("input_format"), rawValue(f.capture->format.kind));
        properties.insert(QStringLiteral("input_word_count"), qint64(wordCount(f.capture->text)));
        properties.insert(QStringLiteral("input_char_count"), qint64(UnicodeText::graphemeCount(f.capture->text)));
        properties.insert(QStringLiteral("custom_prompt"),
            QuickFixPreferences::prompt(m_c.defaults) != QuickFixPreferences::defaultPrompt);
    }
    if (f.output) {
        properties.insert(QStringLiteral("output_word_count"), qint64(wordCount(*f.output)));
        properties.insert(QStringLiteral("output_char_count"), qint64(UnicodeText::graphemeCount(*f.output)));
        properties.insert(QStringLiteral("model"), model);
    }
    if (f.rewriteTimeMs)
        properties.insert(QStringLiteral("rewrite_time_ms"), *f.rewriteTimeMs);
    if (f.keyRefreshed)
        properties.insert(QStringLiteral("key_refreshed"), *f.keyRefreshed);
    if (f.error)
        properties.insert(QStringLiteral("error"), analyticsErrorCode(*f.error));
    ProductAnalytics::capture(QStringLiteral("quick_fix_finished"), properties);
}

QString QuickFixService::analyticsErrorCode(const std::exception &error)
{
    if (const OpenRouterClientError *chatError = asChatError(error)) {
        switch (chatError->kind()) {
        case OpenRouterClientError::Kind::InvalidResponse:
            return QStringLiteral("invalid_response");
        case OpenRouterClientError::Kind::EmptyCompletion:
            return QStringLiteral("empty_completion");
        case OpenRouterClientError::Kind::HttpStatus:
            return QStringLiteral("http_%1").arg(chatError->statusCode());
        case OpenRouterClientError::Kind::TransferFailed:
            return QStringLiteral("network");
        }
    }
    if (const APIClientError *apiError = asAPIError(error)) {
        if (apiError->kind() == APIClientError::Kind::HttpError
            && (apiError->statusCode() == 429 || apiError->statusCode() == 401))
            return QStringLiteral("http_%1").arg(apiError->statusCode());
        if (apiError->kind() == APIClientError::Kind::NetworkError)
            return QStringLiteral("network");
        return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

PlatformError QuickFixService::reportedError(const std::exception &error)
{
    if (const OpenRouterClientError *chatError = asChatError(error);
        chatError && chatError->kind() == OpenRouterClientError::Kind::TransferFailed && chatError->transferError())
        return *chatError->transferError();
    return ComponentError::platformErrorOf(error);
}

void QuickFixService::configureCrashScope(
    CrashReportScope &scope, const QString &stage, const PlatformError &platformError, const std::exception &error)
{
    scope.setTag(QStringLiteral("error_area"), QStringLiteral("quick_fix"));
    scope.setTag(QStringLiteral("quick_fix_stage"), stage);
    scope.setExtra(QStringLiteral("error_domain"), platformError.domain);
    scope.setExtra(QStringLiteral("error_code"), platformError.code);
    const OpenRouterClientError *chatError = asChatError(error);
    if (!chatError || chatError->kind() != OpenRouterClientError::Kind::HttpStatus)
        return;
    scope.setExtra(QStringLiteral("http_status"), chatError->statusCode());
    const OpenRouterHTTPErrorInfo &info = chatError->info();
    const std::pair<const char *, const std::optional<QString> *> optional[]
        = { { "retry_after", &info.retryAfter }, { "openrouter_error_type", &info.errorType },
              { "openrouter_provider_name", &info.providerName }, { "openrouter_provider_code", &info.providerCode } };
    for (const auto &[key, value] : optional) {
        if (*value)
            scope.setExtra(QString::fromUtf8(key), **value);
    }
}

} // namespace lirwen
