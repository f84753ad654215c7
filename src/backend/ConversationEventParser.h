#pragma once

#include "backend/ConversationStreamEvent.h"
#include "platform/ComponentError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace lirwen {

// The data of a known event did not fit its payload. message() is the text a user sees; detail()
// says what was wrong, for logs and reports.
class ConversationDecodingError : public ComponentError {
public:
    explicit ConversationDecodingError(QString detail)
        : ComponentError(QStringLiteral("DecodingError"), 0,
            QStringLiteral("The data couldn’t be read because it isn’t in the correct format."))
        , m_detail(std::move(detail))
    {
    }
    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

// Splits a response body into lines as bytes arrive: a line ends at LF (a CR before it is
// trimmed by the parser). A line may not grow past ConversationEventParser::maxEventBytes, so a
// body without line breaks cannot take all memory.
class ServerSentEventLineSplitter {
public:
    // Appends bytes and returns the lines they complete; throws APIClientError (network,
    // DataLengthExceedsMaximum) when a line grows too long.
    QStringList append(const QByteArray &bytes);
    // The unfinished last line, when the body ended without a line break.
    std::optional<QString> finish();

private:
    QByteArray m_pending;
};

// The server-sent-event reading of the conversation stream: an event is dispatched at its first
// "data:" line, without waiting for the empty line.
class ConversationEventParser {
public:
    // The longest line, and the most data lines waiting for their event may hold; more throws
    // the network error DataLengthExceedsMaximum.
    static constexpr qsizetype maxEventBytes = 4 * 1024 * 1024;

    // One line in; an event out when the line dispatched a known one. Throws
    // ConversationDecodingError when a known event's data does not decode, and APIClientError
    // (network, DataLengthExceedsMaximum) when the data lines waiting pass maxEventBytes.
    std::optional<ConversationStreamEvent> handleLine(const QString &line);
    // At the end of the body: a pending event is dispatched with the pending data.
    std::optional<ConversationStreamEvent> finish();

    static std::optional<ConversationStreamEvent> dispatch(const QString &name, const QString &data);

private:
    std::optional<ConversationStreamEvent> dispatchPending(); // and clears the state

    std::optional<QString> m_eventName;
    QStringList m_dataLines;
    qsizetype m_dataSize = 0; // characters in m_dataLines
};

} // namespace lirwen
