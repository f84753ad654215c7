#pragma once

#include "platform/ComponentError.h"

namespace lirwen {

// Why a check for updates or a download ended without an update to offer.
class UpdateError : public ComponentError {
public:
    enum class Kind {
        NotConfigured,
        NoVerificationKey,
        InsecureAddress,
        FeedUnreadable,
        FeedTooLarge,
        InvalidFeed,
        DownloadFailed,
        DownloadMismatch,
        BadSignature,
        WriteFailed,
    };

    static UpdateError notConfigured();
    static UpdateError noVerificationKey();
    static UpdateError insecureAddress(const QUrl &url);
    static UpdateError feedUnreadable(const QString &reason);
    static UpdateError feedTooLarge();
    static UpdateError invalidFeed(const QString &reason);
    static UpdateError downloadFailed(const QString &reason);
    static UpdateError downloadMismatch(qint64 expected, qint64 received);
    static UpdateError badSignature();
    static UpdateError writeFailed(const QString &reason);

    Kind kind() const { return static_cast<Kind>(code()); }

private:
    UpdateError(Kind kind, QString message);
};

} // namespace lirwen
