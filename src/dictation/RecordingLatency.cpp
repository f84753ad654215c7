#include "dictation/RecordingLatency.h"

#include "audio/DecimalText.h"
#include "platform/UnicodeText.h"

#include <chrono>
#include <cmath>

namespace lirwen {

namespace {

double secondsSince(Duration start, const Clock &clock)
{
    return std::chrono::duration<double>(clock.monotonicNow() - start).count();
}

// A difference of figures that cannot be negative; 0 for a negative or undefined one.
double atLeastZero(double value)
{
    return std::isnan(value) || value < 0.0 ? 0.0 : value;
}

QString seconds(double value)
{
    return DecimalText::of(value);
}

QString secondsOrNA(const std::optional<double> &value)
{
    return value ? DecimalText::of(*value) : QStringLiteral("n/a");
}

} // namespace

RecordingLatency RecordingLatency::measure(
    const TranscriptionResult &result, Duration processingStart, Duration requestStart, const Clock &clock)
{
    RecordingLatency latency;
    latency.networkDuration = secondsSince(requestStart, clock);
    latency.appTotalDuration = secondsSince(processingStart, clock);
    latency.serverTotalDuration = serverTotal(result);
    latency.networkOverhead = atLeastZero(latency.networkDuration - latency.serverTotalDuration);
    if (result.stopToProcessedTranscriptDuration)
        latency.finishClientNetworkOverhead
            = atLeastZero(latency.networkDuration - *result.stopToProcessedTranscriptDuration);
    return latency;
}

double RecordingLatency::serverTotal(const TranscriptionResult &result)
{
    return result.serverTotalDuration.value_or(result.transcriptionDuration + result.processingDuration);
}

LogMetadata RecordingLatency::breakdown(const TranscriptionResult &result, const LineInputs &inputs) const
{
    LogMetadata metadata {
        { QStringLiteral("mode"), rawValue(inputs.mode) },
        { QStringLiteral("is_email_app"), inputs.isEmailApp ? QStringLiteral("true") : QStringLiteral("false") },
        { QStringLiteral("recording_duration_s"), seconds(inputs.recordingDuration) },
        { QStringLiteral("network_duration_s"), seconds(networkDuration) },
        { QStringLiteral("app_total_duration_s"), seconds(appTotalDuration) },
        { QStringLiteral("server_total_duration_s"), seconds(serverTotalDuration) },
        { QStringLiteral("server_transcription_duration_s"), seconds(result.transcriptionDuration) },
        { QStringLiteral("server_stop_to_raw_transcript_duration_s"), secondsOrNA(result.stopToRawTranscriptDuration) },
        { QStringLiteral("server_stop_to_processed_transcript_duration_s"),
            secondsOrNA(result.stopToProcessedTranscriptDuration) },
        { QStringLiteral("server_processing_duration_s"), seconds(result.processingDuration) },
        { QStringLiteral("server_groq_provider_duration_s"), secondsOrNA(result.llmProviderTotalTime) },
        { QStringLiteral("server_groq_network_overhead_s"), secondsOrNA(result.llmProviderNetworkOverhead) },
        { QStringLiteral("network_overhead_s"), seconds(networkOverhead) },
        { QStringLiteral("transcript_length"), QString::number(UnicodeText::graphemeCount(result.transcript)) },
        { QStringLiteral("processed_transcript_length"),
            QString::number(UnicodeText::graphemeCount(result.processedTranscript)) },
        { QStringLiteral("preceding_text_length"),
            QString::number(inputs.precedingText ? UnicodeText::graphemeCount(*inputs.precedingText) : 0) },
        { QStringLiteral("server_delete_before"),
            result.deleteBefore ? QString::number(*result.deleteBefore) : QStringLiteral("none") },
    };
    if (finishClientNetworkOverhead)
        metadata.emplace(QStringLiteral("finish_client_network_overhead_s"), seconds(*finishClientNetworkOverhead));
    if (inputs.realtimePath)
        metadata.emplace(QStringLiteral("latency_path"), QStringLiteral("realtime_finish"));
    return metadata;
}

} // namespace lirwen
