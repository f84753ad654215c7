#include "backend/AppAPIClient.h"

#include "BackendTestSupport.h"
#include "app/VersionNumber.h"
#include "support/TestCase.h"

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QString deletePath = QStringLiteral("/auth/delete-account");

class AppAPIClientTest : public BackendTest {
protected:
    AppAPIClient client() { return AppAPIClient(http()); }
};

} // namespace

TEST_F(AppAPIClientTest, VersionPolicyIsAPlainGetWithoutHeaders)
{
    backend.setReply(QStringLiteral("/app/version-policy"),
        FakeReply::json({ { "minimumVersion", " 1.4 " }, { "minimumIosVersion", "2" } }));
    const auto out = outcomeOf(client().fetchVersionPolicy());
    ASSERT_TRUE(out.value);
    EXPECT_EQ(out.value->minimumVersion, " 1.4 ") << "returned unchanged";
    EXPECT_EQ(out.value->minimumIosVersion, "2");
    const RecordedRequest r = onlyRequest();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/app/version-policy");
    EXPECT_FALSE(r.hasHeader("Authorization"));
    EXPECT_FALSE(r.hasHeader("Content-Type"));
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(AppAPIClientTest, VersionPolicyErrorStatusUsesTheErrorMember)
{
    backend.setReply(QStringLiteral("/app/version-policy"), FakeReply::json({ { "error", "maintenance" } }, 503));
    const auto out = outcomeOf(client().fetchVersionPolicy());
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->message(), "API error (503): maintenance");
}

TEST_F(AppAPIClientTest, CheckUserPostsOnlyTheAddressWithoutToken)
{
    backend.setReply(QStringLiteral("/auth/check-user"),
        FakeReply::json({ { "exists", true }, { "provider", "google" }, { "verified", true } }));
    const auto out = outcomeOf(client().checkUser(QStringLiteral(" Mixed@Case.example ")));
    ASSERT_TRUE(out.value);
    EXPECT_EQ(out.value->provider, "google");
    EXPECT_EQ(out.value->verified, true);
    const RecordedRequest r = onlyRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_FALSE(r.hasHeader("Authorization"));
    EXPECT_EQ(QJsonDocument::fromJson(r.body).object(), (QJsonObject { { "email", " Mixed@Case.example " } }));
}

TEST_F(AppAPIClientTest, DeleteAccountSendsBearerAndSucceedsOnSuccessTrue)
{
    backend.setReply(deletePath, FakeReply::json({ { "success", true } }));
    const auto out = outcomeOf(client().deleteAccount(QStringLiteral("tok")));
    EXPECT_TRUE(out.value);
    const RecordedRequest r = onlyRequest();
    EXPECT_EQ(r.method, "DELETE");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok");
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_TRUE(reporter.events().isEmpty());
}

struct DeleteCase {
    const char *name;
    FakeReply reply;
    int status;
    QString message;
    QString errorType;
    QString stage;
    QString details;
};

class AppAPIClientDeleteTest : public AppAPIClientTest, public ::testing::WithParamInterface<DeleteCase> { };

TEST_P(AppAPIClientDeleteTest, FailuresCarryTheRulesMessageAndReport)
{
    const DeleteCase &c = GetParam();
    backend.setReply(deletePath, c.reply);
    const auto out = outcomeOf(client().deleteAccount(QStringLiteral("tok")));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::HttpError);
    EXPECT_EQ(out.error->statusCode(), c.status);
    EXPECT_EQ(out.error->detail(), c.message);
    const auto report = onlyReport();
    EXPECT_EQ(tag(report, "api_endpoint"), deletePath);
    EXPECT_EQ(tag(report, "api_stage"), c.stage);
    EXPECT_EQ(tag(report, "api_error_type"), c.errorType);
    EXPECT_EQ(report.scope.extras.value("details").toString(), c.details);
    EXPECT_EQ(report.scope.extras.contains("status_code"), c.stage == "http_status");
}

INSTANTIATE_TEST_SUITE_P(Answers, AppAPIClientDeleteTest,
    ::testing::Values(
        DeleteCase { "RefusedWithoutMessage", FakeReply::json({ { "success", false } }), 200, "Account deletion failed",
            "api_error", "decode_response", "Account deletion reported failure" },
        DeleteCase { "RefusedWithMessage", FakeReply::json({ { "success", false }, { "message", "Pending invoices" } }),
            200, "Pending invoices", "api_error", "decode_response", "Pending invoices" },
        DeleteCase { "Unauthorized", FakeReply::json({ { "error", "whatever" } }, 401), 401,
            "Authentication required. Please sign in again.", "auth_required", "http_status",
            R"({"error":"whatever"})" },
        DeleteCase { "ServerErrorPlainText", FakeReply::text("boom", 500), 500, "Failed to delete account",
            "http_error", "http_status", "boom" },
        DeleteCase { "ServerErrorMember", FakeReply::json({ { "error", "Not allowed" } }, 403), 403, "Not allowed",
            "http_error", "http_status", R"({"error":"Not allowed"})" },
        DeleteCase {
            "NoContent", FakeReply::text("", 204), 204, "Failed to delete account", "http_error", "http_status", "" }),
    test::CaseName());

TEST_F(AppAPIClientTest, DeleteAccountUndecodableOKBodyIsADecodingError)
{
    backend.setReply(deletePath, FakeReply::json({ { "message", "no success member" } }));
    const auto out = outcomeOf(client().deleteAccount(QStringLiteral("tok")));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::DecodingError);
    EXPECT_EQ(tag(onlyReport(), "api_stage"), "decode_response");
}

struct VersionCase {
    const char *a;
    const char *b;
    bool aLower;
    bool bLower;
};

TEST(VersionComparisonTest, Table)
{
    const VersionCase cases[] = {
        { "1.2", "1.2.0", false, false },
        { "1.9", "1.10", true, false },
        { "2.0-beta", "2.0", false, false },
        { "1..3", "1.0.3", false, false },
        { "", "0.0.1", true, false },
        { "v2.0", "1.0", true, false },
        { "1.2.3.4.5.6.7.8.9", "1.2.3.4.5.6.7.8.10", false, false },
        { "1.0.0.0.0.0.0.0.5", "1.0.0.0.0.0.0.0.1", false, false },
        { "99999999999999999999", "0", false, false },
        { "99999999999999999999.1", "0.2", true, false },
        { "1.99.99", "2", true, false },
        { "10rc2", "9", false, true },
        { "1.beta", "1.0", false, false },
        { "1.-1", "1.0", false, false },
        { "\u0661.2", "0.2", false, false }, // Arabic-Indic one: numeric, but not an ASCII digit
        { "1\u00bd", "1", true, false }, // a fraction in the run makes the component 0
        { "9223372036854775807", "9223372036854775806", false, true },
        { "", "0", false, false },
        { "", "0.0", false, false },
    };
    for (const VersionCase &c : cases) {
        EXPECT_EQ(isVersionLowerThan(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.aLower) << c.a << " < " << c.b;
        EXPECT_EQ(isVersionLowerThan(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), c.bLower) << c.b << " < " << c.a;
    }
}

TEST(VersionComparisonTest, Components)
{
    EXPECT_EQ(versionComponents("1..3"), (QList<qint64> { 1, 0, 3 }));
    EXPECT_EQ(versionComponents(""), (QList<qint64> { 0 }));
    EXPECT_EQ(versionComponents("3-beta.10rc2.x"), (QList<qint64> { 3, 10, 0 }));
    EXPECT_EQ(versionComponents("1.2.3.4.5.6.7.8.9").size(), 8);
    EXPECT_EQ(versionComponents(QString(20, u'9')), (QList<qint64> { 0 }));
    // A keycap one is one character whose first code point is a digit: the run is not ASCII.
    EXPECT_EQ(versionComponents(QString::fromUtf8("1\xEF\xB8\x8F\xE2\x83\xA3.2")), (QList<qint64> { 0, 2 }));
}
