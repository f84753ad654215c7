#include "platform/PlatformError.h"

namespace lirwen {

QString PlatformError::urlErrorDescription(qint64 code)
{
    switch (code) {
    case Cancelled:
        return QStringLiteral("cancelled");
    case BadURL:
        return QStringLiteral("unsupported URL");
    case TimedOut:
        return QStringLiteral("The request timed out.");
    case CannotFindHost:
        return QStringLiteral("A server with the specified hostname could not be found.");
    case CannotConnectToHost:
        return QStringLiteral("Could not connect to the server.");
    case NetworkConnectionLost:
        return QStringLiteral("The network connection was lost.");
    case DNSLookupFailed:
        return QStringLiteral("The DNS lookup failed.");
    case NotConnectedToInternet:
        return QStringLiteral("The Internet connection appears to be offline.");
    case BadServerResponse:
        return QStringLiteral("The server returned a bad response.");
    case DataLengthExceedsMaximum:
        return QStringLiteral("The answer from the server is too large.");
    case SecureConnectionFailed:
        return QStringLiteral("An SSL error has occurred and a secure connection to the server cannot be made.");
    default:
        return QStringLiteral("An unknown error occurred.");
    }
}

PlatformError PlatformError::url(qint64 code, QString description)
{
    PlatformError e;
    e.domain = urlErrorDomain;
    e.code = code;
    e.localizedDescription = description.isEmpty() ? urlErrorDescription(code) : std::move(description);
    return e;
}

PlatformError PlatformError::fromNetworkError(
    QNetworkReply::NetworkError error, const QString &errorString, bool timedOut)
{
    qint64 code = Unknown;
    switch (error) {
    case QNetworkReply::NoError:
        code = 0;
        break;
    case QNetworkReply::OperationCanceledError:
        // Qt reports its own transfer time-out as a cancellation.
        code = timedOut ? TimedOut : Cancelled;
        break;
    case QNetworkReply::TimeoutError:
        code = TimedOut;
        break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        code = CannotConnectToHost;
        break;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        code = NetworkConnectionLost;
        break;
    case QNetworkReply::HostNotFoundError:
        // A machine without a network fails here first: its resolver cannot be reached.
        code = NotConnectedToInternet;
        break;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        code = NotConnectedToInternet;
        break;
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        code = error == QNetworkReply::SslHandshakeFailedError ? SecureConnectionFailed : BadServerResponse;
        break;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        code = BadURL;
        break;
    case QNetworkReply::ProxyTimeoutError:
        code = TimedOut;
        break;
    case QNetworkReply::UnknownNetworkError:
        // Qt gives no code of its own for a socket's ENETUNREACH and EHOSTUNREACH, only
        // "Network unreachable" and "Host unreachable".
        code = errorString.contains(QLatin1String("unreachable"), Qt::CaseInsensitive) ? NotConnectedToInternet
                                                                                       : Unknown;
        break;
    default:
        code = Unknown;
        break;
    }
    PlatformError e = url(code);
    if (code == Unknown && !errorString.isEmpty())
        e.localizedDescription = errorString;
    e.userInfo.insert(QStringLiteral("qt_network_error"), int(error));
    if (!errorString.isEmpty())
        e.userInfo.insert(QStringLiteral("qt_error_string"), errorString);
    return e;
}

bool PlatformError::hasURLErrorCode(std::initializer_list<qint64> codes) const
{
    for (const PlatformError *e = this; e; e = e->underlying.get()) {
        if (e->domain != urlErrorDomain)
            continue;
        for (qint64 c : codes)
            if (e->code == c)
                return true;
    }
    return false;
}

bool PlatformError::isOffline() const
{
    return hasURLErrorCode({ NotConnectedToInternet, NetworkConnectionLost, CannotFindHost, CannotConnectToHost,
        DNSLookupFailed, TimedOut, InternationalRoamingOff, CallIsActive, DataNotAllowed, SecureConnectionFailed });
}

} // namespace lirwen
