// pelko-quickfix: runs one quick fix on the focused text field of $DISPLAY as the shortcut
// would: captures the selection (or the whole field), asks the chat service for the rewrite
// with the inference key of the backend at API_BASE_URL (bearer PELKO_ACCESS_TOKEN), pastes it
// back and prints the "quick_fix_finished" properties as one JSON object. The status panel's
// messages go to standard error.
//
//   --delay SECONDS        wait before starting (time to focus another window)
//   --chat-endpoint URL    the chat-completion endpoint (else the service's own)
//   --key KEY              seeds the key cache with this inference key first
//
// Exits 0 when the fix "succeeded", 1 otherwise, 2 on bad arguments.
#include "EnvironmentToken.h"
#include "ToolDesktop.h"
#include "ToolSupport.h"
#include "account/AccountSessionProviding.h"
#include "app/AnalyticsClient.h"
#include "app/AppInfo.h"
#include "app/ProductAnalytics.h"
#include "app/SpeechLanguageSettings.h"
#include "backend/APIConfiguration.h"
#include "backend/APIHTTPClient.h"
#include "backend/InferenceKeyCache.h"
#include "backend/OpenRouterClient.h"
#include "insertion/PasteEngine.h"
#include "insertion/QuickFixService.h"
#include "insertion/QuickFixStatusDisplay.h"
#include "insertion/SelectionHelper.h"
#include "platform/AccessibilityClient.h"
#include "platform/DesktopBackends.h"
#include "platform/Env.h"
#include "platform/IcuLocaleServices.h"
#include "platform/KeyEventPoster.h"
#include "platform/Keychain.h"
#include "platform/Pasteboard.h"
#include "platform/PostedKeyLedger.h"
#include "platform/UserDefaults.h"
#include "platform/glib/DefaultMainContext.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonObject>
#include <QUuid>

using namespace lirwen;

namespace {

// The command line's account: quick fix allowed, a session, the token of the environment, and
// the user PELKO_USER_ID (else a fixed one) whose key the cache keeps.
class ToolAccount final : public AccountSessionProviding {
public:
    bool hasFeatureFlag(FeatureFlag flag) const override { return flag == FeatureFlag::QuickFix; }
    bool hasSession() const override { return true; }
    std::optional<QUuid> currentUserID() const override
    {
        const QUuid id = QUuid::fromString(qEnvironmentVariable("PELKO_USER_ID"));
        return id.isNull() ? QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000001")) : id;
    }
    QCoro::Task<std::optional<QString>> getValidAccessToken() override { return m_token.getValidAccessToken(); }

private:
    EnvironmentToken m_token;
};

// Keeps the properties of the run's "quick_fix_finished" event.
class FinishedEvent final : public AnalyticsClient {
public:
    void setup(const AnalyticsConfiguration &) override { }
    void capture(
        const QString &event, const std::optional<QVariantMap> &properties, const std::optional<QVariantMap> &) override
    {
        if (event == QLatin1String("quick_fix_finished"))
            finished = properties.value_or(QVariantMap());
    }
    void flush(std::function<void()> done) override { done(); }
    std::optional<QVariantMap> finished;
};

// The status panel as lines on standard error.
class PrintedStatus final : public QuickFixStatusDisplay {
public:
    void setCancelHandler(std::function<void()>) override { }
    void setCancellable(bool) override { }
    void showMessage(const QString &message, bool isBusy) override
    {
        std::fprintf(stderr, "pelko-quickfix: %s%s\n", qPrintable(message), isBusy ? " (busy)" : "");
    }
    void showSuccess(std::function<void()>) override { std::fprintf(stderr, "pelko-quickfix: Quick fixed\n"); }
    void showChanges(const QuickFixDiff &) override { std::fprintf(stderr, "pelko-quickfix: changes shown\n"); }
    void hide(std::chrono::milliseconds) override { }
    void hide() override { }
};

constexpr const char *usage = "usage: pelko-quickfix [--delay SECONDS] [--chat-endpoint URL] [--key KEY]\n";

} // namespace

int main(int argc, char **argv)
{
    if (!tools::useX11Platform("pelko-quickfix"))
        return 1;
    // libatspi's replies are served on a thread of their own, not on the GUI thread.
    lirwen::DefaultMainContext::leaveToOwnThread();
    QGuiApplication app(argc, argv);
    lirwen::DefaultMainContext::start();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs one quick fix on the focused text field."));
    const QCommandLineOption delay = delayOption();
    const QCommandLineOption chatEndpointOption(QStringLiteral("chat-endpoint"),
        QStringLiteral("The chat-completion endpoint (else the service's own)."), QStringLiteral("URL"));
    const QCommandLineOption keyOption(QStringLiteral("key"),
        QStringLiteral("Seeds the key cache with this inference key first."), QStringLiteral("KEY"));
    parser.addOptions({ delay, chatEndpointOption, keyOption });
    if (const auto status = parseToolArguments(parser, app.arguments(), usage, Positionals::None))
        return *status;
    const std::optional<double> delaySeconds = readDelay(parser, delay, usage);
    if (!delaySeconds)
        return usageStatus;
    std::optional<QUrl> chatEndpoint;
    if (parser.isSet(chatEndpointOption)) {
        chatEndpoint = QUrl(parser.value(chatEndpointOption));
        if (!chatEndpoint->isValid() || chatEndpoint->scheme().isEmpty())
            return usageError(usage, QStringLiteral("--chat-endpoint takes a URL"));
    }
    const std::optional<QString> key = optionValue(parser, keyOption);
    const auto base = APIConfiguration::configuredBaseURLString(std::nullopt, AppInfo::main());
    if (!base) {
        std::fprintf(stderr, "pelko-quickfix: %s\n", APIConfiguration::notConfiguredMessage);
        return 1;
    }
    sleepSeconds(*delaySeconds);

    FinishedEvent analytics;
    ProductAnalytics::setClient(&analytics);
    ToolAccount account;
    const std::unique_ptr<Keychain> keychain = makeKeychain();
    InferenceKeyCache cache(*keychain, AppInfo::main().bundleIdentifier());
    if (key)
        QCoro::waitFor(cache.store(*key, account.currentUserID()->toString(QUuid::WithoutBraces).toUpper()));
    const DesktopWindows windows = makeDesktopWindows(qEnvironmentVariable("DISPLAY"), [] { return true; });
    Workspace &workspace = *windows.workspace;
    const std::unique_ptr<AccessibilityClient> client = makeAccessibilityClient();
    AccessibilityClient &accessibility = *client;
    PostedKeyLedger ledger(SystemClock::shared());
    const std::unique_ptr<KeyEventPoster> poster = makeKeyPoster(ledger);
    const std::unique_ptr<Pasteboard> pasteboard = makePasteboard();
    PasteEngine engine(*pasteboard, *poster, SystemClock::shared());
    SelectionHelper text(workspace, accessibility, engine, SystemClock::shared());
    UserDefaults defaults;
    IcuLocaleServices locales(ProcessEnv::shared());
    SpeechLanguageSettings languages(locales);
    PrintedStatus status;
    const QUrl endpoint = chatEndpoint.value_or(OpenRouterClient::defaultEndpoint());
    QuickFixService service({
        account,
        cache,
        OpenRouterKeyAPI(APIHTTPClient(*base, APIHTTPClient::sharedSession(), SystemClock::shared())),
        [endpoint] { return OpenRouterClient(OpenRouterClient::defaultSession(), endpoint, SystemClock::shared()); },
        SystemClock::shared(),
        status,
        text,
        workspace,
        accessibility,
        defaults,
        languages,
    });
    service.startQuickFix();
    for (int waited = 0; (service.isRunning() || !analytics.finished) && waited < 120'000; waited += 20)
        tools::spin(20);
    // The clipboard's restore after the paste.
    for (int waited = 0; engine.hasPendingRestore() && waited < 3000; waited += 20)
        tools::spin(20);
    const QVariantMap finished = analytics.finished.value_or(QVariantMap());
    printJSONLine(QJsonObject::fromVariantMap(finished));
    return finished.value(QStringLiteral("result")).toString() == QLatin1String("succeeded") ? 0 : 1;
}
