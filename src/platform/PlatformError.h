#pragma once

#include <QNetworkReply>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace lirwen {

// The shared error model: a domain, a numeric code, a description and an optional underlying
// error, as the crash-report filter and the offline checks read errors. Network failures use
// the URL-loading domain and its codes, so every layer agrees on what "offline" means.
struct PlatformError {
    QString domain;
    qint64 code = 0;
    QString localizedDescription;
    std::shared_ptr<const PlatformError> underlying;
    QVariantMap userInfo;

    static inline const QString urlErrorDomain = QStringLiteral("NSURLErrorDomain");

    // URL-loading codes the program tells apart.
    enum UrlCode : qint64 {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        DNSLookupFailed = -1006,
        NotConnectedToInternet = -1009,
        BadServerResponse = -1011,
        DataLengthExceedsMaximum = -1103, // the peer sent more than the receiver accepts
        InternationalRoamingOff = -1018,
        CallIsActive = -1019,
        DataNotAllowed = -1020,
        SecureConnectionFailed = -1200,
    };

    static PlatformError url(qint64 code, QString description = {});
    // A failed reply as a URL-loading error. A failed name lookup and an unreachable network
    // are "not connected", as a Linux machine without a network reports them. `timedOut` tells
    // the two meanings of Qt's OperationCanceledError apart (its own idle time-out, or an
    // abort), which only the caller knows; HttpExchange::failure() is the caller that does.
    static PlatformError fromNetworkError(
        QNetworkReply::NetworkError error, const QString &errorString, bool timedOut = false);
    static QString urlErrorDescription(qint64 code);

    bool isURLError(qint64 urlCode) const { return domain == urlErrorDomain && code == urlCode; }
    // True when this error or its underlying error is a URL-loading error with one of the codes.
    bool hasURLErrorCode(std::initializer_list<qint64> codes) const;
    // The offline codes: no connection, lost connection, host lookups, time-out, roaming and
    // data restrictions, and a failed secure connection.
    bool isOffline() const;
    bool isCancellation() const { return isURLError(Cancelled); }
};

} // namespace lirwen
