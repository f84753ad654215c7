#include "backend/BackendPayloads.h"

#include "backend/APIClientError.h"
#include "backend/ConnectorPayloads.h"
#include "backend/ToolApproval.h"
#include "platform/JSONReader.h"
#include "support/ErrorCaseMapping.h"
#include "support/RawValueRoundTrip.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

QJsonValue parse(const char *json)
{
    return JSONReader::parse(QByteArray(json));
}

const char *minimalResult
    = R"({"transcript":"hi","processedTranscript":"Hi.","transcriptionDuration":0.5,"processingDuration":0.25})";

} // namespace

TEST(TranscriptionResultTest, FourRequiredMembersDecodeAndEncodeBackExactly)
{
    const TranscriptionResult t = TranscriptionResult::fromJSON(parse(minimalResult));
    EXPECT_EQ(t.transcript, "hi");
    EXPECT_EQ(t.processedTranscript, "Hi.");
    EXPECT_DOUBLE_EQ(t.transcriptionDuration, 0.5);
    EXPECT_DOUBLE_EQ(t.processingDuration, 0.25);
    EXPECT_FALSE(t.deleteBefore || t.retroactiveEdit || t.replacementsApplied || t.stopToRawTranscriptDuration
        || t.stopToProcessedTranscriptDuration || t.llmProviderTotalTime || t.llmProviderNetworkOverhead
        || t.serverTotalDuration || t.mode);
    EXPECT_EQ(t.toJSON(), parse(minimalResult).toObject());
}

TEST(TranscriptionResultTest, EveryFieldRoundTrips)
{
    const char *full = R"({"transcript":"a","processedTranscript":"b","deleteBefore":3,
        "retroactiveEdit":{"target":"x","replacement":"y","suffixAfter":" z"},"replacementsApplied":true,
        "transcriptionDuration":1,"stopToRawTranscriptDuration":0.1,"stopToProcessedTranscriptDuration":0.2,
        "processingDuration":2,"llmProviderTotalTime":0.3,"llmProviderNetworkOverhead":0.04,
        "serverTotalDuration":3.5,"mode":"assistant"})";
    const TranscriptionResult t = TranscriptionResult::fromJSON(parse(full));
    EXPECT_EQ(t.deleteBefore, 3);
    EXPECT_EQ(t.retroactiveEdit, (RetroactiveEditPayload { "x", "y", " z" }));
    EXPECT_EQ(t.mode, "assistant");
    EXPECT_EQ(t.toJSON(), parse(full).toObject());
}

TEST(TranscriptionResultTest, NullOptionalsAreAbsent)
{
    const TranscriptionResult t = TranscriptionResult::fromJSON(parse(
        R"({"transcript":"a","processedTranscript":"b","transcriptionDuration":1,"processingDuration":2,
            "deleteBefore":null,"retroactiveEdit":null,"mode":null})"));
    EXPECT_FALSE(t.deleteBefore || t.retroactiveEdit || t.mode);
}

TEST(TranscriptionResultTest, MalformedMembersFailTheWholeRecord)
{
    const char *cases[] = {
        R"({"transcript":"a","processedTranscript":"b","transcriptionDuration":1,"processingDuration":2,"deleteBefore":2.5})",
        R"({"transcript":"a","processedTranscript":"b","transcriptionDuration":"1","processingDuration":2})",
        R"({"transcript":"a","processedTranscript":"b","transcriptionDuration":1,"processingDuration":2,
            "retroactiveEdit":{"target":"x","replacement":"y"}})",
        R"({"transcript":"a","processedTranscript":null,"transcriptionDuration":1,"processingDuration":2})",
        R"({"transcript":"a","processedTranscript":"b","processingDuration":2})",
        R"({"transcript":"a","processedTranscript":"b","transcriptionDuration":1,"processingDuration":2,"mode":1})",
    };
    for (const char *json : cases)
        EXPECT_THROW(TranscriptionResult::fromJSON(parse(json)), JSONDecodingError) << json;
}

TEST(TranscriptionResultTest, NonFiniteDurationCannotBeEncoded)
{
    TranscriptionResult t = TranscriptionResult::fromJSON(parse(minimalResult));
    t.serverTotalDuration = std::numeric_limits<double>::infinity();
    EXPECT_THROW(t.toJSON(), JSONEncodingError);
}

TEST(PayloadsTest, SmallRecordsDecodeStrictly)
{
    const CheckUserResult c = CheckUserResult::fromJSON(parse(R"({"exists":true,"verified":false,"extra":[1]})"));
    EXPECT_TRUE(c.exists);
    EXPECT_EQ(c.verified, false);
    EXPECT_FALSE(c.provider.has_value());

    const AppVersionPolicy empty = AppVersionPolicy::fromJSON(parse("{}"));
    EXPECT_FALSE(empty.minimumVersion || empty.minimumIosVersion || empty.iosAppStoreURL);
    EXPECT_EQ(
        AppVersionPolicy::fromJSON(parse(R"({"minimumVersion":"1.2","iosAppStoreURL":"x"})")).minimumVersion, "1.2");

    EXPECT_THROW(DeleteAccountResult::fromJSON(parse(R"({"message":"m"})")), JSONDecodingError);
    const DeleteAccountResult refused = DeleteAccountResult::fromJSON(parse(R"({"success":false})"));
    EXPECT_FALSE(refused.success);
    EXPECT_FALSE(refused.message.has_value());

    EXPECT_EQ(DeleteAccountErrorResponse::fromJSON(parse(R"({"error":"e"})")).error, "e");
    EXPECT_THROW(DeleteAccountErrorResponse::fromJSON(parse(R"({"error":1})")), JSONDecodingError);

    EXPECT_EQ(DictionaryReplacementPayload::fromJSON(parse(R"({"from":"gpt","to":"GPT"})")),
        (DictionaryReplacementPayload { "gpt", "GPT" }));
    EXPECT_EQ((DictionaryReplacementPayload { "a", "b" }).toJSON(), parse(R"({"from":"a","to":"b"})").toObject());
    EXPECT_EQ(KnowledgePayload::fromJSON(parse(R"({"name":"n","description":"d","value":"v"})")),
        (KnowledgePayload { "n", "d", "v" }));
    EXPECT_THROW(KnowledgePayload::fromJSON(parse(R"({"name":"n","value":"v"})")), JSONDecodingError);
}

using BackendEnums = ::testing::Types<RecordingMode, ConnectorProvider, ToolApprovalStatus>;
INSTANTIATE_TYPED_TEST_SUITE_P(Backend, RawValueRoundTrip, BackendEnums);

TEST(PayloadsTest, RecordingModeFromJSONIsCaseSensitive)
{
    EXPECT_EQ(recordingModeFromJSON(QJsonValue("dictation")), RecordingMode::Dictation);
    EXPECT_THROW(recordingModeFromJSON(QJsonValue("Assistant")), JSONDecodingError);
    EXPECT_THROW(recordingModeFromJSON(QJsonValue(1)), JSONDecodingError);
}

TEST(APIClientErrorTest, MessagesCarryTheirArgumentsAndEachCaseItsOwn)
{
    // The status and the payload text go in as they are: an empty text, "%1" and "%" stay.
    EXPECT_EQ(APIClientError::httpError(500, "").message(), "API error (500): ");
    EXPECT_EQ(APIClientError::httpError(401, "100% %1 wrong").message(), "API error (401): 100% %1 wrong");
    EXPECT_EQ(APIClientError::httpError(401, "100% %1 wrong").detail(), "100% %1 wrong");
    EXPECT_EQ(APIClientError::decodingError("bad %1").message(), "Failed to decode response: bad %1");
    EXPECT_EQ(APIClientError::networkError("The request timed out.").message(), "The request timed out.");

    test::expectOneMessagePerCase(
        std::vector {
            APIClientError::httpError(500, "down"),
            APIClientError::decodingError("bad"),
            APIClientError::networkError("offline"),
            APIClientError::invalidURL(),
            APIClientError::invalidResponse(),
        },
        QStringLiteral("lirwen.APIClientError"));
    // A network error's own failure is the underlying error, so offline checks see through it.
    const PlatformError lost = PlatformError::url(PlatformError::NetworkConnectionLost);
    EXPECT_TRUE(ComponentError::platformErrorOf(APIClientError::networkError(lost.localizedDescription, lost))
                    .hasURLErrorCode({ PlatformError::NetworkConnectionLost }));
}
