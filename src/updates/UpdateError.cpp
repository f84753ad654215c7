#include "updates/UpdateError.h"

#include <QUrl>

namespace lirwen {

UpdateError::UpdateError(Kind kind, QString message)
    : ComponentError(QStringLiteral("lirwen.SoftwareUpdaterError"), static_cast<int>(kind), std::move(message))
{
}

UpdateError UpdateError::notConfigured()
{
    return { Kind::NotConfigured, QStringLiteral("Software updates are not set up for this build.") };
}

UpdateError UpdateError::noVerificationKey()
{
    return { Kind::NoVerificationKey, QStringLiteral("This build has no key to verify updates with.") };
}

UpdateError UpdateError::insecureAddress(const QUrl &url)
{
    return { Kind::InsecureAddress,
        QStringLiteral("Refused the update address %1: only https is used.").arg(url.toDisplayString().left(200)) };
}

UpdateError UpdateError::feedUnreadable(const QString &reason)
{
    return { Kind::FeedUnreadable, QStringLiteral("The update feed could not be loaded: %1").arg(reason) };
}

UpdateError UpdateError::feedTooLarge()
{
    return { Kind::FeedTooLarge, QStringLiteral("The update feed is larger than 1 MiB.") };
}

UpdateError UpdateError::invalidFeed(const QString &reason)
{
    return { Kind::InvalidFeed, QStringLiteral("The update feed is not valid: %1").arg(reason) };
}

UpdateError UpdateError::downloadFailed(const QString &reason)
{
    return { Kind::DownloadFailed, QStringLiteral("The update could not be downloaded: %1").arg(reason) };
}

UpdateError UpdateError::downloadMismatch(qint64 expected, qint64 received)
{
    return { Kind::DownloadMismatch,
        QStringLiteral("The update download has %1 bytes instead of %2.").arg(received).arg(expected) };
}

UpdateError UpdateError::badSignature()
{
    return { Kind::BadSignature, QStringLiteral("The update's signature does not match; it was deleted.") };
}

UpdateError UpdateError::writeFailed(const QString &reason)
{
    return { Kind::WriteFailed, QStringLiteral("The update could not be saved: %1").arg(reason) };
}

} // namespace lirwen
