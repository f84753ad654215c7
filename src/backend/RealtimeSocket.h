#pragma once

#include "platform/PlatformError.h"

#include <QCoroTask>
#include <QNetworkRequest>
#include <QObject>
#include <optional>

namespace lirwen {

// The realtime transcription socket as the session uses it; a fake stands in under tests.
class RealtimeSocket : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void open(const QNetworkRequest &request) = 0;
    // Waits for the connection, then sends one text message. Throws APIClientError (network)
    // when the socket is not open or fails first.
    virtual QCoro::Task<void> sendText(QString text) = 0;
    // Closing is ours: no failure is announced afterwards.
    virtual void close(int code) = 0;
    virtual int closeCode() const = 0;
    // The HTTP status with which the server refused the upgrade, when it did.
    virtual std::optional<int> refusedStatus() const = 0;

signals:
    void textReceived(const QString &text);
    void dataReceived(const QByteArray &data);
    // Announced once, when the connection fails or the server closes it.
    void failed(const lirwen::PlatformError &error);
};

} // namespace lirwen
