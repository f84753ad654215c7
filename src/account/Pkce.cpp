#include "account/Pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <array>

namespace lirwen {

namespace {
constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
}

QString Pkce::generateVerifier()
{
    // 48 random bytes give 64 characters, inside the 43..128 the standard allows.
    std::array<quint32, 12> words;
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof words));
    return QString::fromLatin1(bytes.toBase64(base64Url));
}

QString Pkce::challenge(const QString &verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(base64Url));
}

} // namespace lirwen
