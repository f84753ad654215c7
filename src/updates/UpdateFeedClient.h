#pragma once

#include "platform/CancellationToken.h"
#include "updates/UpdateFeed.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QPointer>

namespace lirwen {

class Clock;

// Loads the update feed and downloads an update into a folder, verified before it is kept.
// Only https addresses are used, and plain http only on the loopback interface (tests and
// local feeds); a redirect elsewhere is refused. Failures throw UpdateError. Nothing
// downloaded is ever run or opened here.
class UpdateFeedClient {
public:
    // The idle limit of each transfer, on the client's clock.
    static constexpr std::chrono::seconds transferTimeout { 60 };

    UpdateFeedClient(QNetworkAccessManager *network, Clock &clock);

    static bool isAllowedAddress(const QUrl &url);

    // The feed's items; a feed over 1 MiB, a DOCTYPE or text that does not parse throws.
    QCoro::Task<QList<UpdateFeedItem>> fetchFeed(QUrl feedURL, CancellationToken token = {}) const;

    // Downloads the item's enclosure into `folder` and returns the file's path once its
    // length and signature verify against `publicKey`. A verified file of the same name
    // already there is kept. A cut-off, mis-sized, badly signed or unwritable download is
    // deleted (and logged) and throws.
    QCoro::Task<QString> download(
        UpdateFeedItem item, QString folder, QByteArray publicKey, CancellationToken token = {}) const;

    // The file name the item's download is kept under: the address's last path segment when
    // it is a plain name, otherwise one made of the version.
    static QString fileNameFor(const UpdateFeedItem &item);

private:
    QPointer<QNetworkAccessManager> m_network;
    Clock *m_clock;
};

} // namespace lirwen
