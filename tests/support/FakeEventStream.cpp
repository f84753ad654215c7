#include "support/FakeEventStream.h"

#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace lirwen::test {

FakeBackend::Handler eventStreamHandler(EventStreamScript script)
{
    return [script](const RecordedRequest &, QHttpServerResponder &&responder) {
        QTcpSocket *socket = responder.socket();
        auto endedHere = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [endedHere, closed = script.closedByClient] {
            if (!*endedHere)
                ++*closed;
        });
        // No chunking: without a length the body runs until the server closes the connection.
        responder.writeStatusLine(QHttpServerResponder::StatusCode(script.status));
        responder.writeHeader("Content-Type", "text/event-stream");
        responder.writeHeader("Connection", "close");
        // A cut can only be told from a normal end when the body announced a longer length.
        if (script.end == EventStreamScript::End::Abort)
            responder.writeHeader("Content-Length", "1000000");
        responder.writeBody(QByteArray()); // ends the head
        // The socket is every timer's context, so a write is dropped once the client is gone.
        std::chrono::milliseconds at { 0 };
        for (const auto &step : script.steps) {
            at += step.delay;
            QTimer::singleShot(at, socket, [socket, bytes = step.bytes] { socket->write(bytes); });
        }
        switch (script.end) {
        case EventStreamScript::End::Close:
            QTimer::singleShot(at, socket, [socket, endedHere] {
                *endedHere = true;
                socket->disconnectFromHost();
            });
            break;
        case EventStreamScript::End::Abort:
            // A close before the announced length is reached: the data arrives, then the cut (a
            // reset could discard data the client had not read yet).
            QTimer::singleShot(at, socket, [socket, endedHere] {
                *endedHere = true;
                socket->disconnectFromHost();
            });
            break;
        case EventStreamScript::End::Hold:
            break;
        }
    };
}

FakeBackend::Handler eventStreamsInTurn(QList<EventStreamScript> scripts)
{
    auto shared = std::make_shared<QList<EventStreamScript>>(std::move(scripts));
    return [shared](const RecordedRequest &request, QHttpServerResponder &&responder) {
        const EventStreamScript next = shared->size() > 1 ? shared->takeFirst() : shared->first();
        eventStreamHandler(next)(request, std::move(responder));
    };
}

QList<QJsonArray> sentHistories(const FakeBackend &backend, const QString &path)
{
    QList<QJsonArray> histories;
    for (const RecordedRequest &request : backend.requests(path))
        histories << request.json().value(QLatin1String("messages")).toArray();
    return histories;
}

} // namespace lirwen::test
