#pragma once

#include "support/FakeBackend.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lirwen::test {

// Held shut by the test until it has read what the client shows meanwhile: a script's steps
// behind it play once it opens, however long the reading took.
class EventStreamGate {
public:
    void open()
    {
        m_open = true;
        for (const auto &resume : std::exchange(m_waiting, {}))
            resume();
    }
    bool isOpen() const { return m_open; }
    void whenOpen(std::function<void()> resume)
    {
        if (m_open)
            resume();
        else
            m_waiting.push_back(std::move(resume));
    }

private:
    bool m_open = false;
    std::vector<std::function<void()>> m_waiting;
};

// A scripted server-sent-event answer: the status and headers at once, then each piece of the
// body after its own delay, then the end the test chose.
struct EventStreamScript {
    enum class End {
        Close, // the server closes the body: a normal end
        Hold, // the connection stays open with nothing more
        Abort, // the connection is cut mid-stream
    };
    struct Step {
        std::chrono::milliseconds delay;
        QByteArray bytes;
        std::shared_ptr<EventStreamGate> gate = nullptr; // waited for before the delay, when set
    };

    int status = 200;
    QList<Step> steps;
    End end = End::Close;
    // Counts the connections the client closed before the script ended them itself.
    std::shared_ptr<int> closedByClient = std::make_shared<int>(0);

    EventStreamScript &then(QByteArray bytes, std::chrono::milliseconds delay = std::chrono::milliseconds(0))
    {
        steps.append({ delay, std::move(bytes), std::exchange(pendingGate, nullptr) });
        return *this;
    }
    // The next step, and so every later one, waits for the gate to open.
    EventStreamScript &waitFor(std::shared_ptr<EventStreamGate> gate)
    {
        pendingGate = std::move(gate);
        return *this;
    }
    // One event with its name and data lines, ended by an empty line.
    EventStreamScript &event(
        const QByteArray &name, const QByteArray &data, std::chrono::milliseconds delay = std::chrono::milliseconds(0))
    {
        return then("event: " + name + "\ndata: " + data + "\n\n", delay);
    }

    // Set by waitFor, taken by the next step.
    std::shared_ptr<EventStreamGate> pendingGate = nullptr;
};

// A handler for FakeBackend::setHandler that plays the script.
FakeBackend::Handler eventStreamHandler(EventStreamScript script);
// Plays the scripts for successive requests in turn; the last one answers every later request.
FakeBackend::Handler eventStreamsInTurn(QList<EventStreamScript> scripts);

// The "messages" of each request the backend took at the path, as sent: the conversation
// histories a streaming client posted.
QList<QJsonArray> sentHistories(const FakeBackend &backend, const QString &path);

} // namespace lirwen::test
