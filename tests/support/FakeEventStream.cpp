#include "support/FakeEventStream.h"

#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace lirwen::test {

namespace {

// Plays the script's steps from `index` on, one after the other, then ends it.
void playFrom(QTcpSocket *socket, std::shared_ptr<const EventStreamScript> script, qsizetype index,
    std::shared_ptr<bool> endedHere)
{
    if (index == script->steps.size()) {
        if (script->end == EventStreamScript::End::Hold)
            return;
        // For an abort the data arrives, then the close before the announced length (a reset
        // could discard data the client had not read yet).
        *endedHere = true;
        socket->disconnectFromHost();
        return;
    }
    const EventStreamScript::Step &step = script->steps[index];
    auto play = [socket = QPointer(socket), script, index, endedHere, delay = step.delay] {
        if (!socket)
            return;
        QTimer::singleShot(delay, socket, [socket, script, index, endedHere] {
            socket->write(script->steps[index].bytes);
            playFrom(socket, script, index + 1, endedHere);
        });
    };
    if (step.gate)
        step.gate->whenOpen(play);
    else
        play();
}

} // namespace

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
        playFrom(socket, std::make_shared<const EventStreamScript>(script), 0, endedHere);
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
