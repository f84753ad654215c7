#include "support/UpdateSigningKey.h"

#include "updates/UpdateFeed.h"

#include <QFile>
#include <QProcess>

namespace lirwen::test {

namespace {

bool openssl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

UpdateSigningKey::UpdateSigningKey()
{
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    const QString der = m_dir.filePath(QStringLiteral("public.der"));
    if (!openssl({ QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
            QStringLiteral("-out"), key })
        || !openssl({ QStringLiteral("pkey"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
            QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), der }))
        return;
    QFile file(der);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The DER form is a fixed 12-byte prefix and the 32 raw key bytes.
    const QByteArray bytes = file.readAll();
    if (bytes.size() == 44)
        m_publicKey = bytes.right(32);
}

QString UpdateSigningKey::sign(const QByteArray &bytes) const
{
    const QString in = m_dir.filePath(QStringLiteral("message"));
    const QString out = m_dir.filePath(QStringLiteral("signature"));
    QFile message(in);
    if (!message.open(QIODevice::WriteOnly | QIODevice::Truncate) || message.write(bytes) != bytes.size())
        return {};
    message.close();
    if (!openssl(
            { QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"),
                m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-in"), in, QStringLiteral("-out"), out }))
        return {};
    QFile signature(out);
    if (!signature.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(signature.readAll().toBase64());
}

UpdateFeedText &UpdateFeedText::item(const QString &version, const QString &url, qint64 length,
    const QString &signature, const QString &notes, const QString &shortVersion)
{
    m_items += QStringLiteral("<item><title>Pelko %1</title>"
                              "<pelko:version>%1</pelko:version>"
                              "<pelko:shortVersionString>%2</pelko:shortVersionString>"
                              "<pelko:releaseNotes>%3</pelko:releaseNotes>"
                              "<enclosure url=\"%4\" length=\"%5\" type=\"application/octet-stream\" "
                              "pelko:edSignature=\"%6\"/></item>\n")
                   .arg(version, shortVersion.isEmpty() ? QStringLiteral("0.%1.0").arg(version) : shortVersion,
                       notes.toHtmlEscaped(), url.toHtmlEscaped(), QString::number(length), signature);
    return *this;
}

UpdateFeedText &UpdateFeedText::raw(const QString &itemXml)
{
    m_items += itemXml;
    return *this;
}

QByteArray UpdateFeedText::text() const
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<rss version=\"2.0\" xmlns:pelko=\"%1\"><channel><title>Pelko</title>\n%2</channel></rss>\n")
        .arg(UpdateFeed::xmlNamespace, m_items)
        .toUtf8();
}

} // namespace lirwen::test
