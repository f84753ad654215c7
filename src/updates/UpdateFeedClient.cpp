#include "updates/UpdateFeedClient.h"

#include "platform/Clock.h"
#include "platform/HttpExchange.h"
#include "platform/Log.h"
#include "platform/StoredFile.h"
#include "updates/UpdateError.h"
#include "updates/UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <memory>

namespace lirwen {

namespace {

constexpr int maxRedirects = 5;

// A redirect goes only to an address we would have asked ourselves; the token cancels.
std::unique_ptr<HttpExchange> startGet(
    QNetworkAccessManager &network, Clock &clock, const QUrl &url, const CancellationToken &token)
{
    HttpRequest request;
    request.request.setUrl(url);
    request.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.request.setMaximumRedirectsAllowed(maxRedirects);
    auto exchange = std::make_unique<HttpExchange>(network, request);
    exchange->setIdleLimit(clock, UpdateFeedClient::transferTimeout);
    exchange->guardRedirects(&UpdateFeedClient::isAllowedAddress);
    exchange->cancelOn(token);
    return exchange;
}

void logDeleted(const QString &path, const QString &reason)
{
    Log::error("download(_:)", QStringLiteral("Update download deleted"), LogCategory::system,
        { { QStringLiteral("file"), QFileInfo(path).fileName() }, { QStringLiteral("reason"), reason } });
}

} // namespace

UpdateFeedClient::UpdateFeedClient(QNetworkAccessManager *network, Clock &clock)
    : m_network(network)
    , m_clock(&clock)
{
}

bool UpdateFeedClient::isAllowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = url.host().toLower();
    if (host == u"localhost")
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString UpdateFeedClient::fileNameFor(const UpdateFeedItem &item)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]{0,199}$"));
    const QString name = item.url.fileName(QUrl::FullyDecoded);
    if (plainName.match(name).hasMatch() && !name.endsWith(QStringLiteral(".part")))
        return name;
    QString version = item.version;
    version.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return QStringLiteral("Pelko-%1.update").arg(version.left(64));
}

QCoro::Task<QList<UpdateFeedItem>> UpdateFeedClient::fetchFeed(QUrl feedURL, CancellationToken token) const
{
    if (!isAllowedAddress(feedURL))
        throw UpdateError::insecureAddress(feedURL);
    if (!m_network)
        throw UpdateError::feedUnreadable(QStringLiteral("no network"));
    const std::unique_ptr<HttpExchange> exchange = startGet(*m_network, *m_clock, feedURL, token);
    HttpExchange *raw = exchange.get();
    raw->setBodyLimit(UpdateFeed::maxFeedBytes);
    auto body = std::make_shared<QByteArray>();
    QObject::connect(raw, &HttpExchange::bodyArrived, raw, [raw, body] { body->append(raw->read()); });
    co_await raw->finished();
    token.throwIfCancelled();
    if (raw->bodyLimitPassed())
        throw UpdateError::feedTooLarge();
    if (raw->redirectRefused())
        throw UpdateError::insecureAddress(raw->url());
    if (raw->hasNetworkError())
        throw UpdateError::feedUnreadable(raw->errorString());
    body->append(raw->read());
    const int status = raw->status().value_or(0);
    if (status != 200)
        throw UpdateError::feedUnreadable(QStringLiteral("HTTP status %1").arg(status));
    co_return UpdateFeed::parse(*body);
}

QCoro::Task<QString> UpdateFeedClient::download(
    UpdateFeedItem item, QString folder, QByteArray publicKey, CancellationToken token) const
{
    if (!isAllowedAddress(item.url))
        throw UpdateError::insecureAddress(item.url);
    if (!m_network)
        throw UpdateError::downloadFailed(QStringLiteral("no network"));
    if (!StoredFile::makeFolder(folder))
        throw UpdateError::writeFailed(QStringLiteral("cannot create %1").arg(folder));
    const QString path = QDir(folder).filePath(fileNameFor(item));
    if (QFileInfo(path).size() == item.length && UpdateSignature::verifyFile(path, item.signature, publicKey))
        co_return path;
    QFile::remove(path);

    const QString partPath = path + QStringLiteral(".part");
    auto file = std::make_shared<QFile>(partPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw UpdateError::writeFailed(file->errorString());
    const auto discard = [file, partPath](const QString &reason) {
        file->close();
        QFile::remove(partPath);
        logDeleted(partPath, reason);
    };

    const std::unique_ptr<HttpExchange> exchange = startGet(*m_network, *m_clock, item.url, token);
    HttpExchange *raw = exchange.get();
    auto oversize = std::make_shared<bool>(false);
    auto writeError = std::make_shared<QString>();
    const qint64 expected = item.length;
    const auto take = [raw, file, oversize, writeError, expected] {
        const QByteArray chunk = raw->read();
        if (file->size() + chunk.size() > expected) {
            *oversize = true;
            raw->cancel();
            return;
        }
        // A full disk shows here (or at the flush below).
        if (file->write(chunk) != chunk.size()) {
            *writeError = file->errorString();
            raw->cancel();
        }
    };
    QObject::connect(raw, &HttpExchange::bodyArrived, raw, take);
    co_await raw->finished();
    if (token.isCancelled()) {
        discard(QStringLiteral("cancelled"));
        throw CancellationError();
    }
    if (!*oversize && writeError->isEmpty() && !raw->hasNetworkError())
        take();
    if (writeError->isEmpty() && !file->flush())
        *writeError = file->errorString();
    const qint64 received = file->size();
    const int status = raw->status().value_or(0);
    if (raw->redirectRefused()) {
        discard(QStringLiteral("insecure redirect"));
        throw UpdateError::insecureAddress(raw->url());
    }
    if (!writeError->isEmpty()) {
        discard(*writeError);
        throw UpdateError::writeFailed(*writeError);
    }
    if (*oversize) {
        discard(QStringLiteral("longer than announced"));
        throw UpdateError::downloadMismatch(expected, received + 1);
    }
    if (raw->hasNetworkError() || status != 200) {
        const QString reason
            = raw->hasNetworkError() ? raw->errorString() : QStringLiteral("HTTP status %1").arg(status);
        discard(reason);
        throw UpdateError::downloadFailed(reason);
    }
    if (received != expected) {
        discard(QStringLiteral("cut off"));
        throw UpdateError::downloadMismatch(expected, received);
    }
    file->close();
    if (!UpdateSignature::verifyFile(partPath, item.signature, publicKey)) {
        QFile::remove(partPath);
        logDeleted(partPath, QStringLiteral("bad signature"));
        throw UpdateError::badSignature();
    }
    if (!QFile::rename(partPath, path)) {
        QFile::remove(partPath);
        logDeleted(partPath, QStringLiteral("rename failed"));
        throw UpdateError::writeFailed(QStringLiteral("cannot move the download into place"));
    }
    co_return path;
}

} // namespace lirwen
