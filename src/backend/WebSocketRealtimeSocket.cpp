#include "backend/WebSocketRealtimeSocket.h"

#include "backend/APIClientError.h"

#include <QCoroSignal>
#include <QPointer>
#include <QRegularExpression>

namespace lirwen {

namespace {

qint64 urlCodeOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return PlatformError::CannotConnectToHost;
    case QAbstractSocket::HostNotFoundError:
        return PlatformError::NotConnectedToInternet; // no resolver reachable: offline
    case QAbstractSocket::RemoteHostClosedError:
        return PlatformError::NetworkConnectionLost;
    case QAbstractSocket::SocketTimeoutError:
        return PlatformError::TimedOut;
    case QAbstractSocket::SslHandshakeFailedError:
        return PlatformError::SecureConnectionFailed;
    case QAbstractSocket::NetworkError:
        return PlatformError::NotConnectedToInternet;
    default:
        return PlatformError::Unknown;
    }
}

} // namespace

WebSocketRealtimeSocket::WebSocketRealtimeSocket(QObject *parent)
    : RealtimeSocket(parent)
{
    // Qt refuses a longer frame at its header and a longer message as its frames add up, so
    // neither is held: it closes the socket with "too much data".
    m_socket.setMaxAllowedIncomingFrameSize(quint64(maxMessageBytes));
    m_socket.setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &RealtimeSocket::textReceived);
    connect(&m_socket, &QWebSocket::binaryMessageReceived, this, &RealtimeSocket::dataReceived);
    connect(&m_socket, &QWebSocket::connected, this, [this] {
        m_connected = true;
        emit settled();
    });
    // The error overload: errorOccurred does not exist in 6.4.
    connect(&m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
        [this](QAbstractSocket::SocketError error) {
            const QString text = m_socket.errorString();
            m_refusedStatus = refusedUpgradeStatus(text);
            qint64 code = urlCodeOf(error);
            if (m_refusedStatus)
                code = PlatformError::BadServerResponse;
            PlatformError e = PlatformError::url(code, code == PlatformError::Unknown ? text : QString());
            e.userInfo.insert(QStringLiteral("qt_error_string"), text);
            fail(std::move(e));
        });
    connect(&m_socket, &QWebSocket::disconnected, this, [this] {
        fail(PlatformError::url(m_socket.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData
                ? PlatformError::DataLengthExceedsMaximum
                : PlatformError::NetworkConnectionLost));
    });
}

void WebSocketRealtimeSocket::open(const QNetworkRequest &request)
{
    m_socket.open(request);
}

QCoro::Task<void> WebSocketRealtimeSocket::sendText(QString text)
{
    QPointer<WebSocketRealtimeSocket> self(this);
    if (!m_connected && !m_failed && !m_closedByUs)
        co_await qCoro(this, &WebSocketRealtimeSocket::settled);
    if (!self || !m_connected || m_failed || m_closedByUs)
        throw APIClientError::networkError(PlatformError::urlErrorDescription(PlatformError::NetworkConnectionLost),
            PlatformError::url(PlatformError::NetworkConnectionLost));
    m_socket.sendTextMessage(text);
}

void WebSocketRealtimeSocket::close(int code)
{
    m_closedByUs = true;
    m_socket.close(QWebSocketProtocol::CloseCode(code));
    emit settled();
}

void WebSocketRealtimeSocket::fail(PlatformError error)
{
    if (m_failed || m_closedByUs)
        return;
    m_failed = true;
    emit settled();
    emit failed(error);
}

std::optional<int> WebSocketRealtimeSocket::refusedUpgradeStatus(const QString &errorString)
{
    static const QRegularExpression pattern(
        QStringLiteral("status code:?\\s*(\\d{3})"), QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(errorString);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

} // namespace lirwen
