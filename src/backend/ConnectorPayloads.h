#pragma once

#include "platform/RawValue.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace lirwen {

// The outside accounts the assistant may act on; the raw value is the wire word and the id.
enum class ConnectorProvider { Gmail, Outlook, GoogleCalendar };
template <> struct RawValues<ConnectorProvider> {
    static std::span<const RawValueEntry<ConnectorProvider>> table();
};
const QList<ConnectorProvider> &allConnectorProviders();

struct ConnectorStatus {
    ConnectorProvider provider = ConnectorProvider::Gmail;
    bool isConnected = false;
    std::optional<QString> connectedAccountId;
    std::optional<QString> status;

    static ConnectorStatus fromJSON(const QJsonValue &json);
};

// The answer of a link request; on the wire the fields sit inside "result".
struct ConnectorLinkResult {
    QUrl redirectURL;
    std::optional<QString> connectedAccountId;
    std::optional<QString> expiresAt; // as sent, not read as a date

    static ConnectorLinkResult fromJSON(const QJsonValue &json);
};

// The status answer: {"connectors": [...]}.
struct ConnectorStatusResponse {
    QList<ConnectorStatus> connectors;

    static ConnectorStatusResponse fromJSON(const QJsonValue &json);
};

} // namespace lirwen
