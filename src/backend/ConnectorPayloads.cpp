#include "backend/ConnectorPayloads.h"

#include "platform/JSONReader.h"

namespace lirwen {

std::span<const RawValueEntry<ConnectorProvider>> RawValues<ConnectorProvider>::table()
{
    static constexpr RawValueEntry<ConnectorProvider> entries[] = {
        { ConnectorProvider::Gmail, "gmail" },
        { ConnectorProvider::Outlook, "outlook" },
        { ConnectorProvider::GoogleCalendar, "googlecalendar" },
    };
    return entries;
}

const QList<ConnectorProvider> &allConnectorProviders()
{
    static const QList<ConnectorProvider> all { ConnectorProvider::Gmail, ConnectorProvider::Outlook,
        ConnectorProvider::GoogleCalendar };
    return all;
}

ConnectorStatus ConnectorStatus::fromJSON(const QJsonValue &json)
{
    const JSONReader r(json);
    const auto provider = fromRawValue<ConnectorProvider>(r.string(QStringLiteral("provider")));
    if (!provider)
        throw JSONDecodingError(JSONDecodingError::Kind::DataCorrupted, r.keyPath(QStringLiteral("provider")));
    return { *provider, r.boolean(QStringLiteral("isConnected")),
        r.optionalString(QStringLiteral("connectedAccountId")), r.optionalString(QStringLiteral("status")) };
}

ConnectorLinkResult ConnectorLinkResult::fromJSON(const QJsonValue &json)
{
    const JSONReader result = JSONReader(json).object(QStringLiteral("result"));
    const QString urlText = result.string(QStringLiteral("redirect_url"));
    const QUrl url(urlText, QUrl::StrictMode);
    if (urlText.isEmpty() || !url.isValid())
        throw JSONDecodingError(JSONDecodingError::Kind::DataCorrupted, result.keyPath(QStringLiteral("redirect_url")));
    return { url, result.optionalString(QStringLiteral("connected_account_id")),
        result.optionalString(QStringLiteral("expires_at")) };
}

ConnectorStatusResponse ConnectorStatusResponse::fromJSON(const QJsonValue &json)
{
    const JSONReader r(json);
    ConnectorStatusResponse response;
    for (const QJsonValue &entry : r.array(QStringLiteral("connectors")))
        response.connectors.append(ConnectorStatus::fromJSON(entry));
    return response;
}

} // namespace lirwen
