#pragma once

#include "platform/Clock.h"
#include "platform/OneShotSignal.h"

#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace lirwen {

class DesktopApplications;

// Application icons from the installed desktop files and website favicons, in memory for the
// life of the process. One fetch per host at a time; a host whose fetch failed is not asked
// again for 30 minutes.
class IconCache final : public QObject {
    Q_OBJECT
public:
    struct Settings {
        // The favicon service's base address, asked with "domain" and "sz"; empty: none.
        QString faviconServiceURL;
        // Fixed favicon addresses by normalised host.
        QHash<QString, QString> fixedFaviconURLs;
        std::chrono::milliseconds transferTimeout { 15000 };

        // The build's PELKO_FAVICON_SERVICE_URL and PELKO_FIXED_FAVICON_URLS ("host=url;...").
        static Settings fromBuild();
    };

    static constexpr std::chrono::seconds failedFaviconRetryInterval { 1800 };
    static constexpr qint64 maxFaviconBytes = 1 << 20;
    static constexpr int maxFaviconSide = 512;

    IconCache(const DesktopApplications &applications, Clock &clock, Settings settings, QObject *parent = nullptr);
    ~IconCache() override;

    // The application's icon by its identifier exactly as given; a miss is not cached.
    std::optional<QImage> appIcon(const QString &bundleIdentifier);
    std::optional<QUrl> faviconURL(const std::optional<QString> &host);
    std::optional<QImage> cachedFavicon(const std::optional<QString> &host) const;
    // Never throws; none for any failure.
    QCoro::Task<std::optional<QImage>> favicon(std::optional<QString> host);

    // Decodes icon bytes: none for no image, a broken one or one over the side limit.
    static std::optional<QImage> decodeIcon(const QByteArray &bytes);
    static std::optional<QImage> loadIconFile(const QString &path);
    // Only https addresses, or http to a loopback host.
    static bool isAllowedFaviconAddress(const QUrl &url);

private:
    using Outcome = OneShotSignal::Outcome<std::optional<QImage>>;
    QCoro::Task<void> fetch(QString host, std::shared_ptr<Outcome> outcome);
    QCoro::Task<std::optional<QImage>> download(QUrl url);

    const DesktopApplications &m_applications;
    Clock &m_clock;
    Settings m_settings;
    QNetworkAccessManager *m_network;
    QCache<QString, QImage> m_appIconCache;
    QCache<QString, QImage> m_faviconCache;
    QHash<QString, QUrl> m_faviconURLCache;
    QHash<QString, std::shared_ptr<Outcome>> m_inFlightFavicons;
    QHash<QString, Duration> m_failedFaviconExpirations;
};

} // namespace lirwen
