#pragma once

#include "backend/ConversationEventParser.h"
#include "platform/HttpExchange.h"
#include "platform/OneShotSignal.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace lirwen {

// The events of one conversation turn as they arrive. The buffer has no limit of its own (the
// answer has one): events wait in order until the consumer takes them. Destroying the stream or
// calling cancel() stops the producer at once and aborts the network request. The body is read
// as it arrives.
class ConversationEventStream final : public QObject {
    Q_OBJECT
public:
    // The longest body of one answer, every event together; a longer one ends the stream with
    // the network error DataLengthExceedsMaximum.
    static constexpr qint64 maxAnswerBytes = 32 * 1024 * 1024;

    ~ConversationEventStream() override;

    // The next event; none once the server closed the body. Throws what ended the stream
    // (APIClientError, ConversationDecodingError, or CancellationError) after every event queued
    // before it was delivered.
    QCoro::Task<std::optional<ConversationStreamEvent>> next();
    void cancel();
    bool isFinished() const { return m_finished; }

private:
    friend class ConversationAPIClient;
    explicit ConversationEventStream(std::unique_ptr<HttpExchange> exchange);

    void onMetaData();
    void onReadyRead();
    void onFinished();
    void push(std::optional<ConversationStreamEvent> event);
    void fail(std::exception_ptr error, bool report);
    void finishNormally();
    void wakeReader();
    void stopReply();

    std::unique_ptr<HttpExchange> m_exchange;
    QPointer<OneShotSignal> m_wake; // the reader's current wait
    ServerSentEventLineSplitter m_splitter;
    ConversationEventParser m_parser;
    std::deque<ConversationStreamEvent> m_events;
    std::exception_ptr m_error;
    bool m_headChecked = false;
    bool m_finished = false;
};

} // namespace lirwen
