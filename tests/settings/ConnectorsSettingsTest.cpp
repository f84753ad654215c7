#include "settings/ConnectorsSettingsViewModel.h"
#include "support/FakeBackend.h"
#include "support/FakeTokenProvider.h"
#include "support/RecordingUrlOpener.h"
#include "support/TestEnvironment.h"

#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>
#include <memory>

namespace lirwen {
namespace {

const QString linkPath = QStringLiteral("/connectors/link");
const QString statusPath = QStringLiteral("/connectors/status");

QJsonObject statuses(const QList<QPair<const char *, bool>> &entries)
{
    QJsonArray list;
    for (const auto &[provider, connected] : entries)
        list.append(QJsonObject { { "provider", provider }, { "isConnected", connected } });
    return { { "connectors", list } };
}

test::FakeReply linkReply(const char *redirect)
{
    return test::FakeReply::json({ { "result", QJsonObject { { "redirect_url", redirect } } } });
}

class ConnectorsSettingsTest : public ::testing::Test {
protected:
    std::unique_ptr<ConnectorsSettingsViewModel> page(bool signedIn = true)
    {
        return std::make_unique<ConnectorsSettingsViewModel>(
            ConversationAPIClient(
                APIHTTPClient(backend.baseURL(), &session, SystemClock::shared()), signedIn ? &token : nullptr),
            opener);
    }
    // Keeps the next request of the path unanswered until `release`.
    void holdNext(const QString &path)
    {
        backend.setHandler(path, [this](const test::RecordedRequest &, QHttpServerResponder &&responder) {
            held = std::make_unique<QHttpServerResponder>(std::move(responder));
        });
    }
    void release(const test::FakeReply &reply)
    {
        ASSERT_TRUE(test::waitUntil([&] { return held != nullptr; }));
        test::FakeBackend::respond(reply, std::move(*held));
        held.reset();
    }
    static QVariantMap row(const ConnectorsSettingsViewModel &model, int group, int index)
    {
        return model.groups().at(group).toMap().value(QStringLiteral("providers")).toList().at(index).toMap();
    }

    test::FakeBackend backend;
    QNetworkAccessManager session;
    test::FakeTokenProvider token { QStringLiteral("tok") };
    test::RecordingUrlOpener opener;
    std::unique_ptr<QHttpServerResponder> held;
};

TEST_F(ConnectorsSettingsTest, GroupsAreEmailThenCalendarAndTheFirstStatusDecides)
{
    const auto groups = ConnectorsSettingsViewModel::providerGroups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).title, QStringLiteral("Email"));
    EXPECT_EQ(groups.at(0).providers, (QList { ConnectorProvider::Gmail, ConnectorProvider::Outlook }));
    EXPECT_EQ(groups.at(1).providers, QList { ConnectorProvider::GoogleCalendar });

    backend.setReply(statusPath, test::FakeReply::json(statuses({ { "gmail", true }, { "gmail", false } })));
    auto model = page();
    model->appeared();
    ASSERT_TRUE(test::waitUntil([&] { return !model->isLoading(); }));
    EXPECT_TRUE(model->isConnected(ConnectorProvider::Gmail));
    EXPECT_FALSE(model->isConnected(ConnectorProvider::Outlook)); // no entry: not connected
    EXPECT_EQ(row(*model, 0, 0).value(QStringLiteral("connected")), true);
    EXPECT_EQ(row(*model, 1, 0).value(QStringLiteral("name")), QStringLiteral("Google Calendar"));
    EXPECT_EQ(backend.requests(statusPath).value(0).header("Authorization"), "Bearer tok");
}

TEST_F(ConnectorsSettingsTest, ALinkInFlightDisablesEveryConnectButtonAndOpensTheBrowserOnSuccess)
{
    holdNext(linkPath);
    auto model = page();
    model->connectProvider(QStringLiteral("gmail"));
    EXPECT_EQ(model->connectingProvider(), ConnectorProvider::Gmail);
    EXPECT_FALSE(model->isLoading()); // Refresh stays enabled
    release(linkReply("https://auth.example/gmail?state=1"));
    ASSERT_TRUE(test::waitUntil([&] { return !model->connectingProvider(); }));

    const test::RecordedRequest request = backend.requests(linkPath).value(0);
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), (QJsonObject { { "provider", "gmail" } }));
    EXPECT_EQ(opener.opened(), QList { QUrl(QStringLiteral("https://auth.example/gmail?state=1")) });
    EXPECT_EQ(model->successMessage(),
        QStringLiteral("Opened Gmail authorization in your browser. Refresh after approving access."));
    EXPECT_TRUE(model->errorMessage().isEmpty());
    // Statuses are not reloaded after a link.
    EXPECT_EQ(backend.requestCount(statusPath), 0);
    EXPECT_FALSE(model->isConnected(ConnectorProvider::Gmail));
}

TEST_F(ConnectorsSettingsTest, ALinkThatIsNotAWebAddressIsNotOpened)
{
    for (const char *redirect : { "file:///etc/passwd", "javascript:alert(1)", "x-pelko:run" }) {
        backend.setReply(linkPath, linkReply(redirect));
        auto model = page();
        model->connectProvider(ConnectorProvider::Outlook);
        ASSERT_TRUE(test::waitUntil([&] { return !model->connectingProvider(); })) << redirect;
        EXPECT_EQ(model->errorMessage(), QStringLiteral("Invalid response from server")) << redirect;
        EXPECT_TRUE(model->successMessage().isEmpty());
    }
    EXPECT_TRUE(opener.opened().isEmpty());
}

TEST_F(ConnectorsSettingsTest, FailuresShowTheClientsTextAndKeepTheStatuses)
{
    auto signedOut = page(false);
    signedOut->connectProvider(ConnectorProvider::Gmail);
    ASSERT_TRUE(test::waitUntil([&] { return !signedOut->connectingProvider(); }));
    EXPECT_EQ(signedOut->errorMessage(), QStringLiteral("API error (401): Authentication required"));
    EXPECT_EQ(backend.requestCount(linkPath), 0);

    backend.queueReply(statusPath, test::FakeReply::json(statuses({ { "outlook", true } })));
    auto model = page();
    model->refresh();
    ASSERT_TRUE(test::waitUntil([&] { return !model->isLoading(); }));
    ASSERT_TRUE(model->isConnected(ConnectorProvider::Outlook));

    const test::FakeReply failures[]
        = { test::FakeReply::text("<html>", 200, "text/html"), test::FakeReply::truncated("{\"connec"),
              test::FakeReply::json({ { "error", "boom" } }, 500), test::FakeReply::json({ { "error", "no" } }, 401) };
    for (const test::FakeReply &failure : failures) {
        backend.queueReply(statusPath, failure);
        model->refresh();
        ASSERT_TRUE(test::waitUntil([&] { return !model->isLoading(); }));
        EXPECT_FALSE(model->errorMessage().isEmpty());
        EXPECT_TRUE(model->isConnected(ConnectorProvider::Outlook));
    }
    // A new load clears only the error.
    backend.setReply(linkPath, linkReply("https://auth.example/o"));
    model->connectProvider(ConnectorProvider::Outlook);
    ASSERT_TRUE(test::waitUntil([&] { return !model->connectingProvider(); }));
    holdNext(statusPath);
    model->refresh();
    EXPECT_TRUE(model->errorMessage().isEmpty());
    EXPECT_FALSE(model->successMessage().isEmpty());
    release(test::FakeReply::json(statuses({})));
}

TEST_F(ConnectorsSettingsTest, TheFirstLoadEndsWithThePageWhileALinkStillOpensTheBrowser)
{
    holdNext(statusPath);
    auto model = page();
    model->appeared();
    ASSERT_TRUE(test::waitUntil([&] { return held != nullptr; }));
    backend.setReply(linkPath, linkReply("https://auth.example/late"));
    model->connectProvider(ConnectorProvider::GoogleCalendar);
    model.reset();
    EXPECT_TRUE(test::waitUntil([&] { return !opener.opened().isEmpty(); }));
    EXPECT_EQ(opener.opened().value(0), QUrl(QStringLiteral("https://auth.example/late")));
}

} // namespace
} // namespace lirwen
