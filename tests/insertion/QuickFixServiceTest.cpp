#include "insertion/QuickFixService.h"

#include "RecordingQuickFixStatusDisplay.h"
#include "account/AccountSessionProviding.h"
#include "app/SpeechLanguageSettings.h"
#include "backend/APIClientError.h"
#include "backend/InferenceKeyCache.h"
#include "insertion/LastQuickFixMenuEntry.h"
#include "insertion/QuickFixPreferences.h"
#include "insertion/QuickFixTextAccess.h"
#include "platform/AccessibilityClient.h"
#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"
#include "support/FakeAccessibilityClient.h"
#include "support/FakeBackend.h"
#include "support/FakeLocaleServices.h"
#include "support/FakeRoutingService.h"
#include "support/FakeWorkspace.h"
#include "support/InMemoryKeychain.h"
#include "support/ManualClock.h"
#include "support/RecordingAnalyticsClient.h"
#include "support/RecordingCrashReporter.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QString keysPath = QStringLiteral("/openrouter/keys");
const QUuid alice = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
const QString aliceAccount = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString keyService = QStringLiteral("app.lirwen.pelko");

class FakeAccount final : public AccountSessionProviding {
public:
    bool quickFix = true;
    bool session = true;
    std::optional<QUuid> user = alice;
    std::optional<QString> token = QStringLiteral("access-token");

    bool hasFeatureFlag(FeatureFlag flag) const override { return flag == FeatureFlag::QuickFix && quickFix; }
    bool hasSession() const override { return session; }
    std::optional<QUuid> currentUserID() const override { return user; }
    QCoro::Task<std::optional<QString>> getValidAccessToken() override { co_return token; }
};

// A scripted capture and paste; either can be held open until the test lets it go.
class FakeTextAccess final : public QuickFixTextAccess {
public:
    std::optional<QuickFixCapture> capture;
    bool replaceSucceeds = true;
    QStringList replaced;
    int captures = 0;
    bool holdCapture = false;
    bool captureOpen = false;
    int maxOpenClipboardUsers = 0;

    QCoro::Task<std::optional<QuickFixCapture>> captureQuickFixTarget() override
    {
        ++captures;
        enter();
        while (holdCapture)
            co_await m_clock->sleep(std::chrono::milliseconds(5));
        leave();
        // A copy: QCoro moves from whatever lvalue it is given.
        std::optional<QuickFixCapture> result = capture;
        co_return result;
    }
    QCoro::Task<bool> replaceQuickFixText(QString text, QuickFixCapture) override
    {
        enter();
        replaced << text;
        leave();
        co_return replaceSucceeds;
    }
    void setClock(Clock &clock) { m_clock = &clock; }

private:
    void enter()
    {
        ++m_open;
        maxOpenClipboardUsers = std::max(maxOpenClipboardUsers, m_open);
    }
    void leave() { --m_open; }
    Clock *m_clock = &SystemClock::shared();
    int m_open = 0;
};

QuickFixCapture plainCapture(const QString &text, bool hadSelection = true)
{
    QuickFixCapture capture;
    capture.element = handle(makeFakeElement(AccessibilityRole::textField));
    capture.text = text;
    capture.replacementLength = text.size();
    capture.hadExistingSelection = hadSelection;
    return capture;
}

FakeReply keyReply(const QString &key)
{
    return FakeReply::json({ { "key", key } });
}

class QuickFixServiceTest : public ::testing::Test {
public:
    QuickFixServiceTest()
    {
        workspace.bringUp({ 7, 4242, "Gedit", "gedit", "org.gnome.gedit", "Text Editor" });
        field = makeFakeElement(AccessibilityRole::textField);
        auto window = makeFakeElement(AccessibilityRole::window);
        window->children = { field };
        accessibility.registerApplication(4242, window, field);
        text.capture = plainCapture(QStringLiteral("teh cat"));
        keychain.setItem(keyService, aliceAccount, "sk-cached");
        routing.setReply(FakeRoutingService::completion(QStringLiteral("the cat")));
        defaults.set(QStringLiteral("settings.speechLanguages"), QStringList { QStringLiteral("en") });
    }

    QuickFixService &service()
    {
        if (!m_service) {
            m_service = std::make_unique<QuickFixService>(QuickFixService::Collaborators {
                account,
                cache,
                OpenRouterKeyAPI(APIHTTPClient(backend.baseURL(), &session, SystemClock::shared())),
                [this] { return OpenRouterClient(&session, routing.endpoint(), SystemClock::shared()); },
                clock,
                status,
                text,
                workspace,
                accessibility,
                defaults,
                languages,
            });
        }
        return *m_service;
    }

    // Starts a run and waits for its one analytics event.
    QVariantMap run()
    {
        const qsizetype before = finishedEvents().size();
        service().startQuickFix();
        EXPECT_TRUE(waitUntil([&] { return finishedEvents().size() > before && !service().isRunning(); }));
        return finishedEvents().value(before);
    }

    QList<QVariantMap> finishedEvents() const { return events(QStringLiteral("quick_fix_finished")); }
    QList<QVariantMap> events(const QString &name) const
    {
        ProductAnalytics::analyticsQueue().waitForIdle();
        QList<QVariantMap> found;
        for (const auto &event : analytics.events())
            if (event.name == name)
                found << event.properties.value_or(QVariantMap());
        return found;
    }
    static QString tag(const RecordingCrashReporter::Event &e, const char *key)
    {
        const auto it = e.scope.tags.find(QString::fromLatin1(key));
        return it == e.scope.tags.end() ? QString() : it->second;
    }

    RecordingAnalyticsClient analytics;
    RecordingCrashReporter reporter;
    FakeBackend backend;
    FakeRoutingService routing { &backend };
    QNetworkAccessManager session;
    InMemoryKeychain keychain;
    InferenceKeyCache cache { keychain, keyService };
    FakeAccount account;
    ManualClock clock;
    RecordingQuickFixStatusDisplay status;
    FakeTextAccess text;
    FakeWorkspace workspace;
    FakeAccessibilityClient accessibility;
    std::shared_ptr<FakeElement> field;
    UserDefaults defaults;
    FakeLocaleServices locales;
    SpeechLanguageSettings languages { locales };
    std::unique_ptr<QuickFixService> m_service;
};

} // namespace

TEST_F(QuickFixServiceTest, MenuEntryIsEnabledOnceAFixIsKeptAndShowsItsChanges)
{
    QuickFixServiceMenuEntry entry(service());
    QSignalSpy enabled(&entry, &LastQuickFixMenuEntry::enabledChanged);
    EXPECT_FALSE(entry.isEnabled());
    run();
    EXPECT_TRUE(entry.isEnabled());
    EXPECT_GE(enabled.count(), 1);
    status.calls.clear();
    entry.trigger();
    EXPECT_EQ(status.calls, QStringList { "changes" });
}

TEST_F(QuickFixServiceTest, SuccessfulRunPastesTheRewriteAndReportsIt)
{
    const QVariantMap event = run();
    EXPECT_EQ(text.replaced, QStringList { "the cat" });
    EXPECT_EQ(status.calls, (QStringList { "busy Quick fixing...", "success tappable", "hide 3000" }));
    ASSERT_TRUE(service().lastFix());
    EXPECT_TRUE(service().lastFix()->hasChanges());

    ASSERT_EQ(routing.requestCount(), 1);
    const QJsonObject body = routing.requests().value(0).json();
    EXPECT_EQ(body.value("model").toString(), "openai/gpt-oss-120b");
    EXPECT_EQ(body.value("provider").toObject().value("only").toArray(), QJsonArray { "Groq" });
    const QJsonArray messages = body.value("messages").toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].toObject().value("role").toString(), "system");
    EXPECT_TRUE(messages[0].toObject().value("content").toString().startsWith(
        QuickFixPreferences::defaultPrompt + QStringLiteral("\n\n") + QuickFixPreferences::languageHintPrefix));
    EXPECT_EQ(messages[1].toObject().value("role").toString(), "user");
    EXPECT_EQ(messages[1].toObject().value("content").toString(), "teh cat");
    EXPECT_EQ(routing.requests().value(0).header("Authorization"), "Bearer sk-cached");

    EXPECT_EQ(event.value("result"), "succeeded");
    EXPECT_EQ(event.value("client_platform"), "mac");
    EXPECT_EQ(event.value("source_app"), "Text Editor");
    EXPECT_EQ(event.value("source_bundle_id"), "org.gnome.gedit");
    EXPECT_EQ(event.value("had_existing_selection"), true);
    EXPECT_EQ(event.value("input_format"), "plain");
    EXPECT_EQ(event.value("input_word_count").toInt(), 2);
    EXPECT_EQ(event.value("output_char_count").toInt(), 7);
    EXPECT_EQ(event.value("model"), "openai/gpt-oss-120b");
    EXPECT_EQ(event.value("key_refreshed"), false);
    EXPECT_EQ(event.value("custom_prompt"), false);
    EXPECT_TRUE(event.contains("rewrite_time_ms"));
    EXPECT_FALSE(event.contains("error"));
    EXPECT_TRUE(reporter.events().isEmpty());

    // The success notice opens the changes card.
    ASSERT_TRUE(status.successTap);
    status.successTap();
    EXPECT_EQ(status.calls.last(), "changes");
    EXPECT_EQ(events("quick_fix_changes_shown").value(0).value("trigger"), "success_panel");
}

// The system message carries the rules of the form the text was captured in: Markdown and
// mentions for Slack, mentions alone for Lexical, the prompt alone for plain text.
TEST_F(QuickFixServiceTest, TheSystemPromptFollowsTheCaptureFormat)
{
    const auto slack = SlackTexty::parse(
        QStringLiteral(R"({"ops":[{"insert":"teh "},{"insert":"cat","attributes":{"bold":true}},{"insert":"\n"}]})"));
    const auto lexical = LexicalClipboard::parse(QStringLiteral(R"({"namespace":"n","nodes":[{"type":"paragraph",)"
                                                                R"("children":[{"type":"mention","text":"Ann"}]}]})"));
    ASSERT_TRUE(slack && lexical);
    const struct {
        const char *name;
        QuickFixTextFormat format;
        QStringList rules;
    } cases[] = {
        { "slack", QuickFixTextFormat::slackMarkdown(*slack),
            { QuickFixPreferences::markdownRule, QuickFixPreferences::mentionRule } },
        { "lexical", QuickFixTextFormat::lexicalDocument(*lexical), { QuickFixPreferences::mentionRule } },
        { "plain", QuickFixTextFormat::plain(), {} },
    };
    for (const auto &c : cases) {
        text.capture->format = c.format;
        const qsizetype before = routing.requestCount();
        run();
        ASSERT_EQ(routing.requestCount(), before + 1) << c.name;
        const QString system = routing.requests()
                                   .value(before)
                                   .json()
                                   .value("messages")
                                   .toArray()[0]
                                   .toObject()
                                   .value("content")
                                   .toString();
        const QString expected
            = (QStringList { QuickFixPreferences::defaultPrompt } + c.rules).join(QStringLiteral("\n\n"));
        EXPECT_TRUE(system.startsWith(expected + QStringLiteral("\n\n") + QuickFixPreferences::languageHintPrefix))
            << c.name << ": " << system.toStdString();
        EXPECT_EQ(
            system.contains(QuickFixPreferences::markdownRule), c.rules.contains(QuickFixPreferences::markdownRule))
            << c.name;
        EXPECT_EQ(system.contains(QuickFixPreferences::mentionRule), c.rules.contains(QuickFixPreferences::mentionRule))
            << c.name;
    }
}

TEST_F(QuickFixServiceTest, WithoutTheFeatureFlagNothingHappens)
{
    account.quickFix = false;
    service().startQuickFix();
    EXPECT_FALSE(service().isRunning());
    QCoreApplication::processEvents();
    EXPECT_TRUE(status.calls.isEmpty());
    EXPECT_TRUE(finishedEvents().isEmpty());
    EXPECT_EQ(text.captures, 0);
}

// Endings before any request: the notice and the five base properties only.
TEST_F(QuickFixServiceTest, EarlyEndingsShowTheirNotice)
{
    struct Case {
        const char *name;
        std::function<void(QuickFixServiceTest &)> arrange;
        const char *notice;
        const char *result;
    };
    const Case cases[] = {
        { "signedOut", [](QuickFixServiceTest &t) { t.account.session = false; }, "Sign in to use Quick Fix",
            "signed_out" },
        { "password", [](QuickFixServiceTest &t) { t.field->role = AccessibilityRole::secureTextField; },
            "Click in a text field to use Quick Fix", "not_editable" },
        { "noFrontmost", [](QuickFixServiceTest &t) { t.workspace.frontmost.reset(); },
            "Click in a text field to use Quick Fix", "not_editable" },
        { "terminal", [](QuickFixServiceTest &t) { t.workspace.frontmost->wmClass = QStringLiteral("XTerm"); },
            "Quick Fix does not work in terminals", "not_editable" },
        { "nothingCaptured", [](QuickFixServiceTest &t) { t.text.capture.reset(); }, "No text to fix", "no_text" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        status.calls.clear();
        c.arrange(*this);
        const QVariantMap event = run();
        EXPECT_EQ(status.calls, (QStringList { QStringLiteral("message ") + c.notice, "hide 1000" }));
        EXPECT_EQ(event.value("result"), c.result);
        if (QString::fromLatin1(c.result) != "no_text") {
            EXPECT_EQ(event.size(), 5) << event.keys().join(',').toStdString();
        }
        EXPECT_TRUE(text.replaced.isEmpty());
        EXPECT_EQ(routing.requestCount(), 0);
        // Back to a usable field for the next case.
        account.session = true;
        field->role = AccessibilityRole::textField;
        workspace.frontmost = workspace.running.value(0);
        text.capture = plainCapture(QStringLiteral("teh cat"));
    }
    EXPECT_EQ(finishedEvents().value(2).value("source_app"), "unknown");
    EXPECT_EQ(finishedEvents().value(2).value("source_bundle_id"), "unknown");
}

struct FailureCase {
    const char *name;
    std::optional<FakeReply> keyReply; // the key endpoint's answer; none keeps the cached key
    QList<FakeReply> chatReplies;
    const char *notice;
    const char *error;
    bool reported;
    bool keyRefreshed;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class QuickFixServiceFailures : public QuickFixServiceTest, public testing::WithParamInterface<FailureCase> { };

TEST_P(QuickFixServiceFailures, EndInTheirNotice)
{
    const FailureCase &c = GetParam();
    if (c.keyReply) {
        runTask(cache.removeKey(aliceAccount));
        backend.setReply(keysPath, *c.keyReply);
    }
    for (const FakeReply &reply : c.chatReplies)
        routing.queue(reply);
    const QVariantMap event = run();
    EXPECT_EQ(
        status.calls, (QStringList { "busy Quick fixing...", QStringLiteral("message ") + c.notice, "hide 1000" }));
    EXPECT_EQ(event.value("result"), "rewrite_failed");
    EXPECT_EQ(event.value("error"), c.error);
    EXPECT_EQ(event.value("key_refreshed"), c.keyRefreshed);
    EXPECT_FALSE(event.contains("output_word_count"));
    EXPECT_TRUE(text.replaced.isEmpty());
    EXPECT_FALSE(service().lastFix());
    const auto reports = reporter.events();
    // The key endpoint's own failures are reported by the backend client, not here.
    qsizetype quickFixReports = 0;
    for (const auto &report : reports) {
        if (tag(report, "error_area") != "quick_fix")
            continue;
        ++quickFixReports;
        EXPECT_EQ(tag(report, "quick_fix_stage"), "rewrite");
        for (const QVariant &value : report.scope.extras)
            EXPECT_FALSE(value.toString().contains("sk-")) << "a key reached a report";
    }
    EXPECT_EQ(quickFixReports, c.reported ? 1 : 0);
}

FakeReply refused()
{
    return FakeReply::json({ { "error", QJsonObject { { "message", "bad key" } } } }, 401);
}

INSTANTIATE_TEST_SUITE_P(QuickFixService, QuickFixServiceFailures,
    testing::Values(FailureCase { "chatBusy", std::nullopt,
                        { FakeReply::json({}, 429).withRetryAfter("0"), FakeReply::json({}, 429).withRetryAfter("0"),
                            FakeReply::json({}, 429).withRetryAfter("0") },
                        "Servers are busy. Try again in a moment.", "http_429", true, false },
        FailureCase { "keyServiceBusy", FakeReply::json({ { "error", "slow down" } }, 429), {},
            "Quick Fix is unavailable. Try again later.", "http_429", false, false },
        FailureCase { "keyServiceError", FakeReply::json({ { "error", "oops" } }, 500), {}, "Couldn't rewrite text",
            "unknown", false, false },
        FailureCase { "keyServiceDown", FakeReply::drop(), {}, "Couldn't rewrite text", "network", false, false },
        FailureCase { "emptyCompletion", std::nullopt, { FakeRoutingService::completion(QString()) },
            "Couldn't rewrite text", "empty_completion", true, false },
        FailureCase { "undecodable", std::nullopt, { FakeReply::rawJson("{not json") }, "Couldn't rewrite text",
            "invalid_response", true, false },
        FailureCase { "chatDropped", std::nullopt, { FakeReply::drop(), FakeReply::drop(), FakeReply::drop() },
            "Couldn't rewrite text", "network", true, false },
        FailureCase { "refusedTwice", keyReply(QStringLiteral("sk-fresh")), { refused(), refused() },
            "Couldn't rewrite text", "http_401", true, true }),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(QuickFixServiceTest, RefusedKeyIsReplacedOnce)
{
    routing.queue(refused());
    backend.setReply(keysPath, keyReply(QStringLiteral("sk-fresh")));
    const QVariantMap event = run();
    EXPECT_EQ(event.value("result"), "succeeded");
    EXPECT_EQ(event.value("key_refreshed"), true);
    EXPECT_EQ(keychain.item(keyService, aliceAccount), "sk-fresh");
    ASSERT_EQ(routing.requestCount(), 2);
    EXPECT_EQ(routing.requests().value(1).header("Authorization"), "Bearer sk-fresh");
    EXPECT_EQ(backend.requests(keysPath).value(0).header("Authorization"), "Bearer access-token");
}

TEST_F(QuickFixServiceTest, WithoutUserTheKeyStepFailsAsAuthenticationRequired)
{
    account.user.reset();
    const QVariantMap event = run();
    EXPECT_EQ(status.calls.value(1), "message Couldn't rewrite text");
    EXPECT_EQ(event.value("error"), "http_401");
    EXPECT_TRUE(reporter.events().isEmpty());
    EXPECT_EQ(routing.requestCount(), 0);
}

TEST_F(QuickFixServiceTest, FailedInsertionIsReportedAndKeepsTheLastFix)
{
    text.replaceSucceeds = false;
    const QVariantMap event = run();
    EXPECT_EQ(status.calls, (QStringList { "busy Quick fixing...", "message Couldn't insert text", "hide 1000" }));
    EXPECT_EQ(event.value("result"), "insert_failed");
    EXPECT_EQ(event.value("output_word_count").toInt(), 2);
    EXPECT_FALSE(service().lastFix());
    ASSERT_EQ(reporter.events().size(), 1);
    EXPECT_EQ(tag(reporter.events()[0], "quick_fix_stage"), "insert");
    EXPECT_EQ(reporter.events()[0].error.localizedDescription, "Quick Fix could not insert the rewritten text");
}

TEST_F(QuickFixServiceTest, EscapeDuringTheRewriteCancelsWithoutNotice)
{
    routing.setReply(FakeReply::stall());
    service().startQuickFix();
    ASSERT_TRUE(waitUntil([&] { return routing.requestCount() == 1; }));
    EXPECT_EQ(status.calls, QStringList { "busy Quick fixing..." });
    status.pressEscape();
    EXPECT_FALSE(service().isRunning());
    ASSERT_TRUE(waitUntil([&] { return !finishedEvents().isEmpty(); }));
    EXPECT_EQ(finishedEvents()[0].value("result"), "cancelled");
    EXPECT_EQ(finishedEvents()[0].value("key_refreshed"), false);
    EXPECT_EQ(status.calls, (QStringList { "busy Quick fixing...", "hide", "hide" }));
    EXPECT_TRUE(text.replaced.isEmpty());
    EXPECT_TRUE(reporter.events().isEmpty());
    EXPECT_FALSE(status.cancellable);
}

// A second press cancels the first run, whose end leaves the second one's panel alone; the
// second capture waits until the first is done with the clipboard.
TEST_F(QuickFixServiceTest, SecondPressTakesOverWithoutSharingTheClipboard)
{
    text.holdCapture = true;
    service().startQuickFix();
    ASSERT_TRUE(waitUntil([&] { return text.captures == 1; }));
    service().startQuickFix();
    QTest::qWait(50);
    EXPECT_EQ(text.captures, 1) << "the second capture waits for the first";
    text.holdCapture = false;
    ASSERT_TRUE(waitUntil([&] { return finishedEvents().size() == 2 && !service().isRunning(); }));
    EXPECT_EQ(finishedEvents()[0].value("result"), "cancelled");
    EXPECT_EQ(finishedEvents()[1].value("result"), "succeeded");
    EXPECT_EQ(text.maxOpenClipboardUsers, 1);
    EXPECT_EQ(text.replaced, QStringList { "the cat" });
    EXPECT_FALSE(status.calls.contains("hide"));
}

TEST_F(QuickFixServiceTest, PresentationFollowsTheSettings)
{
    struct Case {
        const char *name;
        std::optional<bool> showsChanges;
        std::optional<bool> showsSuccess;
        const char *rewrite;
        QStringList calls;
        const char *trigger;
    };
    const Case cases[] = {
        { "defaults", std::nullopt, std::nullopt, "the cat", { "success tappable", "hide 3000" }, nullptr },
        { "noChange", std::nullopt, std::nullopt, "teh cat", { "success", "hide 1000" }, nullptr },
        { "always", true, std::nullopt, "the cat", { "changes" }, "always" },
        { "alwaysNoChange", true, std::nullopt, "teh cat", { "success", "hide 1000" }, nullptr },
        { "bothOff", false, false, "the cat", { "hide" }, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.remove(QuickFixService::showsChangesSetting.key());
        defaults.remove(QuickFixPreferences::showsSuccessPanelKey);
        if (c.showsChanges)
            defaults.set(QuickFixService::showsChangesSetting.key(), *c.showsChanges);
        if (c.showsSuccess)
            defaults.set(QuickFixPreferences::showsSuccessPanelKey, *c.showsSuccess);
        routing.setReply(FakeRoutingService::completion(QString::fromLatin1(c.rewrite)));
        status.calls.clear();
        const qsizetype shownBefore = events("quick_fix_changes_shown").size();
        run();
        EXPECT_EQ(status.calls.mid(1), c.calls);
        const auto shown = events("quick_fix_changes_shown");
        if (c.trigger)
            EXPECT_EQ(shown.value(shownBefore).value("trigger"), c.trigger);
        else
            EXPECT_EQ(shown.size(), shownBefore);
    }
}

TEST_F(QuickFixServiceTest, ShowLastQuickFix)
{
    service().showLastQuickFix(true);
    EXPECT_EQ(status.calls, (QStringList { "message No Quick Fix yet", "hide 1000" }));

    routing.setReply(FakeRoutingService::completion(QStringLiteral("teh cat")));
    run();
    status.calls.clear();
    service().showLastQuickFix(false);
    EXPECT_EQ(status.calls, (QStringList { "message No changes in the last Quick Fix", "hide 1000" }));

    routing.setReply(FakeRoutingService::completion(QStringLiteral("the cat")));
    run();
    status.calls.clear();
    service().showLastQuickFix(true);
    service().showLastQuickFix(false);
    EXPECT_EQ(status.calls, (QStringList { "changes", "changes" }));
    const auto shown = events("quick_fix_changes_shown");
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].value("trigger"), "menu_bar");
    EXPECT_EQ(shown[1].value("trigger"), "shortcut");

    // Nothing while a run is in progress.
    routing.setReply(FakeReply::stall());
    service().startQuickFix();
    status.calls.clear();
    service().showLastQuickFix(true);
    EXPECT_TRUE(status.calls.isEmpty());
}

TEST(QuickFixAnalyticsTest, ErrorCodes)
{
    const std::pair<std::function<void()>, const char *> cases[] = {
        { [] { throw OpenRouterClientError::invalidResponse(); }, "invalid_response" },
        { [] { throw OpenRouterClientError::emptyCompletion(); }, "empty_completion" },
        { [] { throw OpenRouterClientError::httpStatus(429, {}); }, "http_429" },
        { [] { throw OpenRouterClientError::httpStatus(401, {}); }, "http_401" },
        { [] { throw OpenRouterClientError::httpStatus(503, {}); }, "http_503" },
        { [] { throw OpenRouterClientError::transferFailed(PlatformError::url(PlatformError::TimedOut)); }, "network" },
        { [] { throw APIClientError::httpError(429, "busy"); }, "http_429" },
        { [] { throw APIClientError::httpError(401, "no"); }, "http_401" },
        { [] { throw APIClientError::httpError(503, "down"); }, "unknown" },
        { [] { throw APIClientError::networkError("offline"); }, "network" },
        { [] { throw APIClientError::decodingError("bad"); }, "unknown" },
        { [] { throw APIClientError::invalidURL(); }, "unknown" },
        { [] { throw APIClientError::invalidResponse(); }, "unknown" },
        { [] { throw std::runtime_error("other"); }, "unknown" },
    };
    for (const auto &[raise, code] : cases) {
        try {
            raise();
        } catch (const std::exception &error) {
            EXPECT_EQ(QuickFixService::analyticsErrorCode(error), code) << error.what();
        }
    }
}

TEST(QuickFixAnalyticsTest, CrashScopeCarriesTheChatServiceInformation)
{
    const auto error = OpenRouterClientError::httpStatus(502, { std::nullopt, std::nullopt, "Groq", std::nullopt });
    CrashReportScope scope;
    QuickFixService::configureCrashScope(scope, "rewrite", QuickFixService::reportedError(error), error);
    EXPECT_EQ(scope.tags.at("error_area"), "quick_fix");
    EXPECT_EQ(scope.tags.at("quick_fix_stage"), "rewrite");
    EXPECT_EQ(scope.extras.value("http_status").toInt(), 502);
    EXPECT_EQ(scope.extras.value("openrouter_provider_name"), "Groq");
    for (const char *absent : { "retry_after", "openrouter_error_type", "openrouter_provider_code" })
        EXPECT_FALSE(scope.extras.contains(absent)) << absent;
    EXPECT_TRUE(scope.extras.contains("error_domain"));
    EXPECT_TRUE(scope.extras.contains("error_code"));

    // A failed transfer is reported as its URL error.
    const auto transfer = OpenRouterClientError::transferFailed(PlatformError::url(PlatformError::TimedOut));
    const PlatformError reported = QuickFixService::reportedError(transfer);
    EXPECT_TRUE(reported.isURLError(PlatformError::TimedOut));
    CrashReportScope transferScope;
    QuickFixService::configureCrashScope(transferScope, "rewrite", reported, transfer);
    EXPECT_EQ(transferScope.extras.value("error_domain"), PlatformError::urlErrorDomain);
    EXPECT_EQ(transferScope.extras.value("error_code").toLongLong(), PlatformError::TimedOut);
    EXPECT_FALSE(transferScope.extras.contains("http_status"));
}

TEST(QuickFixAnalyticsTest, WordsAndCharacters)
{
    EXPECT_EQ(QuickFixService::wordCount(QStringLiteral("one  two\nthree ")), 3);
    EXPECT_EQ(QuickFixService::wordCount(QStringLiteral("\u2028a\u0085b\u2029")), 2);
    EXPECT_EQ(QuickFixService::wordCount(QString()), 0);
    EXPECT_EQ(UnicodeText::graphemeCount(QStringLiteral("\U0001F469\u200D\U0001F4BB")), 1);
}
