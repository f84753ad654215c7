#include "backend/ConversationEventParser.h"

#include "backend/APIClientError.h"
#include "backend/JSONValue.h"

namespace lirwen {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmed(const QString &text, bool (*drop)(QChar))
{
    qsizetype a = 0;
    qsizetype b = text.size();
    while (a < b && drop(text[a]))
        ++a;
    while (b > a && drop(text[b - 1]))
        --b;
    return text.mid(a, b - a);
}

[[noreturn]] void failTooLarge()
{
    const PlatformError error = PlatformError::url(PlatformError::DataLengthExceedsMaximum);
    throw APIClientError::networkError(error.localizedDescription, error);
}

[[noreturn]] void fail(const QString &what)
{
    throw ConversationDecodingError(what);
}

JSONValue decodeObject(const QString &data)
{
    const auto json = JSONValue::parse(data.toUtf8());
    if (!json)
        fail(QStringLiteral("invalid JSON"));
    if (json->kind() != JSONValue::Kind::Object)
        fail(QStringLiteral("expected an object"));
    return *json;
}

QString requiredString(const JSONValue &object, const char *key)
{
    const auto v = object.member(QString::fromLatin1(key));
    if (!v)
        fail(QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
    if (v->kind() != JSONValue::Kind::String)
        fail(QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
    return v->toString();
}

QList<AIModelMessage> requiredMessages(const JSONValue &object)
{
    const auto v = object.member(QStringLiteral("messages"));
    if (!v || v->kind() != JSONValue::Kind::Array)
        fail(QStringLiteral("\"messages\" is not an array"));
    QList<AIModelMessage> out;
    for (const JSONValue &element : v->toArray()) {
        auto message = AIModelMessage::fromJson(element);
        if (!message)
            fail(QStringLiteral("a message lacks \"role\" or \"content\""));
        out << *message;
    }
    return out;
}

} // namespace

QStringList ServerSentEventLineSplitter::append(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        m_pending.append(bytes.constData() + start, i - start);
        lines << QString::fromUtf8(m_pending);
        m_pending.clear();
        start = i + 1;
    }
    m_pending.append(bytes.constData() + start, bytes.size() - start);
    if (m_pending.size() > ConversationEventParser::maxEventBytes)
        failTooLarge();
    return lines;
}

std::optional<QString> ServerSentEventLineSplitter::finish()
{
    if (m_pending.isEmpty())
        return std::nullopt;
    const QString line = QString::fromUtf8(m_pending);
    m_pending.clear();
    return line;
}

std::optional<ConversationStreamEvent> ConversationEventParser::handleLine(const QString &rawLine)
{
    const QString line = trimmed(rawLine, isLineBreak);
    if (line.isEmpty()) {
        if (m_eventName)
            return dispatchPending();
        m_dataLines.clear();
        m_dataSize = 0;
        return std::nullopt;
    }
    if (line.startsWith(QStringLiteral("event:"))) {
        m_eventName = trimmed(line.mid(6), isBlank);
        return std::nullopt;
    }
    if (line.startsWith(QStringLiteral("data:"))) {
        m_dataLines << trimmed(line.mid(5), isBlank);
        m_dataSize += m_dataLines.last().size();
        if (m_dataSize > maxEventBytes)
            failTooLarge();
        if (!m_eventName)
            return std::nullopt;
        return dispatchPending();
    }
    return std::nullopt;
}

std::optional<ConversationStreamEvent> ConversationEventParser::finish()
{
    if (!m_eventName)
        return std::nullopt;
    return dispatchPending();
}

std::optional<ConversationStreamEvent> ConversationEventParser::dispatchPending()
{
    // The state is cleared before decoding: after a decoding failure the stream ends anyway.
    const QString name = *std::exchange(m_eventName, std::nullopt);
    const QString data = std::exchange(m_dataLines, QStringList()).join(QLatin1Char('\n'));
    m_dataSize = 0;
    return dispatch(name, data);
}

std::optional<ConversationStreamEvent> ConversationEventParser::dispatch(const QString &name, const QString &data)
{
    if (name == u"message.completed")
        return ConversationStreamEvent::messageCompleted();
    if (name == u"message.delta")
        return ConversationStreamEvent::messageDelta(requiredString(decodeObject(data), "text"));
    if (name == u"tool.approval_requested") {
        const JSONValue payload = decodeObject(data);
        const QString approvalId = requiredString(payload, "approvalId");
        const QString toolCallId = requiredString(payload, "toolCallId");
        const QString toolName = requiredString(payload, "toolName");
        const auto input = payload.member(QStringLiteral("input"));
        if (!input)
            fail(QStringLiteral("missing \"input\""));
        return ConversationStreamEvent::toolApprovalRequested(
            ToolApproval { approvalId, toolCallId, toolName, input->jsonString(), ToolApprovalStatus::Pending });
    }
    if (name == u"response.messages")
        return ConversationStreamEvent::responseMessages(requiredMessages(decodeObject(data)));
    if (name == u"tool.failed")
        return ConversationStreamEvent::toolFailed(requiredString(decodeObject(data), "message"));
    if (name == u"error")
        return ConversationStreamEvent::error(requiredString(decodeObject(data), "message"));
    return std::nullopt;
}

} // namespace lirwen
