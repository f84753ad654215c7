#include "backend/RecordingAPIClient.h"

#include "BackendTestSupport.h"
#include "support/MultipartForm.h"

#include <QJsonArray>
#include <QTemporaryDir>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const char *resultJSON
    = R"({"transcript":"hi","processedTranscript":"Hi.","transcriptionDuration":0.4,"processingDuration":0.2,"mode":"dictation"})";

class RecordingAPIClientTest : public BackendTest {
protected:
    void SetUp() override
    {
        audioPath = dir.filePath("recording_1.opus");
        writeFile(audioPath, QByteArray("OggS\x00\x02 fake opus", 17));
        backend.setReply("/process", FakeReply::text(resultJSON, 200, "application/json"));
    }
    RecordingAPIClient client(APIAccessTokenProviding *provider) { return RecordingAPIClient(http(), provider); }
    ProcessRecordingRequest request() const
    {
        ProcessRecordingRequest r;
        r.audioFilePath = audioPath;
        return r;
    }
    QList<MultipartPart> sentParts()
    {
        const RecordedRequest r = backend.requests("/process").value(0);
        const auto boundary = multipartBoundary(r.header("Content-Type").value_or(QByteArray()));
        EXPECT_TRUE(boundary) << r.header("Content-Type").value_or("none").constData();
        const auto parts = parseMultipart(r.body, boundary.value_or("-"));
        EXPECT_TRUE(parts) << "body does not parse";
        return parts.value_or(QList<MultipartPart>());
    }
    static QStringList names(const QList<MultipartPart> &parts)
    {
        QStringList out;
        for (const auto &p : parts)
            out << QString::fromUtf8(p.name);
        return out;
    }
    static QByteArray value(const QList<MultipartPart> &parts, const char *name)
    {
        for (const auto &p : parts)
            if (p.name == name)
                return p.value;
        return "<absent>";
    }

    QTemporaryDir dir;
    QString audioPath;
    FakeTokenProvider tokens;
};

} // namespace

TEST_F(RecordingAPIClientTest, MinimalUploadCarriesTheAlwaysPartsInOrder)
{
    const auto out = outcomeOf(client(&tokens).processRecording(request()));
    ASSERT_TRUE(out.value) << (out.error ? out.error->what() : "");
    EXPECT_EQ(out.value->processedTranscript, "Hi.");
    const RecordedRequest r = backend.requests("/process").value(0);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("Authorization"), "Bearer tok");
    const auto boundary = multipartBoundary(r.header("Content-Type").value_or(QByteArray()));
    ASSERT_TRUE(boundary);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(QString::fromLatin1(*boundary))
                    .hasMatch());

    const auto parts = sentParts();
    EXPECT_EQ(names(parts),
        QStringList({ "file", "mode", "isEmailApp", "conversationPanelOpen", "clientPlatform", "transcriptionMode" }));
    EXPECT_EQ(parts[0].fileName, "recording_1.opus");
    EXPECT_EQ(parts[0].contentType, "audio/opus");
    EXPECT_EQ(parts[0].value, readFile(audioPath));
    EXPECT_FALSE(parts[1].contentType.has_value()) << "text parts carry no Content-Type";
    EXPECT_EQ(value(parts, "mode"), "dictation");
    EXPECT_EQ(value(parts, "isEmailApp"), "false");
    EXPECT_EQ(value(parts, "clientPlatform"), "mac");
    EXPECT_EQ(value(parts, "transcriptionMode"), "formatted");
}

TEST_F(RecordingAPIClientTest, FullUploadTrimsCutsAndEncodesLists)
{
    ProcessRecordingRequest r = request();
    r.mode = RecordingMode::Assistant;
    r.contextText = "  selected text \n";
    r.precedingText = QStringLiteral(" ") + QString(499, u'x') + QStringLiteral("e\u0301"); // 501 characters
    r.knowledge = QList<KnowledgePayload> { { "name", "desc", "val" } };
    r.vocabulary = QStringList { "Pelko", "\"quoted\"" };
    r.vocabularyLibrary = QStringList {};
    r.replacements = QList<DictionaryReplacementPayload> { { "gpt", "GPT" } };
    r.language = "\tde ";
    r.languages = QStringList { "de", "en" };
    r.isEmailApp = true;
    r.conversationPanelOpen = true;
    r.formatLists = false;
    r.formatParagraphs = true;
    r.formatted = false;
    ASSERT_TRUE(outcomeOf(client(&tokens).processRecording(r)).value);
    const auto parts = sentParts();
    EXPECT_EQ(names(parts),
        QStringList({ "file", "contextText", "precedingText", "mode", "isEmailApp", "conversationPanelOpen",
            "clientPlatform", "knowledge", "vocabulary", "replacements", "language", "languages", "formatLists",
            "formatParagraphs", "transcriptionMode" }));
    EXPECT_EQ(value(parts, "contextText"), "selected text");
    EXPECT_EQ(value(parts, "precedingText"), (QString(499, u'x') + QStringLiteral("e\u0301")).toUtf8())
        << "the last 500 characters, a combining mark counted with its letter";
    EXPECT_EQ(value(parts, "mode"), "assistant");
    EXPECT_EQ(QJsonDocument::fromJson(value(parts, "knowledge")).array(),
        (QJsonArray { QJsonObject { { "name", "name" }, { "description", "desc" }, { "value", "val" } } }));
    EXPECT_EQ(value(parts, "vocabulary"), R"(["Pelko","\"quoted\""])");
    EXPECT_EQ(value(parts, "replacements"), R"([{"from":"gpt","to":"GPT"}])");
    EXPECT_EQ(value(parts, "language"), "de");
    EXPECT_EQ(value(parts, "languages"), R"(["de","en"])");
    EXPECT_EQ(value(parts, "formatLists"), "false");
    EXPECT_EQ(value(parts, "formatParagraphs"), "true");
    EXPECT_EQ(value(parts, "transcriptionMode"), "original");
}

TEST_F(RecordingAPIClientTest, PrecedingTextRules)
{
    const QString exactly500 = QStringLiteral("  ") + QString(496, u'y') + QStringLiteral("  ");
    for (const auto &[text, expected] : QList<QPair<QString, QByteArray>> { { exactly500, exactly500.toUtf8() },
             { QStringLiteral(" \n\t "), "<absent>" }, { QStringLiteral(" a "), " a " } }) {
        backend.clearRequests();
        ProcessRecordingRequest r = request();
        r.precedingText = text;
        r.contextText = " \n";
        r.language = "";
        ASSERT_TRUE(outcomeOf(client(&tokens).processRecording(r)).value);
        const auto parts = sentParts();
        EXPECT_EQ(value(parts, "precedingText"), expected);
        EXPECT_EQ(value(parts, "contextText"), "<absent>");
        EXPECT_EQ(value(parts, "language"), "<absent>");
    }
}

// Text that ends in emoji: flags (one after an emoji, two in a row), a ZWJ family and a skin
// tone. Each shift puts a different kind of character at the cut.
TEST_F(RecordingAPIClientTest, PrecedingTextIsTheLastFiveHundredWholeCharacters)
{
    const QStringList cycle { QString::fromUtf8("\xF0\x9F\x91\x8D"),
        QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"), QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"),
        QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"),
        QString::fromUtf8("\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBF"), QString::fromUtf8("e\xCC\x81") };
    for (qsizetype shift = 0; shift < cycle.size(); ++shift) {
        QStringList characters { QStringLiteral("start") };
        for (qsizetype i = 0; i < 540 + shift; ++i)
            characters << cycle.at(i % cycle.size());
        backend.clearRequests();
        ProcessRecordingRequest r = request();
        r.precedingText = characters.join(QString());
        ASSERT_TRUE(outcomeOf(client(&tokens).processRecording(r)).value);
        EXPECT_EQ(QString::fromUtf8(value(sentParts(), "precedingText")), characters.last(500).join(QString()))
            << "shift " << shift;
    }
}

TEST_F(RecordingAPIClientTest, WithoutTokenTheUploadGoesOutWithoutAuthorization)
{
    FakeTokenProvider none(std::nullopt);
    backend.setReply("/process", FakeReply::json({ { "error", "no" } }, 401));
    const auto out = outcomeOf(client(&none).processRecording(request()));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->message(), "API error (401): Authentication required. Please sign in.");
    EXPECT_FALSE(backend.requests("/process").value(0).hasHeader("Authorization"));
    EXPECT_EQ(tag(onlyReport(), "api_error_type"), "auth_required");

    const auto orphanOut = outcomeOf(client(nullptr).processRecording(request()));
    EXPECT_EQ(backend.requestCount("/process"), 2);
    EXPECT_FALSE(backend.requests("/process").value(1).hasHeader("Authorization"));
    EXPECT_EQ(orphanOut.error->statusCode(), 401);
}

TEST_F(RecordingAPIClientTest, ErrorStatusesAndUnreadableFile)
{
    backend.setReply("/process", FakeReply::text(QByteArray("\xff\xfe", 2), 500));
    EXPECT_EQ(
        outcomeOf(client(&tokens).processRecording(request())).error->message(), "API error (500): Unknown error");
    backend.setReply("/process", FakeReply::text("", 204));
    EXPECT_EQ(outcomeOf(client(&tokens).processRecording(request())).error->statusCode(), 204);
    backend.setReply("/process", FakeReply::text("Busy", 503));
    EXPECT_EQ(outcomeOf(client(&tokens).processRecording(request())).error->detail(), "Busy");

    backend.clearRequests();
    const auto before = reporter.events().size();
    ProcessRecordingRequest missing = request();
    missing.audioFilePath = dir.filePath("gone.opus");
    const auto out = outcomeOf(client(&tokens).processRecording(missing));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::NetworkError);
    EXPECT_TRUE(out.error->detail().startsWith("Failed to read audio file: ")) << out.error->what();
    EXPECT_TRUE(backend.requests().isEmpty());
    const auto report = reporter.events().value(before);
    EXPECT_EQ(tag(report, "api_stage"), "read_audio_file");
    EXPECT_EQ(tag(report, "api_error_type"), "file_read_failed");
}

TEST_F(RecordingAPIClientTest, TwoUploadsNeverShareABoundary)
{
    ASSERT_TRUE(outcomeOf(client(&tokens).processRecording(request())).value);
    ASSERT_TRUE(outcomeOf(client(&tokens).processRecording(request())).value);
    const auto all = backend.requests("/process");
    ASSERT_EQ(all.size(), 2);
    EXPECT_NE(all[0].header("Content-Type"), all[1].header("Content-Type"));
}

TEST_F(RecordingAPIClientTest, InvalidBaseURLFailsBeforeAnything)
{
    const RecordingAPIClient bad(APIHTTPClient("http://exa mple.com", &session, SystemClock::shared()), &tokens);
    EXPECT_EQ(outcomeOf(bad.processRecording(request())).error->kind(), APIClientError::Kind::InvalidURL);
}

TEST(RecordingAPIClientMimeTest, Table)
{
    const QList<QPair<QString, QString>> table { { "flac", "audio/flac" }, { "mp3", "audio/mpeg" },
        { "MPEG", "audio/mpeg" }, { "mpg", "audio/mpeg" }, { "mpga", "audio/mpeg" }, { "mp4", "audio/mp4" },
        { "m4a", "audio/m4a" }, { "ogg", "audio/ogg" }, { "OPUS", "audio/opus" }, { "wav", "audio/wav" },
        { "webm", "audio/webm" }, { "aac", "application/octet-stream" }, { "", "application/octet-stream" } };
    for (const auto &[ext, mime] : table)
        EXPECT_EQ(RecordingAPIClient::mimeType(ext), mime) << ext.toStdString();
}

TEST_F(RecordingAPIClientTest, RealtimeSocketNeedsATokenAndOpensWithTheBearer)
{
    FakeTokenProvider none(std::nullopt);
    const auto noToken = outcomeOf(client(&none).makeRealtimeWebSocket());
    ASSERT_TRUE(noToken.error);
    EXPECT_EQ(noToken.error->message(), "API error (401): Authentication required");
    const auto noProvider = outcomeOf(client(nullptr).makeRealtimeWebSocket());
    EXPECT_EQ(noProvider.error->statusCode(), 401);
    EXPECT_TRUE(backend.requests().isEmpty());

    QNetworkRequest opened;
    class RecordingSocket : public RealtimeSocket {
    public:
        explicit RecordingSocket(QNetworkRequest *out)
            : m_out(out)
        {
        }
        void open(const QNetworkRequest &request) override { *m_out = request; }
        QCoro::Task<void> sendText(QString) override { co_return; }
        void close(int) override { }
        int closeCode() const override { return 0; }
        std::optional<int> refusedStatus() const override { return std::nullopt; }
        QNetworkRequest *m_out;
    };
    const RecordingAPIClient withPath(
        APIHTTPClient("HTTPS://api.example.com:8443/v1?x=1", &session, SystemClock::shared()), &tokens,
        [&] { return std::make_unique<RecordingSocket>(&opened); });
    ASSERT_TRUE(outcomeOf(withPath.makeRealtimeWebSocket()).value);
    EXPECT_EQ(opened.url().toString(), "wss://api.example.com:8443/process/realtime?x=1");
    EXPECT_EQ(opened.rawHeader("Authorization"), "Bearer tok");
    EXPECT_EQ(opened.rawHeaderList(), QList<QByteArray> { "Authorization" });
}

// A transcript answer past the limit of every backend answer fails as soon as it passes the
// limit, as a network error with its own code, and is reported once.
TEST_F(RecordingAPIClientTest, AnAnswerPastTheLimitFailsWithoutReadingOn)
{
    const FakeReply flood = FakeReply::flood(R"({"transcript":")", "word ", APIHTTPClient::maxAnswerBytes + (64 << 20));
    backend.setReply("/process", flood);
    const auto out = outcomeOf(client(&tokens).processRecording(request()));
    ASSERT_TRUE(out.error) << "an answer of " << flood.floodBytes << " bytes came through";
    EXPECT_EQ(out.error->kind(), APIClientError::Kind::NetworkError);
    EXPECT_EQ(out.error->message(), "The answer from the server is too large.");
    ASSERT_TRUE(out.error->cause());
    EXPECT_TRUE(out.error->cause()->isURLError(PlatformError::DataLengthExceedsMaximum));
    ASSERT_TRUE(waitUntil([&] { return flood.tally->ended; }));
    EXPECT_TRUE(flood.tally->clientLeft) << "the client stops reading";
    EXPECT_EQ(tag(onlyReport(), "api_stage"), "network_request");
}
