#include "app/ProductAnalytics.h"

#include "app/BatchAnalyticsClient.h"
#include "app/CurrentUserEmailProviding.h"
#include "platform/Env.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/SerialQueue.h"
#include "platform/StoredFile.h"
#include "support/ManualClock.h"
#include "support/RecordingAnalyticsClient.h"
#include "support/RecordingHttpServer.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace std::chrono_literals;

namespace {

const QString projectKey = QStringLiteral("phc_test_project_key");

class FixedUserEmail final : public CurrentUserEmailProviding {
public:
    std::optional<QString> email;
    std::optional<QString> currentUserEmail() const override { return email; }
};

QJsonObject batchBody(const test::RecordedRequest &request)
{
    return QJsonDocument::fromJson(test::inflate(request.body)).object();
}

QStringList eventNames(const QJsonArray &batch)
{
    QStringList names;
    for (const QJsonValue &v : batch)
        names << v.toObject().value(QStringLiteral("event")).toString();
    return names;
}

// The client under test on the real analytics queue, a manual clock and a loopback host.
class ProductAnalyticsTest : public testing::Test {
protected:
    void SetUp() override { makeClient(); }

    void TearDown() override
    {
        dropClient();
        ProductAnalytics::setUserDefaults(nullptr);
        ProductAnalytics::setCurrentUserEmailSource(nullptr);
    }

    void makeClient()
    {
        m_client
            = std::make_unique<BatchAnalyticsClient>(m_env, m_clock, m_dir.filePath(QStringLiteral("distinct-id")));
        ProductAnalytics::setClient(m_client.get());
    }

    // The client's timer and network objects live on the queue: end them there.
    void dropClient()
    {
        idle();
        ProductAnalytics::setClient(nullptr);
        ProductAnalytics::analyticsQueue().post([this] { m_client.reset(); });
        idle();
    }

    void setUp()
    {
        ProductAnalytics::setUpClient(ProductAnalytics::configuration(projectKey, m_server.baseURL().toString()));
    }
    static void idle() { ProductAnalytics::analyticsQueue().waitForIdle(); }

    // Lets the flush interval pass and returns the batches the host received.
    QList<QJsonArray> flushByTimer(qsizetype expectedRequests = 1)
    {
        idle();
        m_clock.advance(45s);
        QList<QJsonArray> batches;
        if (!m_server.waitForRequests(expectedRequests))
            return batches;
        for (const auto &request : m_server.requests())
            batches << batchBody(request).value(QStringLiteral("batch")).toArray();
        return batches;
    }

    QJsonArray onlyBatch()
    {
        const auto batches = flushByTimer();
        return batches.size() == 1 ? batches.first() : QJsonArray();
    }

    QTemporaryDir m_dir;
    MapEnv m_env;
    test::ManualClock m_clock;
    test::RecordingHttpServer m_server;
    std::unique_ptr<BatchAnalyticsClient> m_client;
};

QJsonObject propertiesOf(const QJsonArray &batch, int i)
{
    return batch.at(i).toObject().value(QStringLiteral("properties")).toObject();
}

} // namespace

TEST_F(ProductAnalyticsTest, EventsBeforeSetUpAreHeldThenSentInOrderEvery45Seconds)
{
    ProductAnalytics::capture(QStringLiteral("auth_session_restored"),
        QVariantMap { { QStringLiteral("provider"), QStringLiteral("email") } });
    ProductAnalytics::capture(QStringLiteral("auth_token_refreshed"));
    setUp();
    ProductAnalytics::capture(QStringLiteral("app_launched"));
    idle();

    m_clock.advance(44s);
    EXPECT_FALSE(m_server.waitForRequests(1, 100));
    m_clock.advance(1s);
    ASSERT_TRUE(m_server.waitForRequests(1));

    const auto &request = m_server.requests().first();
    EXPECT_EQ(request.path, QStringLiteral("/batch/"));
    EXPECT_EQ(request.header("content-encoding"), QByteArray("gzip"));
    const QJsonObject body = batchBody(request);
    EXPECT_EQ(body.value(QStringLiteral("api_key")).toString(), projectKey);
    const QJsonArray batch = body.value(QStringLiteral("batch")).toArray();
    EXPECT_EQ(eventNames(batch),
        QStringList({ QStringLiteral("auth_session_restored"), QStringLiteral("auth_token_refreshed"),
            QStringLiteral("app_launched") }));
    EXPECT_EQ(propertiesOf(batch, 0).value(QStringLiteral("provider")).toString(), QStringLiteral("email"));
    const QString distinctID = propertiesOf(batch, 0).value(QStringLiteral("distinct_id")).toString();
    EXPECT_FALSE(distinctID.isEmpty());
    EXPECT_EQ(propertiesOf(batch, 2).value(QStringLiteral("distinct_id")).toString(), distinctID);
    EXPECT_EQ(batch.at(0).toObject().value(QStringLiteral("timestamp")).toString(),
        QStringLiteral("2026-01-01T12:00:00.000Z"));

    // "app_launched" has no properties of its own and no user properties.
    const QStringList launchedKeys = propertiesOf(batch, 2).keys();
    EXPECT_EQ(launchedKeys,
        QStringList({ QStringLiteral("$lib"), QStringLiteral("$lib_version"), QStringLiteral("distinct_id") }));

    // The next interval sends only what came since, and the identifier survives a new client.
    ProductAnalytics::capture(QStringLiteral("feedback_button_clicked"));
    const auto batches = flushByTimer(2);
    ASSERT_EQ(batches.size(), 2);
    EXPECT_EQ(eventNames(batches.at(1)), QStringList({ QStringLiteral("feedback_button_clicked") }));
    dropClient();
    makeClient();
    setUp();
    ProductAnalytics::capture(QStringLiteral("app_launched"));
    const auto afterRestart = flushByTimer(3);
    ASSERT_EQ(afterRestart.size(), 3);
    EXPECT_EQ(propertiesOf(afterRestart.at(2), 0).value(QStringLiteral("distinct_id")).toString(), distinctID);
}

TEST_F(ProductAnalyticsTest, AnIdentifierFileThatIsNotOursIsKeptAsideNeverWrittenOver)
{
    const QString path = m_dir.filePath(QStringLiteral("distinct-id"));
    const QByteArray notOurs("not an identifier");
    const QString aside = StoredFile::asidePath(path, notOurs);
    for (const bool asideBlocked : { false, true }) {
        dropClient();
        QDir(aside).removeRecursively();
        QFile::remove(aside);
        test::writeFile(path, notOurs);
        if (asideBlocked)
            QDir().mkpath(aside); // a folder where the copy should go
        makeClient();
        setUp();
        idle();
        if (asideBlocked) {
            EXPECT_EQ(test::readFile(path), notOurs);
        } else {
            EXPECT_EQ(test::readFile(aside), notOurs);
            EXPECT_FALSE(QUuid::fromString(QString::fromUtf8(test::readFile(path))).isNull());
        }
    }
}

TEST_F(ProductAnalyticsTest, UnderATestHostEventsBeforeSetUpAreDropped)
{
    m_env.set(QStringLiteral("XCTestConfigurationFilePath"), QStringLiteral("/tmp/host"));
    ProductAnalytics::capture(QStringLiteral("auth_session_restored"));
    setUp();
    ProductAnalytics::capture(QStringLiteral("app_launched"));
    EXPECT_EQ(eventNames(onlyBatch()), QStringList({ QStringLiteral("app_launched") }));
}

TEST_F(ProductAnalyticsTest, EmptyKeyOrHostTurnsTheClientOff)
{
    for (const auto &[key, host] :
        { std::pair { QString(), m_server.baseURL().toString() }, std::pair { projectKey, QString() } }) {
        dropClient();
        makeClient();
        ProductAnalytics::capture(QStringLiteral("auth_session_restored"));
        ProductAnalytics::setUpClient(ProductAnalytics::configuration(key, host));
        ProductAnalytics::capture(QStringLiteral("app_launched"));
        idle();
        m_clock.advance(45s);
        ProductAnalytics::flush(100);
        EXPECT_FALSE(m_server.waitForRequests(1, 100));
        idle();
        EXPECT_EQ(m_client->queuedCount(), 0);
    }
}

TEST_F(ProductAnalyticsTest, FlushSendsAtOnceWithoutWaitingForTheInterval)
{
    setUp();
    ProductAnalytics::capture(QStringLiteral("feedback_button_clicked"));
    // The host answers on this thread, which the flush blocks: give up on the answer quickly.
    ProductAnalytics::flush(50);
    ASSERT_TRUE(m_server.waitForRequests(1));
    EXPECT_EQ(eventNames(batchBody(m_server.requests().first()).value(QStringLiteral("batch")).toArray()),
        QStringList({ QStringLiteral("feedback_button_clicked") }));
}

TEST_F(ProductAnalyticsTest, FailedBatchIsDroppedWithALogLineWithoutTheKey)
{
    test::RecordingSystemLog log;
    m_server.setStatus(503);
    setUp();
    ProductAnalytics::capture(QStringLiteral("app_launched"));
    ASSERT_EQ(flushByTimer().size(), 1);
    EXPECT_TRUE(test::waitUntil([&] { return log.contains(QStringLiteral("Analytics batch dropped")); }));
    for (const auto &line : log.lines())
        EXPECT_FALSE(line.text.contains(projectKey)) << line.text.toStdString();
    // Nothing is kept for a retry.
    idle();
    m_clock.advance(45s);
    EXPECT_FALSE(m_server.waitForRequests(2, 100));
}

struct EmailCase {
    const char *name;
    bool hasSource;
    std::optional<QString> email;
    std::optional<QString> expected; // none: properties unchanged and no user properties
};

void PrintTo(const EmailCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProductAnalyticsEmailTest : public ProductAnalyticsTest, public testing::WithParamInterface<EmailCase> { };

TEST_P(ProductAnalyticsEmailTest, AddsTheTrimmedAddressOrNothing)
{
    const EmailCase &c = GetParam();
    FixedUserEmail source;
    source.email = c.email;
    if (c.hasSource)
        ProductAnalytics::setCurrentUserEmailSource(&source);
    setUp();
    ProductAnalytics::captureWithUserEmail(QStringLiteral("feedback_submitted"),
        { { QStringLiteral("rating"), 4 }, { QStringLiteral("email"), QStringLiteral("typed@example.com") } });
    const QJsonArray batch = onlyBatch();
    ASSERT_EQ(batch.size(), 1);
    const QJsonObject props = propertiesOf(batch, 0);
    EXPECT_EQ(props.value(QStringLiteral("rating")).toInt(), 4);
    if (c.expected) {
        EXPECT_EQ(props.value(QStringLiteral("email")).toString(), *c.expected);
        const QJsonObject set = props.value(QStringLiteral("$set")).toObject();
        EXPECT_EQ(set.value(QStringLiteral("email")).toString(), *c.expected);
        EXPECT_EQ(set.value(QStringLiteral("$email")).toString(), *c.expected);
        EXPECT_EQ(set.size(), 2);
    } else {
        EXPECT_EQ(props.value(QStringLiteral("email")).toString(), QStringLiteral("typed@example.com"));
        EXPECT_FALSE(props.contains(QStringLiteral("$set")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProductAnalyticsEmailTest,
    testing::Values(EmailCase { "NoAuthenticationSource", false, std::nullopt, std::nullopt },
        EmailCase { "SignedOut", true, std::nullopt, std::nullopt },
        EmailCase { "EmptyAddress", true, QString(), std::nullopt },
        EmailCase { "OnlyBlanks", true, QStringLiteral(" \t\n "), std::nullopt },
        EmailCase { "BlanksAround", true, QStringLiteral("  ada@example.com\n"), QStringLiteral("ada@example.com") }),
    test::CaseName());

TEST_F(ProductAnalyticsTest, OriginalOpenedIsSentOncePerDictationAcrossRestarts)
{
    const QString path = m_dir.filePath(QStringLiteral("defaults.json"));
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const auto lookup = [](const std::optional<QString> &bundle) -> std::optional<QString> {
        if (bundle == QStringLiteral("com.example.Notes"))
            return QStringLiteral("Notes");
        return std::nullopt; // not installed
    };
    setUp();
    {
        JsonFileUserDefaults defaults(path);
        ProductAnalytics::setUserDefaults(&defaults);
        ProductAnalytics::trackDictationOriginalOpened(first, QStringLiteral("com.example.Notes"), lookup);
        ProductAnalytics::trackDictationOriginalOpened(first, QStringLiteral("com.example.Notes"), lookup);
        idle();
        ProductAnalytics::setUserDefaults(nullptr);
        ASSERT_TRUE(defaults.sync());
    }
    {
        // The next launch reads the same file.
        JsonFileUserDefaults defaults(path);
        ProductAnalytics::setUserDefaults(&defaults);
        ProductAnalytics::trackDictationOriginalOpened(first, std::nullopt, lookup);
        ProductAnalytics::trackDictationOriginalOpened(second, QStringLiteral("com.example.Gone"), lookup);
        idle();
        ProductAnalytics::setUserDefaults(nullptr);
        QStringList stored
            = defaults.stringListValue(ProductAnalytics::openedOriginalDictationIDsKey).value_or(QStringList());
        stored.sort();
        QStringList expected { first.toString(QUuid::WithoutBraces).toUpper(),
            second.toString(QUuid::WithoutBraces).toUpper() };
        expected.sort();
        EXPECT_EQ(stored, expected);
    }

    const QJsonArray batch = onlyBatch();
    ASSERT_EQ(eventNames(batch),
        QStringList({ QStringLiteral("dictation_original_opened"), QStringLiteral("dictation_original_opened") }));
    const QJsonObject opened = propertiesOf(batch, 0);
    EXPECT_EQ(opened.value(QStringLiteral("dictation_id")).toString(), first.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(opened.value(QStringLiteral("source_app")).toString(), QStringLiteral("Notes"));
    EXPECT_EQ(opened.value(QStringLiteral("source_bundle_id")).toString(), QStringLiteral("com.example.Notes"));
    EXPECT_EQ(opened.value(QStringLiteral("client_platform")).toString(), QStringLiteral("mac"));
    EXPECT_FALSE(opened.contains(QStringLiteral("$set")));
    const QJsonObject uninstalled = propertiesOf(batch, 1);
    EXPECT_EQ(uninstalled.value(QStringLiteral("source_app")).toString(), QStringLiteral("unknown"));
    EXPECT_EQ(uninstalled.value(QStringLiteral("source_bundle_id")).toString(), QStringLiteral("com.example.Gone"));
}

TEST_F(ProductAnalyticsTest, OriginalOpenedWithoutSourceAppOrWithAMalformedListSendsUnknown)
{
    UserDefaults defaults;
    defaults.set(ProductAnalytics::openedOriginalDictationIDsKey, QStringLiteral("not a list"));
    ProductAnalytics::setUserDefaults(&defaults);
    setUp();
    const QUuid id = QUuid::createUuid();
    ProductAnalytics::trackDictationOriginalOpened(
        id, std::nullopt, [](const std::optional<QString> &) { return std::nullopt; });
    const QJsonArray batch = onlyBatch();
    ASSERT_EQ(batch.size(), 1);
    EXPECT_EQ(propertiesOf(batch, 0).value(QStringLiteral("source_app")).toString(), QStringLiteral("unknown"));
    EXPECT_EQ(propertiesOf(batch, 0).value(QStringLiteral("source_bundle_id")).toString(), QStringLiteral("unknown"));
    EXPECT_EQ(defaults.stringListValue(ProductAnalytics::openedOriginalDictationIDsKey),
        QStringList({ id.toString(QUuid::WithoutBraces).toUpper() }));
}

TEST(ProductAnalyticsCallTest, PassesNoPropertiesWhereNoneAreGivenAndKeepsCallOrder)
{
    test::RecordingAnalyticsClient client;
    FixedUserEmail source;
    source.email = QStringLiteral(" ada@example.com ");
    ProductAnalytics::setCurrentUserEmailSource(&source);
    ProductAnalytics::capture(QStringLiteral("app_launched"));
    ProductAnalytics::captureWithUserEmail(QStringLiteral("dictation_feedback_submitted"), {});
    ProductAnalytics::capture(
        QStringLiteral("guest_started"), QVariantMap { { QStringLiteral("device_id"), QStringLiteral("d") } });
    ProductAnalytics::setCurrentUserEmailSource(nullptr);

    const auto events = client.events();
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].name, QStringLiteral("app_launched"));
    EXPECT_FALSE(events[0].properties.has_value());
    EXPECT_FALSE(events[0].userProperties.has_value());
    EXPECT_EQ(events[1].properties, (QVariantMap { { QStringLiteral("email"), QStringLiteral("ada@example.com") } }));
    EXPECT_EQ(events[1].userProperties,
        (QVariantMap { { QStringLiteral("email"), QStringLiteral("ada@example.com") },
            { QStringLiteral("$email"), QStringLiteral("ada@example.com") } }));
    EXPECT_EQ(events[2].name, QStringLiteral("guest_started"));
    EXPECT_FALSE(events[2].userProperties.has_value());
}
