#pragma once

#include "backend/RealtimeSocket.h"

#include <QWebSocket>

namespace lirwen {

// The realtime socket over QWebSocket.
class WebSocketRealtimeSocket final : public RealtimeSocket {
    Q_OBJECT
public:
    // The longest message (and frame) the server may send: its result of the longest recording
    // is tens of KB. A longer one closes the socket (1009) and fails it as
    // DataLengthExceedsMaximum.
    static constexpr qint64 maxMessageBytes = 4 * 1024 * 1024;

    explicit WebSocketRealtimeSocket(QObject *parent = nullptr);

    void open(const QNetworkRequest &request) override;
    QCoro::Task<void> sendText(QString text) override;
    void close(int code) override;
    int closeCode() const override { return int(m_socket.closeCode()); }
    std::optional<int> refusedStatus() const override { return m_refusedStatus; }

    // Qt 6.4 reports a refused upgrade only in its error text ("... status code: 401 ...").
    static std::optional<int> refusedUpgradeStatus(const QString &errorString);

signals:
    void settled(); // connected, or failed before connecting

private:
    void fail(PlatformError error);

    QWebSocket m_socket;
    std::optional<int> m_refusedStatus;
    bool m_connected = false;
    bool m_failed = false;
    bool m_closedByUs = false;
};

} // namespace lirwen
