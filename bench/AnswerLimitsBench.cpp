// What the limits on a peer's answers cost in memory: for each of them, the peak resident
// memory of one run with an answer of exactly the limit (which is taken) and with an endless
// or longer answer (which fails at the limit). The counters are the process's peak during the
// run ("peak_MiB") and its rise over the resident memory before it ("rise_MiB"). The fake
// server lives in the same process: its side of an answer of the limit (the body it holds and
// the socket buffers) counts too. Run one case a process for the cleanest figures:
// `AnswerLimitsBench --benchmark_filter='^BM_BatchAnswer/1/'`. No time target.
#include "audio/RealtimePCMEncoder.h"
#include "backend/ConversationAPIClient.h"
#include "backend/OpenRouterClient.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "backend/RecordingAPIClient.h"
#include "backend/WebSocketRealtimeSocket.h"
#include "kit/IconCache.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "support/FakeBackend.h"
#include "support/FakeRealtimePeer.h"
#include "support/FakeRoutingService.h"
#include "support/FakeTokenProvider.h"
#include "support/ManualClock.h"
#include "support/ProcessMemory.h"
#include "support/TestEnvironment.h"
#include "updates/UpdateError.h"
#include "updates/UpdateFeed.h"
#include "updates/UpdateFeedClient.h"

#include <QBuffer>
#include <QHttpServerResponder>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>

namespace {

using namespace lirwen;
using namespace lirwen::test;

constexpr double mebibyte = 1024.0 * 1024.0;

// Arg 0: an answer of exactly the limit; 1: one past it.
bool pastTheLimit(const benchmark::State &state)
{
    return state.range(0) == 1;
}

// Runs `run` once per iteration with the peak set back before it. `run` gives what the answer
// failed with, or none when it was taken: taken at the limit, refused past it.
void measure(benchmark::State &state, const std::function<std::optional<QString>()> &run)
{
    double peak = 0;
    double rise = 0;
    for (auto _ : state) {
        malloc_trim(0); // what earlier runs freed would hide this run's rise
        if (!resetPeakResident()) {
            state.SkipWithError("the peak resident memory cannot be set back");
            return;
        }
        const double before = residentBytes();
        const std::optional<QString> failure = run();
        if (failure.has_value() != pastTheLimit(state)) {
            state.SkipWithError(
                failure ? ("the answer was refused: " + failure->toStdString()).c_str() : "the answer was taken");
            return;
        }
        const double high = peakResidentBytes();
        peak = std::max(peak, high);
        rise = std::max(rise, high - before);
    }
    state.counters["peak_MiB"] = peak / mebibyte;
    state.counters["rise_MiB"] = rise / mebibyte;
}

// `head`, then `unit` over and over, then `tail`: `total` bytes in all.
QByteArray filled(const QByteArray &head, const QByteArray &unit, const QByteArray &tail, qint64 total)
{
    QByteArray body = head;
    body.reserve(qsizetype(total));
    while (body.size() + unit.size() + tail.size() <= total)
        body += unit;
    body += QByteArray(qsizetype(total) - body.size() - tail.size(), ' ');
    return body + tail;
}

const QByteArray resultTail = R"(","processedTranscript":"A.","transcriptionDuration":0.4,"processingDuration":0.2,)"
                              R"("mode":"dictation"})";

void BM_BatchAnswer(benchmark::State &state)
{
    FakeBackend backend;
    QNetworkAccessManager session;
    FakeTokenProvider tokens;
    QTemporaryDir dir;
    const QString audio = dir.filePath(QStringLiteral("recording_1.opus"));
    QFile file(audio);
    if (!file.open(QIODevice::WriteOnly) || file.write("OggS fake opus") < 0)
        return state.SkipWithError("no recording file");
    file.close();
    backend.setReply(QStringLiteral("/process"),
        pastTheLimit(state)
            ? FakeReply::flood(R"({"transcript":")", "word ")
            : FakeReply::text(filled(R"({"transcript":")", "word ", resultTail, APIHTTPClient::maxAnswerBytes), 200,
                "application/json"));
    const RecordingAPIClient client(APIHTTPClient(backend.baseURL(), &session, SystemClock::shared()), &tokens);
    measure(state, [&] {
        ProcessRecordingRequest request;
        request.audioFilePath = audio;
        try {
            runTask(client.processRecording(request));
            return std::optional<QString>();
        } catch (const APIClientError &e) {
            return std::optional<QString>(e.message());
        }
    });
}
BENCHMARK(BM_BatchAnswer)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RealtimeResult(benchmark::State &state)
{
    FakeBackend backend;
    QNetworkAccessManager session;
    FakeTokenProvider tokens;
    ManualClock clock;
    FakeRealtimePeer peer(backend);
    // The result message as text, one byte past the limit or exactly at it.
    const qint64 size = WebSocketRealtimeSocket::maxMessageBytes + (pastTheLimit(state) ? 1 : 0);
    const QByteArray message = filled(R"({"type":"result","transcript":")", "word ", resultTail, size);
    QObject::connect(&peer, &FakeRealtimePeer::frameReceived, &peer, [&](const QJsonObject &frame) {
        if (frame.value(QStringLiteral("type")) == QStringLiteral("finish"))
            peer.sendRaw(QString::fromUtf8(message));
    });
    measure(state, [&] {
        RealtimeRecordingTranscription live(
            RecordingAPIClient(APIHTTPClient(backend.baseURL(), &session, SystemClock::shared()), &tokens),
            std::make_unique<RealtimePCMEncoder>(), clock);
        try {
            runTask(live.start({}));
            runTask(live.finish({}));
            return std::optional<QString>();
        } catch (const std::exception &e) {
            return std::optional<QString>(QString::fromUtf8(e.what()));
        }
    });
}
BENCHMARK(BM_RealtimeResult)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ConversationAnswer(benchmark::State &state)
{
    FakeBackend backend;
    QNetworkAccessManager session;
    FakeTokenProvider tokens;
    // Deltas of 1 KB each, read and let go as the panel would after applying them.
    const QByteArray delta = "event: message.delta\ndata: {\"text\":\"" + QByteArray(1000, 'w') + "\"}\n";
    const qint64 whole = ConversationEventStream::maxAnswerBytes / delta.size() * delta.size();
    FakeReply reply = FakeReply::flood({}, delta, pastTheLimit(state) ? 0 : whole);
    reply.contentType = "text/event-stream";
    backend.setReply(QStringLiteral("/conversation/stream"), reply);
    const ConversationAPIClient client(APIHTTPClient(backend.baseURL(), &session, SystemClock::shared()), &tokens);
    const auto readAll = [&]() -> QCoro::Task<qint64> {
        std::unique_ptr<ConversationEventStream> stream = co_await client.streamConversation(QUuid::createUuid(), {});
        qint64 events = 0;
        for (;;) {
            const std::optional<ConversationStreamEvent> event = co_await stream->next();
            if (!event)
                co_return events;
            ++events;
        }
    };
    measure(state, [&] {
        try {
            const qint64 events = runTask(readAll());
            return events > 0 ? std::optional<QString>() : std::optional<QString>(QStringLiteral("no events"));
        } catch (const std::exception &e) {
            return std::optional<QString>(QString::fromUtf8(e.what()));
        }
    });
}
BENCHMARK(BM_ConversationAnswer)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ChatCompletionAnswer(benchmark::State &state)
{
    FakeBackend backend;
    FakeRoutingService service(&backend);
    QNetworkAccessManager session;
    ManualClock clock;
    service.setReply(pastTheLimit(state) ? FakeReply::flood(R"({"choices":[{"message":{"content":")", "text ")
                                         : FakeReply::text(filled(R"({"choices":[{"message":{"content":")", "text ",
                                                               R"("}}]})", OpenRouterClient::maxAnswerBytes),
                                             200, "application/json"));
    const OpenRouterClient client(&session, service.endpoint(), clock);
    measure(state, [&] {
        try {
            runTask(client.complete({ { OpenRouterMessage::Role::User, QStringLiteral("teh text") } },
                QStringLiteral("model"), QStringLiteral("key")));
            return std::optional<QString>();
        } catch (const OpenRouterClientError &e) {
            return std::optional<QString>(
                e.transferError() ? e.transferError()->localizedDescription : QString::fromUtf8(e.what()));
        }
    });
}
BENCHMARK(BM_ChatCompletionAnswer)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_UpdateFeed(benchmark::State &state)
{
    FakeBackend backend;
    QNetworkAccessManager session;
    const QByteArray head = R"(<?xml version="1.0"?><rss version="2.0"><channel><!--)";
    backend.setReply(QStringLiteral("/feed.xml"),
        pastTheLimit(state) ? FakeReply::flood(head, "padding ")
                            : FakeReply::text(filled(head, "padding ", "--></channel></rss>", UpdateFeed::maxFeedBytes),
                                200, "application/rss+xml"));
    const UpdateFeedClient client(&session, SystemClock::shared());
    measure(state, [&] {
        try {
            runTask(client.fetchFeed(QUrl(backend.baseURL() + QStringLiteral("/feed.xml"))));
            return std::optional<QString>();
        } catch (const UpdateError &e) {
            return std::optional<QString>(QString::fromUtf8(e.what()));
        }
    });
}
BENCHMARK(BM_UpdateFeed)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Favicon(benchmark::State &state)
{
    FakeBackend backend;
    ManualClock clock;
    XdgDesktopApplications noApps { QStringList() };
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The image, then padding after its end, which decoders pass over.
    backend.setReply(QStringLiteral("/favicon"),
        pastTheLimit(state)
            ? FakeReply::flood(png, QByteArray(64, '\0'))
            : FakeReply::text(filled(png, QByteArray(64, '\0'), {}, IconCache::maxFaviconBytes), 200, "image/png"));
    IconCache::Settings settings;
    settings.faviconServiceURL = backend.baseURL() + QStringLiteral("/favicon");
    int host = 0;
    measure(state, [&] {
        // A new cache and host each time: a failed host is not asked again for half an hour.
        IconCache cache(noApps, clock, settings);
        const bool shown = runTask(cache.favicon(QStringLiteral("host%1.example").arg(++host))).has_value();
        return shown ? std::optional<QString>() : std::optional<QString>(QStringLiteral("no icon"));
    });
}
BENCHMARK(BM_Favicon)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
