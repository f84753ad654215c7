#include "app/UpdateSignature.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>

namespace lirwen {

namespace {

constexpr qsizetype keyBytes = 32;
constexpr qsizetype signatureBytes = 64;

bool verifyBytes(const unsigned char *message, size_t length, const QByteArray &signature, const QByteArray &publicKey)
{
    if (publicKey.size() != keyBytes || signature.size() != signatureBytes)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
            reinterpret_cast<const unsigned char *>(publicKey.constData()), size_t(publicKey.size())),
        &EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes internally: no digest, one-shot over the whole message.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    static const unsigned char empty = 0;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
               size_t(signature.size()), length ? message : &empty, length)
        == 1;
}

} // namespace

std::optional<QByteArray> UpdateSignature::publicKeyFromBase64(const QString &text)
{
    const auto decoded
        = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != keyBytes)
        return std::nullopt;
    return decoded.decoded;
}

bool UpdateSignature::verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey)
{
    return verifyBytes(
        reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()), signature, publicKey);
}

bool UpdateSignature::verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() == 0)
        return verifyBytes(nullptr, 0, signature, publicKey);
    // Mapped, not read: an update may be large, and Ed25519 needs the whole message at once.
    uchar *bytes = file.map(0, file.size());
    if (!bytes)
        return false;
    const bool valid = verifyBytes(bytes, size_t(file.size()), signature, publicKey);
    file.unmap(bytes);
    return valid;
}

} // namespace lirwen
