#include "backend/AIModelMessage.h"

namespace lirwen {

std::optional<AIModelMessage> AIModelMessage::fromJson(const JSONValue &json)
{
    const auto role = json.member(QStringLiteral("role"));
    const auto content = json.member(QStringLiteral("content"));
    if (!role || role->kind() != JSONValue::Kind::String || !content)
        return std::nullopt;
    return AIModelMessage { role->toString(), *content };
}

JSONValue AIModelMessage::toJson() const
{
    return JSONValue::object(
        { { QStringLiteral("role"), JSONValue::string(role) }, { QStringLiteral("content"), content } });
}

} // namespace lirwen
