#pragma once

#include <QString>

namespace lirwen {

// Proof key for code exchange: a random verifier kept on this device and its S256 challenge,
// which is all the browser and the service see until the exchange.
class Pkce {
public:
    Pkce() = delete;

    static QString generateVerifier();
    // base64url(SHA-256(verifier)) without padding.
    static QString challenge(const QString &verifier);
    // The method word the service expects beside the challenge.
    static QString method() { return QStringLiteral("s256"); }
};

} // namespace lirwen
