#include "platform/HttpExchange.h"

#include "support/FakeBackend.h"
#include "support/ManualClock.h"
#include "support/TestCase.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

const QString path = QStringLiteral("/exchange");

class HttpExchangeTest : public ::testing::Test {
protected:
    HttpRequest request(QByteArray method = "GET", std::optional<QByteArray> body = std::nullopt) const
    {
        HttpRequest r;
        r.request.setUrl(QUrl(backend.baseURL() + path));
        r.method = std::move(method);
        r.body = std::move(body);
        return r;
    }
    static bool waitUntilFinished(const HttpExchange &exchange)
    {
        return QTest::qWaitFor([&] { return exchange.isFinished(); }, 5000);
    }
    bool waitUntilAsked() const
    {
        return QTest::qWaitFor([&] { return backend.requestCount(path) == 1; }, 5000);
    }

    FakeBackend backend;
    QNetworkAccessManager session;
};

} // namespace

TEST_F(HttpExchangeTest, SendsTheMethodHeadersAndBodyAndReadsStatusHeadersAndBody)
{
    backend.setReply(path, FakeReply::text("no such thing", 404).withHeader("X-Reason", "gone"));
    HttpRequest r = request("PATCH", QByteArray("{\"a\":1}"));
    r.request.setRawHeader("X-Asked", "yes");
    HttpExchange exchange(session, r);
    ASSERT_TRUE(waitUntilFinished(exchange));

    const RecordedRequest asked = backend.requests(path).value(0);
    EXPECT_EQ(asked.method, "PATCH");
    EXPECT_EQ(asked.header("X-Asked"), QByteArray("yes"));
    EXPECT_EQ(asked.body, "{\"a\":1}");
    EXPECT_EQ(exchange.status(), 404);
    EXPECT_EQ(exchange.header("X-Reason"), QByteArray("gone"));
    EXPECT_FALSE(exchange.header("X-Absent").has_value());
    EXPECT_EQ(exchange.read(), "no such thing");
    EXPECT_FALSE(exchange.failure().has_value()) << "an HTTP error status is an answer, not a failed transfer";
}

TEST_F(HttpExchangeTest, FinishedResumesTheAwaitingTask)
{
    backend.setReply(path, FakeReply::json({ { QStringLiteral("ok"), true } }).after(20ms));
    HttpExchange exchange(session, request());
    QCoro::waitFor(exchange.finished());
    EXPECT_TRUE(exchange.isFinished());
    EXPECT_EQ(exchange.status(), 200);
    EXPECT_EQ(exchange.read(), "{\"ok\":true}");
}

TEST_F(HttpExchangeTest, TheDeadlineOnTheClockEndsAStalledExchangeAsTimedOut)
{
    backend.setReply(path, FakeReply::stall());
    ManualClock clock;
    HttpExchange exchange(session, request());
    exchange.setDeadline(clock, 5s);
    ASSERT_TRUE(waitUntilAsked());

    clock.advance(4999ms);
    QTest::qWait(20);
    EXPECT_FALSE(exchange.isFinished()) << "not before the deadline";

    clock.advance(1ms);
    ASSERT_TRUE(waitUntilFinished(exchange));
    EXPECT_TRUE(exchange.deadlinePassed());
    EXPECT_FALSE(exchange.wasCancelled());
    const std::optional<PlatformError> failure = exchange.failure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->isURLError(PlatformError::TimedOut));
    EXPECT_TRUE(failure->isOffline());
}

TEST_F(HttpExchangeTest, TheDeadlineStopsOnceTheAnswerIsIn)
{
    backend.setReply(path, FakeReply::text("done", 200));
    ManualClock clock;
    HttpExchange exchange(session, request());
    exchange.setDeadline(clock, 5s);
    ASSERT_TRUE(waitUntilFinished(exchange));
    clock.advance(10s);
    EXPECT_FALSE(exchange.deadlinePassed());
    EXPECT_FALSE(exchange.failure().has_value());
    EXPECT_EQ(exchange.read(), "done");
}

// The reply lives on this thread; the cancel comes from another one, as a token cancelled by a
// worker does, and is carried out here.
TEST_F(HttpExchangeTest, ACancelFromAnotherThreadAbortsOnTheRepliesThread)
{
    for (const bool throughToken : { false, true }) {
        SCOPED_TRACE(throughToken ? "token" : "cancel()");
        backend.clearRequests();
        backend.setReply(path, FakeReply::stall());
        CancellationToken token;
        HttpExchange exchange(session, request());
        exchange.cancelOn(token);
        ASSERT_TRUE(waitUntilAsked());

        std::thread other([&] {
            if (throughToken)
                token.cancel();
            else
                exchange.cancel();
        });
        other.join();
        EXPECT_FALSE(exchange.isFinished()) << "the abort waits for the reply's own thread";
        ASSERT_TRUE(waitUntilFinished(exchange));
        EXPECT_TRUE(exchange.wasCancelled());
        const std::optional<PlatformError> failure = exchange.failure();
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->isCancellation());
    }
}

TEST_F(HttpExchangeTest, ACancelAfterTheExchangeIsGoneDoesNothing)
{
    backend.setReply(path, FakeReply::stall());
    CancellationToken token;
    {
        HttpExchange exchange(session, request());
        exchange.cancelOn(token);
        ASSERT_TRUE(waitUntilAsked());
    }
    std::thread([&] { token.cancel(); }).join();
    QTest::qWait(10);
}

TEST_F(HttpExchangeTest, ACancelOnItsOwnThreadStopsTheTransferAtOnce)
{
    backend.setReply(path, FakeReply::stall());
    HttpExchange exchange(session, request());
    ASSERT_TRUE(waitUntilAsked());
    exchange.cancel();
    EXPECT_TRUE(exchange.isFinished());
    EXPECT_TRUE(exchange.failure()->isCancellation());
}

TEST_F(HttpExchangeTest, TheBodyIsReadAsItArrives)
{
    backend.setReply(path, FakeReply::trickle("data: one\ndata: two\n", 15ms, 5));
    HttpExchange exchange(session, request());
    QByteArray received;
    int piecesBeforeTheEnd = 0;
    bool headFirst = false;
    QObject::connect(&exchange, &HttpExchange::headReceived, [&] { headFirst = received.isEmpty(); });
    QObject::connect(&exchange, &HttpExchange::bodyArrived, [&] {
        received += exchange.read();
        if (!exchange.isFinished())
            ++piecesBeforeTheEnd;
    });
    ASSERT_TRUE(waitUntilFinished(exchange));
    received += exchange.read();
    EXPECT_TRUE(headFirst);
    EXPECT_EQ(received, "data: one\ndata: two\n");
    EXPECT_GE(piecesBeforeTheEnd, 2) << "the body came in pieces, each readable before the end";
}

struct FailureCase {
    const char *name;
    FakeReply reply;
    qint64 code;
    friend void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
};

class HttpExchangeFailureTest : public HttpExchangeTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(HttpExchangeFailureTest, MapsTheBrokenTransferToAURLError)
{
    backend.setReply(path, GetParam().reply);
    HttpExchange exchange(session, request());
    ASSERT_TRUE(waitUntilFinished(exchange));
    const std::optional<PlatformError> failure = exchange.failure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->domain, PlatformError::urlErrorDomain);
    EXPECT_EQ(failure->code, GetParam().code) << failure->localizedDescription.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpExchangeFailureTest,
    ::testing::Values(FailureCase { "dropped", FakeReply::drop(), PlatformError::NetworkConnectionLost },
        FailureCase { "truncated", FakeReply::truncated("0123456789"), PlatformError::NetworkConnectionLost }),
    CaseName());

TEST_F(HttpExchangeTest, QtsIdleTimeOutIsATimeOutAndARefusedConnectionIsOffline)
{
    backend.setReply(path, FakeReply::stall());
    HttpRequest idle = request();
    idle.request.setTransferTimeout(50);
    HttpExchange stalled(session, idle);
    ASSERT_TRUE(waitUntilFinished(stalled));
    EXPECT_TRUE(stalled.failure()->isURLError(PlatformError::TimedOut));

    // A port nobody listens on: taken, then given back.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    HttpRequest refused;
    refused.request.setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    HttpExchange closed(session, refused);
    ASSERT_TRUE(waitUntilFinished(closed));
    EXPECT_TRUE(closed.failure()->isURLError(PlatformError::CannotConnectToHost));
    EXPECT_TRUE(closed.failure()->isOffline());
    EXPECT_FALSE(closed.status().has_value());
}

TEST_F(HttpExchangeTest, TheGuardDecidesEachRedirect)
{
    const QString target = backend.baseURL() + QStringLiteral("/target");
    backend.setReply(path, FakeReply::text({}, 302).withHeader("Location", target.toUtf8()));
    backend.setReply(QStringLiteral("/target"), FakeReply::text("arrived", 200));
    for (const bool allow : { true, false }) {
        SCOPED_TRACE(allow ? "allowed" : "refused");
        HttpRequest r = request();
        r.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        HttpExchange exchange(session, r);
        QList<QUrl> asked;
        exchange.guardRedirects([&](const QUrl &to) {
            asked.append(to);
            return allow;
        });
        ASSERT_TRUE(waitUntilFinished(exchange));
        EXPECT_EQ(asked, QList<QUrl> { QUrl(target) });
        EXPECT_EQ(exchange.redirectRefused(), !allow);
        if (allow) {
            EXPECT_EQ(exchange.status(), 200);
            EXPECT_EQ(exchange.read(), "arrived");
            EXPECT_FALSE(exchange.failure().has_value());
        } else {
            EXPECT_TRUE(exchange.failure().has_value());
        }
    }
    EXPECT_EQ(backend.requestCount(QStringLiteral("/target")), 1);
}

TEST_F(HttpExchangeTest, ASessionDeletedUnderTheExchangeEndsIt)
{
    backend.setReply(path, FakeReply::stall());
    auto own = std::make_unique<QNetworkAccessManager>();
    HttpExchange exchange(*own, request());
    ASSERT_TRUE(waitUntilAsked());
    own.reset();
    EXPECT_TRUE(exchange.isFinished());
    EXPECT_TRUE(exchange.failure().has_value());
    EXPECT_FALSE(exchange.status().has_value());
    EXPECT_TRUE(exchange.read().isEmpty());
}
