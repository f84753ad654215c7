#include "backend/ConversationAPIClient.h"

#include "BackendTestSupport.h"

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QString linkPath = QStringLiteral("/connectors/link");
const QString statusPath = QStringLiteral("/connectors/status");

class ConnectorsTest : public BackendTest {
protected:
    ConversationAPIClient client() { return ConversationAPIClient(http(), &provider); }
    FakeTokenProvider provider { QStringLiteral("tok") };
};

} // namespace

TEST(ConnectorProviderTest, RawValuesAndOrder)
{
    EXPECT_EQ(allConnectorProviders(),
        (QList<ConnectorProvider> {
            ConnectorProvider::Gmail, ConnectorProvider::Outlook, ConnectorProvider::GoogleCalendar }));
    EXPECT_EQ(rawValue(ConnectorProvider::GoogleCalendar), "googlecalendar");
}

TEST_F(ConnectorsTest, LinkPostsTheProviderWordWithBearer)
{
    backend.setReply(linkPath,
        FakeReply::json({ { "result",
                              QJsonObject { { "redirect_url", "https://auth.example/x?y=1" },
                                  { "expires_at", "2026-01-01T00:00:00Z" }, { "other", 1 } } },
            { "ignored", true } }));
    const auto out = outcomeOf(client().createConnectorLink(ConnectorProvider::GoogleCalendar));
    ASSERT_TRUE(out.value) << (out.error ? out.error->what() : "");
    EXPECT_EQ(out.value->redirectURL, QUrl("https://auth.example/x?y=1"));
    EXPECT_EQ(out.value->expiresAt, "2026-01-01T00:00:00Z");
    EXPECT_FALSE(out.value->connectedAccountId.has_value());
    const RecordedRequest r = onlyRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok");
    EXPECT_EQ(QJsonDocument::fromJson(r.body).object(), (QJsonObject { { "provider", "googlecalendar" } }));
}

TEST_F(ConnectorsTest, StatusIsAGetWithOnlyTheBearerAndKeepsServerOrder)
{
    backend.setReply(statusPath,
        FakeReply::json({ { "connectors",
            QJsonArray { QJsonObject { { "provider", "outlook" }, { "isConnected", false } },
                QJsonObject { { "provider", "gmail" }, { "isConnected", true }, { "connectedAccountId", "acc" },
                    { "status", QJsonValue::Null } } } } }));
    const auto out = outcomeOf(client().fetchConnectorStatuses());
    ASSERT_TRUE(out.value);
    ASSERT_EQ(out.value->size(), 2);
    EXPECT_EQ(out.value->at(0).provider, ConnectorProvider::Outlook);
    EXPECT_FALSE(out.value->at(0).connectedAccountId.has_value());
    EXPECT_TRUE(out.value->at(1).isConnected);
    EXPECT_EQ(out.value->at(1).connectedAccountId, "acc");
    EXPECT_FALSE(out.value->at(1).status.has_value());
    const RecordedRequest r = onlyRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok");
    EXPECT_FALSE(r.hasHeader("Content-Type"));
}

TEST_F(ConnectorsTest, EmptyListIsEmpty)
{
    backend.setReply(statusPath, FakeReply::json({ { "connectors", QJsonArray {} } }));
    const auto out = outcomeOf(client().fetchConnectorStatuses());
    ASSERT_TRUE(out.value);
    EXPECT_TRUE(out.value->isEmpty());
}

TEST_F(ConnectorsTest, UndecodableAnswersFailWhole)
{
    const QList<QPair<QString, QByteArray>> cases {
        { statusPath,
            R"({"connectors":[{"provider":"gmail","isConnected":true},{"provider":"slack","isConnected":true}]})" },
        { statusPath, R"({"connectors":[{"provider":"Gmail","isConnected":true}]})" },
        { statusPath, R"({"connectors":[{"provider":"gmail"}]})" },
        { statusPath, R"({"items":[]})" },
        { linkPath, R"({"redirect_url":"https://a.example"})" },
        { linkPath, R"({"result":{"redirect_url":"http://exa mple.com"}})" },
        { linkPath, R"({"result":{"redirect_url":""}})" },
    };
    for (const auto &[path, body] : cases) {
        backend.setReply(path, FakeReply::text(body, 200, "application/json"));
        const auto out = path == statusPath ? outcomeOf(client().fetchConnectorStatuses()).error
                                            : outcomeOf(client().createConnectorLink(ConnectorProvider::Gmail)).error;
        ASSERT_TRUE(out) << body.constData();
        EXPECT_EQ(out->kind(), APIClientError::Kind::DecodingError) << body.constData();
    }
}

TEST_F(ConnectorsTest, ErrorStatusesUseTheErrorMemberOrTheFallback)
{
    backend.setReply(statusPath, FakeReply::json({ { "error", "Token expired" } }, 401));
    backend.setReply(linkPath, FakeReply::text("<html>", 500));
    const auto status = outcomeOf(client().fetchConnectorStatuses());
    ASSERT_TRUE(status.error);
    EXPECT_EQ(status.error->message(), "API error (401): Token expired");
    const auto link = outcomeOf(client().createConnectorLink(ConnectorProvider::Gmail));
    ASSERT_TRUE(link.error);
    EXPECT_EQ(link.error->message(), "API error (500): Failed to create connector link");

    backend.setReply(statusPath, FakeReply::text("not json", 500));
    EXPECT_EQ(outcomeOf(client().fetchConnectorStatuses()).error->detail(), "Failed to fetch connectors");
    backend.setReply(statusPath, FakeReply::json({ { "connectors", QJsonArray {} } }, 201));
    EXPECT_EQ(outcomeOf(client().fetchConnectorStatuses()).error->statusCode(), 201);
}

TEST_F(ConnectorsTest, NoTokenOrNoProviderFailsBeforeSending)
{
    FakeTokenProvider none(std::nullopt);
    const auto noToken = outcomeOf(ConversationAPIClient(http(), &none).fetchConnectorStatuses());
    ASSERT_TRUE(noToken.error);
    EXPECT_EQ(noToken.error->message(), "API error (401): Authentication required");
    EXPECT_EQ(none.calls, 1);

    auto *gone = new FakeTokenProvider(QStringLiteral("tok"));
    const ConversationAPIClient orphan(http(), gone);
    delete gone;
    const auto noProvider = outcomeOf(orphan.createConnectorLink(ConnectorProvider::Outlook));
    ASSERT_TRUE(noProvider.error);
    EXPECT_EQ(noProvider.error->statusCode(), 401);

    const ConversationAPIClient badURL(
        APIHTTPClient(QStringLiteral("http://exa mple.com"), &session, SystemClock::shared()), &none);
    EXPECT_EQ(outcomeOf(badURL.fetchConnectorStatuses()).error->statusCode(), 401) << "the token comes before the URL";
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(reporter.events().isEmpty());
}
