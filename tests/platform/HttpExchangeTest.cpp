#include "platform/HttpExchange.h"

#include "support/FakeBackend.h"
#include "support/ManualClock.h"
#include "support/QtWarnings.h"
#include "support/TestCase.h"

#include <QHttpServerResponder>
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

// Moves the clock by `step` each time bytes arrive, until the exchange ends or `total` has
// passed on the clock.
void advanceAsBytesArrive(
    HttpExchange &exchange, ManualClock &clock, std::chrono::milliseconds step, std::chrono::milliseconds total)
{
    int arrivals = 0;
    const QMetaObject::Connection counting
        = QObject::connect(&exchange, &HttpExchange::bodyArrived, [&] { ++arrivals; });
    for (std::chrono::milliseconds passed { 0 }; passed < total && !exchange.isFinished(); passed += step) {
        const int seen = arrivals;
        if (!QTest::qWaitFor([&] { return arrivals > seen || exchange.isFinished(); }, 5000))
            break;
        clock.advance(step);
    }
    QObject::disconnect(counting);
}

struct IdleCase {
    const char *name;
    bool headFirst; // the head (and a first byte, which sends it) arrive before the stall
    friend void PrintTo(const IdleCase &c, std::ostream *os) { *os << c.name; }
};

class HttpExchangeIdleTest : public HttpExchangeTest, public ::testing::WithParamInterface<IdleCase> { };

TEST_P(HttpExchangeIdleTest, AServerThatStallsEndsAsTimedOutOnceTheClockPassesTheIdleLimit)
{
    // The answer is written when the test says so.
    std::shared_ptr<QHttpServerResponder> responder;
    backend.setHandler(path, [&](const RecordedRequest &, QHttpServerResponder &&r) {
        responder = std::make_shared<QHttpServerResponder>(std::move(r));
    });
    ManualClock clock;
    HttpExchange exchange(session, request());
    bool headReceived = false;
    QObject::connect(&exchange, &HttpExchange::headReceived, [&] { headReceived = true; });
    exchange.setIdleLimit(clock, 2s);
    ASSERT_TRUE(waitUntilAsked());
    if (GetParam().headFirst) {
        clock.advance(1500ms);
        responder->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        responder->writeHeader("Content-Length", "10");
        responder->writeBody("0"); // sends the head; the rest never comes
        ASSERT_TRUE(QTest::qWaitFor([&] { return headReceived; }, 5000));
        // The head started the wait anew.
    }

    clock.advance(1999ms);
    QTest::qWait(20);
    EXPECT_FALSE(exchange.isFinished()) << "not before the idle limit";

    clock.advance(1ms);
    ASSERT_TRUE(waitUntilFinished(exchange));
    EXPECT_TRUE(exchange.idleLimitPassed());
    EXPECT_FALSE(exchange.deadlinePassed());
    EXPECT_FALSE(exchange.wasCancelled());
    const std::optional<PlatformError> failure = exchange.failure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->isURLError(PlatformError::TimedOut)) << failure->code;
    EXPECT_TRUE(failure->isOffline());
    EXPECT_EQ(exchange.status().has_value(), GetParam().headFirst);
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpExchangeIdleTest,
    ::testing::Values(IdleCase { "before_the_head", false }, IdleCase { "after_the_head", true }), CaseName());

TEST_F(HttpExchangeTest, ATrickleWithinTheIdleLimitIsNotCut)
{
    const QByteArray body = "0123456789";
    backend.setReply(path, FakeReply::trickle(body, 10ms, 1));
    ManualClock clock;
    HttpExchange exchange(session, request());
    exchange.setIdleLimit(clock, 100ms);
    // Six times the limit passes on the clock, never more than 60 ms of it without a byte.
    advanceAsBytesArrive(exchange, clock, 60ms, 1000ms);
    ASSERT_TRUE(waitUntilFinished(exchange));
    EXPECT_FALSE(exchange.idleLimitPassed());
    EXPECT_FALSE(exchange.failure().has_value());
    EXPECT_EQ(exchange.read(), body);
    clock.advance(1s);
    EXPECT_FALSE(exchange.idleLimitPassed()) << "the wait stops with the exchange";
}

// Whichever limit comes first ends the exchange, and says which it was.
TEST_F(HttpExchangeTest, TheDeadlineAndTheIdleLimitTogether)
{
    struct Case {
        const char *name;
        FakeReply reply;
        bool deadlineFirst;
    };
    const Case cases[] = {
        { "steady trickle", FakeReply::trickle({}, 10ms, 4), true },
        { "stall", FakeReply::stall(), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        backend.setReply(path, c.reply);
        ManualClock clock;
        HttpExchange exchange(session, request());
        exchange.setIdleLimit(clock, 100ms);
        exchange.setDeadline(clock, 300ms);
        ASSERT_TRUE(waitUntilAsked());
        if (c.deadlineFirst)
            advanceAsBytesArrive(exchange, clock, 50ms, 300ms);
        else
            clock.advance(100ms);
        ASSERT_TRUE(waitUntilFinished(exchange));
        EXPECT_EQ(exchange.deadlinePassed(), c.deadlineFirst);
        EXPECT_EQ(exchange.idleLimitPassed(), !c.deadlineFirst);
        const std::optional<PlatformError> failure = exchange.failure();
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->isURLError(PlatformError::TimedOut)) << failure->code;
    }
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

// A consumer that stops reading from inside the exchange's own signals (an error status seen in
// the head, a body over its cap) ends the exchange as cancelled, without Qt reporting the
// reply's end twice.
TEST_F(HttpExchangeTest, ACancelOrDeleteFromInsideItsOwnSignalsEndsItCleanly)
{
    enum class Within { Head, Body, Progress };
    struct Case {
        const char *name;
        FakeReply reply;
        Within within;
        bool destroy;
    };
    const Case cases[] = {
        { "401 head", FakeReply::text("sign in", 401), Within::Head, false },
        { "500 head", FakeReply::text("broken", 500), Within::Head, false },
        { "500 head, destroyed", FakeReply::text("broken", 500), Within::Head, true },
        { "body", FakeReply::text(QByteArray(64 * 1024, 'x'), 200), Within::Body, false },
        { "body, destroyed", FakeReply::text(QByteArray(64 * 1024, 'x'), 200), Within::Body, true },
        { "progress", FakeReply::text(QByteArray(64 * 1024, 'x'), 200), Within::Progress, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.setReply(path, c.reply);
        const QtWarnings warnings;
        auto exchange = std::make_unique<HttpExchange>(session, request());
        HttpExchange *raw = exchange.get();
        bool acted = false;
        const auto act = [&] {
            if (acted)
                return;
            acted = true;
            if (c.destroy)
                exchange.reset();
            else
                raw->cancel();
        };
        if (c.within == Within::Head)
            QObject::connect(raw, &HttpExchange::headReceived, act);
        else if (c.within == Within::Body)
            QObject::connect(raw, &HttpExchange::bodyArrived, act);
        else
            QObject::connect(raw, &HttpExchange::progress, act);
        ASSERT_TRUE(QTest::qWaitFor([&] { return acted; }, 5000));
        if (!c.destroy) {
            ASSERT_TRUE(waitUntilFinished(*exchange));
            ASSERT_TRUE(exchange->failure().has_value());
            EXPECT_TRUE(exchange->failure()->isCancellation());
        }
        // Whatever the reply still had to deliver has been delivered.
        QTest::qWait(50);
        for (const QString &warning : QtWarnings::seen())
            EXPECT_FALSE(warning.contains(QStringLiteral("only be called once"))) << warning.toStdString();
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

// The body limit: an answer longer than the limit ends the exchange as soon as its head or its
// bytes show it, and nothing beyond the limit is handed on; one of exactly the limit arrives.
constexpr qint64 bodyLimit = 64 * 1024;

struct BodyLimitCase {
    const char *name;
    FakeReply reply;
    bool passes; // the answer is longer than the limit
    friend void PrintTo(const BodyLimitCase &c, std::ostream *os) { *os << c.name; }
};

const BodyLimitCase bodyLimitCases[] = {
    { "exactlyTheLimit", FakeReply::text(QByteArray(bodyLimit, 'a'), 200), false },
    { "exactlyTheLimitUnannounced", FakeReply::flood({}, "a", bodyLimit), false },
    { "oneByteOver", FakeReply::text(QByteArray(bodyLimit + 1, 'a'), 200), true },
    { "anErrorStatusOver", FakeReply::text(QByteArray(bodyLimit + 1, 'a'), 500), true },
    { "announcedLonger", FakeReply::flood({}, "a", 64 * 1024 * 1024, true), true },
    { "endlessUnannounced", FakeReply::flood({}, "a"), true },
};

class HttpExchangeBodyLimitTest : public HttpExchangeTest, public ::testing::WithParamInterface<BodyLimitCase> { };

TEST_P(HttpExchangeBodyLimitTest, AnAnswerPastTheLimitFailsWithoutBeingHandedOn)
{
    const BodyLimitCase &c = GetParam();
    backend.setReply(path, c.reply);
    HttpExchange exchange(session, request());
    exchange.setBodyLimit(bodyLimit);
    qint64 handedOn = 0;
    QObject::connect(&exchange, &HttpExchange::bodyArrived, [&] { handedOn += exchange.read().size(); });
    ASSERT_TRUE(waitUntilFinished(exchange));
    handedOn += exchange.read().size();
    if (!c.passes) {
        EXPECT_FALSE(exchange.failure().has_value());
        EXPECT_FALSE(exchange.bodyLimitPassed());
        EXPECT_EQ(handedOn, bodyLimit);
        return;
    }
    EXPECT_TRUE(exchange.bodyLimitPassed());
    const std::optional<PlatformError> failure = exchange.failure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->isURLError(PlatformError::DataLengthExceedsMaximum));
    EXPECT_EQ(failure->localizedDescription, QStringLiteral("The answer from the server is too large."));
    EXPECT_FALSE(failure->isOffline());
    EXPECT_FALSE(failure->isCancellation());
    EXPECT_LE(handedOn, bodyLimit);
    if (c.reply.announceLength) {
        EXPECT_EQ(handedOn, 0) << "a length announced past the limit ends the exchange at its head";
    }
    if (c.reply.tally) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.reply.tally->ended; }, 5000));
        EXPECT_TRUE(c.reply.tally->clientLeft) << "the exchange stops reading";
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, HttpExchangeBodyLimitTest, ::testing::ValuesIn(bodyLimitCases),
    [](const auto &info) { return std::string(info.param.name); });
