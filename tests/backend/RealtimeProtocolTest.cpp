#include "backend/RealtimeProtocol.h"

#include "backend/WebSocketRealtimeSocket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

const char *fullResult = R"({"type":"result","transcript":"a","processedTranscript":"A.","transcriptionDuration":1,
    "processingDuration":0.5,"deleteBefore":null,"extra":true})";

} // namespace

TEST(RealtimeProtocolTest, StartFramePresenceRules)
{
    const QJsonObject bare = RealtimeProtocol::startFrame(
        std::nullopt, QList<DictionaryReplacementPayload> {}, QStringLiteral(" \n "), QStringList { " ", "" }, false);
    EXPECT_EQ(bare, (QJsonObject { { "type", "start" }, { "vocabulary", QJsonArray {} } }));

    const QJsonObject full = RealtimeProtocol::startFrame(QStringList { "Pelko", "Qt" },
        QList<DictionaryReplacementPayload> { { "gpt", "GPT" } }, QStringLiteral(" de\n"),
        QStringList { " en ", "", "fr" }, true);
    EXPECT_EQ(full.value("vocabulary").toArray(), (QJsonArray { "Pelko", "Qt" }));
    EXPECT_EQ(
        full.value("replacements").toArray(), (QJsonArray { QJsonObject { { "from", "gpt" }, { "to", "GPT" } } }));
    EXPECT_EQ(full.value("liveTranscript"), QJsonValue(true));
    EXPECT_EQ(full.value("language").toString(), "de");
    EXPECT_EQ(full.value("languages").toArray(), (QJsonArray { "en", "fr" }));
}

TEST(RealtimeProtocolTest, AudioFrameOfAChunk)
{
    QByteArray pcm(6400, '\0');
    for (int i = 0; i < pcm.size(); ++i)
        pcm[i] = char(i * 7);
    const QString text = RealtimeProtocol::serialize(RealtimeProtocol::audioFrame(pcm));
    EXPECT_FALSE(text.contains(u'\n'));
    const QJsonObject frame = parse(text);
    EXPECT_EQ(frame.value("type").toString(), "audio");
    EXPECT_EQ(frame.value("audioBase64").toString().size(), 8536);
    EXPECT_EQ(QByteArray::fromBase64(frame.value("audioBase64").toString().toLatin1()), pcm);
    EXPECT_TRUE(frame.value("sampleRate").isDouble());
    EXPECT_EQ(frame.value("sampleRate").toInt(), 16000);
    EXPECT_EQ(RealtimeProtocol::audioFrame("ab").value("audioBase64").toString(), "YWI=") << "padded";
}

TEST(RealtimeProtocolTest, FinishFrameMembers)
{
    ProcessRealtimeFinishRequest request;
    request.mode = RecordingMode::Assistant;
    EXPECT_EQ(request.toJSON(),
        (QJsonObject { { "type", "finish" }, { "mode", "assistant" }, { "isEmailApp", false },
            { "conversationPanelOpen", false }, { "formatLists", false }, { "formatParagraphs", false },
            { "clientPlatform", "mac" } }));
    request.contextText = "ctx";
    request.precedingText = "";
    request.knowledge = QList<KnowledgePayload> { { "n", "d", "v" } };
    const QJsonObject full = request.toJSON();
    EXPECT_EQ(full.value("contextText").toString(), "ctx");
    EXPECT_TRUE(full.contains("precedingText"));
    EXPECT_EQ(full.value("knowledge").toArray().size(), 1);
}

TEST(RealtimeProtocolTest, ServerMessages)
{
    using Kind = RealtimeServerMessage::Kind;
    struct Case {
        QString text;
        Kind kind;
        QString payload;
    };
    const Case cases[] = {
        { R"({"type":"ready"})", Kind::Ready, "" },
        { R"({"type":"Ready"})", Kind::Ignored, "" },
        { R"([{"type":"ready"}])", Kind::Ignored, "" },
        { "not json", Kind::Ignored, "" },
        { R"({"kind":"ready"})", Kind::Ignored, "" },
        { R"({"type":7})", Kind::Ignored, "" },
        { R"({"type":"pong"})", Kind::Ignored, "" },
        { R"({"type":"transcript","text":"hel"})", Kind::Transcript, "hel" },
        { R"({"type":"transcript"})", Kind::Ignored, "" },
        { R"({"type":"error","error":"quota"})", Kind::Error, "quota" },
        { R"({"type":"error"})", Kind::Error, "Realtime transcription failed" },
        { R"({"type":"error","error":5})", Kind::Error, "Realtime transcription failed" },
        { fullResult, Kind::Result, "" },
        { R"({"type":"result","transcript":"a","processedTranscript":"A.","transcriptionDuration":1})",
            Kind::UndecodableResult, "" },
        { R"({"type":"result","transcript":"a","processedTranscript":"A.","transcriptionDuration":"1","processingDuration":1})",
            Kind::UndecodableResult, "" },
    };
    for (const Case &c : cases) {
        const RealtimeServerMessage m = RealtimeProtocol::readServerText(c.text);
        EXPECT_EQ(m.kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(m.text, c.payload) << c.text.toStdString();
    }
    const RealtimeServerMessage result = RealtimeProtocol::readServerText(fullResult);
    ASSERT_TRUE(result.result);
    EXPECT_EQ(result.result->processedTranscript, "A.");
    EXPECT_FALSE(result.result->deleteBefore.has_value());
    EXPECT_EQ(RealtimeProtocol::readServerData(R"({"type":"ready"})").kind, Kind::Ready);
    EXPECT_EQ(RealtimeProtocol::readServerData(QByteArray("{\"type\":\"ready\",\"x\":\"\xff\"}")).kind, Kind::Ignored);
}

TEST(RealtimeProtocolTest, RefusedUpgradeStatusFromQtsErrorText)
{
    EXPECT_EQ(WebSocketRealtimeSocket::refusedUpgradeStatus(
                  "QWebSocketPrivate::processHandshake: Unhandled http status code: 401 (Unauthorized)."),
        401);
    EXPECT_EQ(
        WebSocketRealtimeSocket::refusedUpgradeStatus("Unhandled http status code: 503 (Service Unavailable)."), 503);
    EXPECT_FALSE(WebSocketRealtimeSocket::refusedUpgradeStatus("Connection refused").has_value());
}
