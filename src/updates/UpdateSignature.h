#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lirwen {

// Ed25519 verification of downloaded updates (OpenSSL 3) against the build's public key.
class UpdateSignature {
public:
    UpdateSignature() = delete;

    // The 32 raw key bytes of "SUPublicEDKey" (base64); none when it is empty or not a key.
    static std::optional<QByteArray> publicKeyFromBase64(const QString &text);
    // Whether `signature` (64 bytes) signs the whole file with `publicKey` (32 bytes). A file
    // that cannot be read does not verify.
    static bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);
    static bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey);
};

} // namespace lirwen
