#include "updates/UpdateSignature.h"

#include <QFile>
#include <QLibrary>
#include <memory>
#include <openssl/evp.h>
#include <type_traits>

namespace lirwen {

namespace {

constexpr qsizetype keyBytes = 32;
constexpr qsizetype signatureBytes = 64;

// OpenSSL's library is opened at the first verification, not at the program's start: most
// runs verify nothing, and mapped it holds about 1.5 MB. Its functions by their own types.
struct Crypto {
    decltype(&EVP_PKEY_new_raw_public_key) newRawPublicKey = nullptr;
    decltype(&EVP_PKEY_free) freeKey = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_DigestVerifyInit) verifyInit = nullptr;
    decltype(&EVP_DigestVerify) verify = nullptr;

    bool loaded() const { return newRawPublicKey && freeKey && newContext && freeContext && verifyInit && verify; }
};

// None when the library or one of its functions is missing: then nothing verifies.
const Crypto *crypto()
{
    static const Crypto functions = [] {
        Crypto found;
        QLibrary library(QStringLiteral("crypto"), 3);
        // Kept loaded for the process's life: the pointers below point into it.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load())
            return found;
        const auto resolve = [&library](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        };
        resolve(found.newRawPublicKey, "EVP_PKEY_new_raw_public_key");
        resolve(found.freeKey, "EVP_PKEY_free");
        resolve(found.newContext, "EVP_MD_CTX_new");
        resolve(found.freeContext, "EVP_MD_CTX_free");
        resolve(found.verifyInit, "EVP_DigestVerifyInit");
        resolve(found.verify, "EVP_DigestVerify");
        return found;
    }();
    return functions.loaded() ? &functions : nullptr;
}

bool verifyBytes(const unsigned char *message, size_t length, const QByteArray &signature, const QByteArray &publicKey)
{
    if (publicKey.size() != keyBytes || signature.size() != signatureBytes)
        return false;
    const Crypto *ssl = crypto();
    if (!ssl)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(ssl->freeKey)> key(
        ssl->newRawPublicKey(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(publicKey.constData()),
            size_t(publicKey.size())),
        ssl->freeKey);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(ssl->freeContext)> context(ssl->newContext(), ssl->freeContext);
    // Ed25519 hashes internally: no digest, one-shot over the whole message.
    if (!context || ssl->verifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    static const unsigned char empty = 0;
    return ssl->verify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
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
