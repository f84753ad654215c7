#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace lirwen {

// The crash service's project address, "https://<public key>@<host>/<project id>", and the
// envelope endpoint and auth header derived from it.
struct CrashReportDSN {
    QUrl envelopeURL;
    QString publicKey;
    QString projectID;

    // None for an empty or malformed address.
    static std::optional<CrashReportDSN> parse(const QString &text);
    QByteArray authHeader(const QString &clientName) const;
};

} // namespace lirwen
