#include "app/UpdateFeedClient.h"

#include "app/UpdateError.h"
#include "app/UpdateSignature.h"
#include "platform/Log.h"
#include "platform/StoredFile.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkReply>
#include <QRegularExpression>
#include <memory>

namespace lirwen {

namespace {

constexpr int maxRedirects = 5;

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};
using ReplyHandle = std::unique_ptr<QNetworkReply, ReplyDeleter>;

QNetworkRequest requestFor(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setTransferTimeout(int(std::chrono::milliseconds(UpdateFeedClient::transferTimeout).count()));
    return request;
}

// Allows a redirect only to an address we would have asked ourselves; records a refusal.
void guardRedirects(QNetworkReply *reply, std::shared_ptr<bool> refused)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, refused](const QUrl &target) {
        if (UpdateFeedClient::isAllowedAddress(target)) {
            emit reply->redirectAllowed();
            return;
        }
        *refused = true;
        reply->abort();
    });
}

void logDeleted(const QString &path, const QString &reason)
{
    Log::error("download(_:)", QStringLiteral("Update download deleted"), LogCategory::system,
        { { QStringLiteral("file"), QFileInfo(path).fileName() }, { QStringLiteral("reason"), reason } });
}

} // namespace

UpdateFeedClient::UpdateFeedClient(QNetworkAccessManager *network)
    : m_network(network)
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
    ReplyHandle reply(m_network->get(requestFor(feedURL)));
    auto refused = std::make_shared<bool>(false);
    auto tooLarge = std::make_shared<bool>(false);
    auto body = std::make_shared<QByteArray>();
    guardRedirects(reply.get(), refused);
    QNetworkReply *raw = reply.get();
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, body, tooLarge] {
        body->append(raw->readAll());
        if (body->size() > UpdateFeed::maxFeedBytes) {
            *tooLarge = true;
            raw->abort();
        }
    });
    const auto cancelId = token.onCancel([raw] { raw->abort(); });
    co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
    token.removeCallback(cancelId);
    token.throwIfCancelled();
    if (*tooLarge)
        throw UpdateError::feedTooLarge();
    if (*refused)
        throw UpdateError::insecureAddress(raw->url());
    if (raw->error() != QNetworkReply::NoError)
        throw UpdateError::feedUnreadable(raw->errorString());
    body->append(raw->readAll());
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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

    ReplyHandle reply(m_network->get(requestFor(item.url)));
    QNetworkReply *raw = reply.get();
    auto refused = std::make_shared<bool>(false);
    auto oversize = std::make_shared<bool>(false);
    auto writeError = std::make_shared<QString>();
    guardRedirects(raw, refused);
    const qint64 expected = item.length;
    const auto take = [raw, file, oversize, writeError, expected] {
        const QByteArray chunk = raw->readAll();
        if (file->size() + chunk.size() > expected) {
            *oversize = true;
            raw->abort();
            return;
        }
        // A full disk shows here (or at the flush below).
        if (file->write(chunk) != chunk.size()) {
            *writeError = file->errorString();
            raw->abort();
        }
    };
    QObject::connect(raw, &QNetworkReply::readyRead, raw, take);
    const auto cancelId = token.onCancel([raw] { raw->abort(); });
    co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
    token.removeCallback(cancelId);
    if (token.isCancelled()) {
        discard(QStringLiteral("cancelled"));
        throw CancellationError();
    }
    if (!*oversize && writeError->isEmpty() && raw->error() == QNetworkReply::NoError)
        take();
    if (writeError->isEmpty() && !file->flush())
        *writeError = file->errorString();
    const qint64 received = file->size();
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*refused) {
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
    if (raw->error() != QNetworkReply::NoError || status != 200) {
        const QString reason = raw->error() != QNetworkReply::NoError ? raw->errorString()
                                                                      : QStringLiteral("HTTP status %1").arg(status);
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
