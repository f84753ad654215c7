#include "kit/IconCache.h"

#include "app/NormalizedHost.h"
#include "kit/LirwenIcon.h"
#include "platform/DesktopApplications.h"
#include "platform/HttpExchange.h"
#include "platform/Log.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QIcon>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrlQuery>
#include <limits>

namespace lirwen {

namespace {

QString hostKey(const std::optional<QString> &host)
{
    return normalizedHost(host).value_or(QString());
}

} // namespace

IconCache::Settings IconCache::Settings::fromBuild()
{
    Settings settings;
    settings.faviconServiceURL = QStringLiteral(PELKO_FAVICON_SERVICE_URL);
    for (const QString &pair : QStringLiteral(PELKO_FIXED_FAVICON_URLS).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals > 0)
            settings.fixedFaviconURLs.insert(pair.left(equals).trimmed().toLower(), pair.mid(equals + 1).trimmed());
    }
    return settings;
}

IconCache::IconCache(const DesktopApplications &applications, Clock &clock, Settings settings, QObject *parent)
    : QObject(parent)
    , m_applications(applications)
    , m_clock(clock)
    , m_settings(std::move(settings))
    , m_network(new QNetworkAccessManager(this))
{
    m_appIconCache.setMaxCost(std::numeric_limits<qsizetype>::max());
    m_faviconCache.setMaxCost(std::numeric_limits<qsizetype>::max());
}

IconCache::~IconCache() = default;

std::optional<QImage> IconCache::decodeIcon(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return [&reader]() -> std::optional<QImage> {
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > maxFaviconSide || size.height() > maxFaviconSide))
            return std::nullopt;
        QImage image = reader.read();
        if (image.isNull() || image.width() > maxFaviconSide || image.height() > maxFaviconSide)
            return std::nullopt;
        return image;
    }();
}

std::optional<QImage> IconCache::loadIconFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 8 * maxFaviconBytes)
        return std::nullopt;
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > 1024 || size.height() > 1024))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> IconCache::appIcon(const QString &bundleIdentifier)
{
    if (const QImage *hit = m_appIconCache.object(bundleIdentifier))
        return *hit;
    if (bundleIdentifier.isEmpty())
        return std::nullopt;
    const std::optional<QString> name = m_applications.appIconName(bundleIdentifier);
    if (!name)
        return std::nullopt;
    std::optional<QImage> image;
    if (QFileInfo(*name).isAbsolute()) {
        image = loadIconFile(*name);
    } else {
        if (QIcon::fallbackThemeName().isEmpty())
            QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
        const QIcon icon = QIcon::fromTheme(*name);
        if (!icon.isNull()) {
            const QImage pixmap = icon.pixmap(QSize(64, 64)).toImage();
            if (!pixmap.isNull())
                image = pixmap;
        }
        // The program's own icon, where no theme holds it (a build run in place): it draws it,
        // so its own dictations (the onboarding's practice) never show the globe.
        if (!image && *name == QGuiApplication::desktopFileName())
            image = LirwenIcon::applicationImage(64);
    }
    if (!image)
        return std::nullopt;
    m_appIconCache.insert(bundleIdentifier, new QImage(*image));
    return image;
}

bool IconCache::isAllowedFaviconAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QHostAddress address(url.host());
    return url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

std::optional<QUrl> IconCache::faviconURL(const std::optional<QString> &host)
{
    const QString key = hostKey(host);
    if (key.isEmpty())
        return std::nullopt;
    if (const auto it = m_faviconURLCache.constFind(key); it != m_faviconURLCache.constEnd())
        return *it;
    if (const auto fixed = m_settings.fixedFaviconURLs.constFind(key);
        fixed != m_settings.fixedFaviconURLs.constEnd()) {
        const QUrl url(*fixed, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty()) {
            m_faviconURLCache.insert(key, url);
            return url;
        }
    }
    if (m_settings.faviconServiceURL.isEmpty())
        return std::nullopt;
    QUrl url(m_settings.faviconServiceURL, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("domain"), key);
    query.addQueryItem(QStringLiteral("sz"), QStringLiteral("64"));
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    m_faviconURLCache.insert(key, url);
    return url;
}

std::optional<QImage> IconCache::cachedFavicon(const std::optional<QString> &host) const
{
    const QImage *hit = m_faviconCache.object(hostKey(host));
    return hit ? std::optional<QImage>(*hit) : std::nullopt;
}

QCoro::Task<std::optional<QImage>> IconCache::favicon(std::optional<QString> host)
{
    const QString key = hostKey(host);
    if (key.isEmpty())
        co_return std::nullopt;
    if (const QImage *hit = m_faviconCache.object(key))
        co_return *hit;
    if (const auto failed = m_failedFaviconExpirations.constFind(key);
        failed != m_failedFaviconExpirations.constEnd()) {
        if (*failed > m_clock.continuousNow())
            co_return std::nullopt;
        m_failedFaviconExpirations.remove(key);
    }
    std::shared_ptr<Outcome> outcome = m_inFlightFavicons.value(key);
    if (!outcome) {
        outcome = std::make_shared<Outcome>();
        m_inFlightFavicons.insert(key, outcome);
        fetch(key, outcome);
    }
    std::optional<QImage> image = co_await Outcome::wait(outcome);
    co_return image;
}

QCoro::Task<void> IconCache::fetch(QString host, std::shared_ptr<Outcome> outcome)
{
    QPointer<IconCache> self(this);
    std::optional<QImage> image;
    if (const std::optional<QUrl> url = faviconURL(host))
        image = co_await download(*url);
    if (self) {
        if (image) {
            m_failedFaviconExpirations.remove(host);
            m_faviconCache.insert(host, new QImage(*image));
        } else {
            m_failedFaviconExpirations.insert(host, m_clock.continuousNow() + failedFaviconRetryInterval);
        }
        m_inFlightFavicons.remove(host);
    }
    outcome->resolve(image);
}

QCoro::Task<std::optional<QImage>> IconCache::download(QUrl url)
{
    if (!isAllowedFaviconAddress(url))
        co_return std::nullopt;
    HttpRequest request;
    request.request.setUrl(url);
    request.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    HttpExchange exchange(*m_network, request);
    exchange.setIdleLimit(m_clock, m_settings.transferTimeout);
    // Bodies over the cap are refused as they arrive.
    exchange.setBodyLimit(maxFaviconBytes);
    co_await exchange.finished();
    if (exchange.bodyLimitPassed()) {
        Log::notice("favicon(forHost:)", QStringLiteral("Favicon larger than its limit"), LogCategory::network,
            { { QStringLiteral("host"), url.host() },
                { QStringLiteral("max_bytes"), QString::number(maxFaviconBytes) } });
        co_return std::nullopt;
    }
    const int status = exchange.status().value_or(0);
    if (exchange.hasNetworkError() || status < 200 || status > 299)
        co_return std::nullopt;
    co_return decodeIcon(exchange.read());
}

} // namespace lirwen
