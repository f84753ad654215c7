#pragma once

#include "audio/AudioServiceError.h"
#include "support/MultipartForm.h"
#include "support/RecordingAnalyticsClient.h"
#include "support/RecordingServiceRig.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <map>

namespace lirwen::test {

using StopEnd = TaskOutcome<RecordingSessionResult, RecordingServiceError>;

// A backend answer: the two texts, 0.5 s of transcription and 0.25 s of processing, and any
// further members.
inline QJsonObject answer(const QString &transcript, const QString &processed, const QJsonObject &extra = {})
{
    QJsonObject object { { "type", "result" }, { "transcript", transcript }, { "processedTranscript", processed },
        { "transcriptionDuration", 0.5 }, { "processingDuration", 0.25 } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// The parts of one recorded upload, by name.
inline std::map<QByteArray, MultipartPart> uploadParts(const RecordedRequest &request)
{
    std::map<QByteArray, MultipartPart> parts;
    const auto boundary = multipartBoundary(request.header("Content-Type").value_or(QByteArray()));
    const auto parsed = boundary ? parseMultipart(request.body, *boundary) : std::nullopt;
    for (const MultipartPart &part : parsed.value_or(QList<MultipartPart>()))
        parts.emplace(part.name, part);
    return parts;
}

// A recording service with a recording to stop: the rig, a peer that answers "finish" with
// `peer.resultOnFinish`, and the calls of the audio callback.
class RecordingStopFixture : public ::testing::Test {
protected:
    struct ReadyCall {
        QString file;
        double seconds;
        int finishFramesBefore; // finish frames the peer had when the callback ran
    };

    explicit RecordingStopFixture(std::chrono::milliseconds requestTimeout = APIHTTPClient::defaultTimeout)
        : r(requestTimeout)
    {
    }

    // Starts a recording, feeds it audio and lets `length` pass on the rig's clock.
    void record(std::chrono::milliseconds length = std::chrono::milliseconds(1000))
    {
        const auto start = outcomeOf<AudioServiceError>(r.service->startRecording());
        ASSERT_TRUE(start.value);
        r.rig.capture->playSeconds(std::chrono::duration<double>(length).count());
        r.rig.clock.advance(length);
    }
    RecordingService::AudioReadyCallback audioReady()
    {
        return [this](const QString &file, double seconds) { return noteReady(file, seconds); };
    }
    QCoro::Task<StopEnd> stopTask(AppContext context = {}, std::optional<RecordingMode> mode = std::nullopt,
        std::optional<bool> email = std::nullopt, CancellationToken token = {})
    {
        return captureOutcome<RecordingServiceError>(
            r.service->stopAndProcessRecording(std::move(context), mode, email, audioReady(), std::move(token)));
    }
    StopEnd stop(AppContext context = {}, std::optional<RecordingMode> mode = std::nullopt,
        std::optional<bool> email = std::nullopt, CancellationToken token = {})
    {
        return runTask(stopTask(std::move(context), mode, email, std::move(token)));
    }
    // The finish frame the peer received last.
    QJsonObject finishFrame() const { return r.peer.frames(QStringLiteral("finish")).value(0); }
    // The metadata of the last log line with this message (every value is one word).
    std::map<QString, QString> logMetadata(const QString &message) const
    {
        std::map<QString, QString> metadata;
        for (const auto &line : r.rig.log.lines()) {
            const qsizetype at = line.text.indexOf(message);
            if (at < 0)
                continue;
            metadata.clear();
            for (const QString &pair : line.text.mid(at + message.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                metadata.emplace(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        }
        return metadata;
    }
    int linesContaining(const QString &text) const { return r.rig.linesContaining(text); }
    bool closedGoingAway(int connection) const
    {
        return waitUntil([&] { return r.peer.closeCodes().value(connection) == 1001; });
    }

    RecordingServiceRig r;
    RecordingAnalyticsClient analytics;
    QList<ReadyCall> readyCalls;
    // Runs inside the callback, before it returns.
    std::function<void()> duringAudioReady;

private:
    QCoro::Task<void> noteReady(QString file, double seconds)
    {
        readyCalls.append({ file, seconds, int(r.peer.frames(QStringLiteral("finish")).size()) });
        if (duringAudioReady)
            duringAudioReady();
        co_return;
    }
};

} // namespace lirwen::test
