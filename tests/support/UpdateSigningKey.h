#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace lirwen::test {

// An Ed25519 key pair made by the openssl command, which also signs, as a release would be
// signed: `openssl pkeyutl -sign -rawin`. Empty results when openssl fails.
class UpdateSigningKey {
public:
    UpdateSigningKey();
    bool isValid() const { return !m_publicKey.isEmpty(); }
    // The raw 32-byte public key in base64, the form of "SUPublicEDKey".
    QString publicKeyBase64() const { return QString::fromLatin1(m_publicKey.toBase64()); }
    // The base64 signature of the bytes.
    QString sign(const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_publicKey;
};

// An RSS 2.0 update feed of our namespace, built an item at a time.
class UpdateFeedText {
public:
    UpdateFeedText &item(const QString &version, const QString &url, qint64 length, const QString &signature,
        const QString &notes = QStringLiteral("Faster dictation."), const QString &shortVersion = {});
    UpdateFeedText &raw(const QString &itemXml); // an item's XML as it is
    QByteArray text() const;

private:
    QString m_items;
};

} // namespace lirwen::test
