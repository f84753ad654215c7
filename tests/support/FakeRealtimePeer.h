#pragma once

#include "support/FakeBackend.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWebSocket>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace lirwen::test {

// The realtime transcription peer of the fake backend on "/process/realtime": it records
// every frame it receives and answers as scripted.
class FakeRealtimePeer : public QObject {
    Q_OBJECT
public:
    explicit FakeRealtimePeer(FakeBackend &backend, const QString &path = QStringLiteral("/process/realtime"));
    ~FakeRealtimePeer() override;

    // Answer a "start" frame with "ready" (after the delay); off: the peer stays silent.
    bool readyOnStart = true;
    std::chrono::milliseconds readyDelay { 0 };
    // While a connection is open after its "ready", send an empty live transcript this often,
    // as a server that shows it is alive while the audio streams in; none: a silent server,
    // whose connection the client's 3 s silence watchdog ends once speech and the stop take
    // longer than that.
    std::optional<std::chrono::milliseconds> keepAliveInterval;
    // Answer a "finish" frame with this "result" message, or this "error" text.
    std::optional<QJsonObject> resultOnFinish;
    std::optional<QString> errorOnFinish;
    // The largest frame the peer sends on connections made from now on (0: Qt's own); a larger
    // message goes out in several frames.
    quint64 outgoingFrameSize = 0;

    void refuseUpgrade(int status) { m_backend.refuseWebSocket(m_path, status); }

    QList<QJsonObject> frames() const { return m_frames; }
    QList<QJsonObject> frames(const QString &type) const;
    // The PCM of every audio frame received, in order.
    QByteArray receivedAudio() const;
    int connectionCount() const { return int(m_sockets.size()); }
    QList<RecordedRequest> upgradeRequests() const { return m_upgrades; }
    // The close code the client sent on each connection, once it closed.
    QList<std::optional<int>> closeCodes() const { return m_closeCodes; }

    // To the newest connection.
    void send(const QJsonObject &message);
    void sendRaw(const QString &text);
    void sendBinary(const QByteArray &data);
    void closeConnection(int code = 1011);
    void dropConnection();

signals:
    void frameReceived(const QJsonObject &frame);

private:
    void accept(std::unique_ptr<QWebSocket> socket, const RecordedRequest &request);
    void receive(int index, const QString &text);
    QWebSocket *current() const;

    FakeBackend &m_backend;
    QString m_path;
    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
    QList<RecordedRequest> m_upgrades;
    QList<std::optional<int>> m_closeCodes;
    QList<QJsonObject> m_frames;
};

} // namespace lirwen::test
