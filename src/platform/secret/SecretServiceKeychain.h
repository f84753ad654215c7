#pragma once

#include "platform/Keychain.h"

#include <chrono>

namespace lirwen {

// The desktop's Secret Service through qtkeychain, never its plain-text fallback. Every job
// is bounded by our own time-out, since a locked keyring can wait forever on an unlock prompt.
// Without a Secret Service every operation fails as a result and is logged; nothing is written
// anywhere else.
class SecretServiceKeychain final : public Keychain {
public:
    explicit SecretServiceKeychain(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    QCoro::Task<KeychainResult> read(QString service, QString account) override;
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray data) override;
    QCoro::Task<KeychainResult> remove(QString service, QString account) override;

private:
    std::chrono::milliseconds m_timeout;
};

} // namespace lirwen
