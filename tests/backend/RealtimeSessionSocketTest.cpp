#include "BackendTestSupport.h"
#include "audio/RealtimePCMEncoder.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "support/ManualClock.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QPointer>
#include <array>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// A socket the test drives by hand; sends can be held until released.
class FakeRealtimeSocket final : public RealtimeSocket {
    Q_OBJECT
public:
    explicit FakeRealtimeSocket(QStringList *sentLog)
        : sent(*sentLog)
    {
    }
    void open(const QNetworkRequest &) override { }
    QCoro::Task<void> sendText(QString text) override
    {
        sent.append(QJsonDocument::fromJson(text.toUtf8()).object().value("type").toString());
        if (holdSends && !closedWith)
            co_await qCoro(this, &FakeRealtimeSocket::released);
    }
    void close(int code) override
    {
        closedWith = code;
        emit released();
    }
    int closeCode() const override { return closedWith.value_or(0); }
    std::optional<int> refusedStatus() const override { return std::nullopt; }
    void serverSends(const char *json) { emit textReceived(QString::fromUtf8(json)); }

    QStringList &sent; // the "type" of every frame, in order; outlives the socket
    bool holdSends = false;
    std::optional<int> closedWith;

signals:
    void released();
};

RealtimeAudioBuffer chunkOfAudio()
{
    RealtimeAudioBuffer b;
    b.sampleRate = 16000;
    b.channelCount = 1;
    b.frameCount = 3200; // one 200 ms chunk once the resampler is warm
    b.samples.assign(3200, 0.1f);
    return b;
}

} // namespace

TEST_F(BackendTest, FramesQueuedForAnOldSocketAreNeverSentOnTheNextOne)
{
    FakeTokenProvider tokens;
    QList<QPointer<FakeRealtimeSocket>> sockets;
    std::array<QStringList, 2> sent;
    RecordingAPIClient client(http(), &tokens, [&] {
        auto socket = std::make_unique<FakeRealtimeSocket>(&sent.at(size_t(sockets.size())));
        sockets.append(socket.get());
        return socket;
    });
    ManualClock clock;
    RealtimeRecordingTranscription session(client, std::make_unique<RealtimePCMEncoder>(), clock);

    auto first = session.start({});
    ASSERT_TRUE(waitUntil([&] { return sockets.size() == 1 && sockets[0]->sent == QStringList { "start" }; }));
    sockets[0]->serverSends(R"({"type":"ready"})");
    runTask(std::move(first));

    sockets[0]->holdSends = true;
    for (int i = 0; i < 6; ++i)
        session.appendAudio(chunkOfAudio());
    ASSERT_TRUE(waitUntil([&] { return sockets[0]->sent.size() == 2; })) << "one audio send is held";

    auto second = session.start({});
    ASSERT_TRUE(waitUntil([&] { return sockets.size() == 2 && !sockets[1]->sent.isEmpty(); }));
    EXPECT_EQ(sockets[0]->closedWith, 1001);
    EXPECT_EQ(sockets[1]->sent, QStringList { "start" }) << "a new socket always gets its own start frame first";
    sockets[1]->serverSends(R"({"type":"ready"})");
    runTask(std::move(second));
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(sent[0].size(), 2) << "nothing more went to the closed socket";
    EXPECT_EQ(sent[1], QStringList { "start" }) << "the old socket's queued audio was dropped";
}

#include "RealtimeSessionSocketTest.moc"
