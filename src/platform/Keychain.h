#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace lirwen {

// The outcome of one Keychain operation. Failures are results, never exceptions.
struct KeychainResult {
    enum class Status { Ok, NotFound, Failed };
    Status status = Status::Ok;
    QByteArray data; // the item's bytes, for a successful read
    QString errorMessage; // for Failed
    // Failed because the keyring did not answer within our limit: it may well be there and
    // hold the item, so a caller that must not lose it can ask again.
    bool timedOut = false;

    bool ok() const { return status == Status::Ok; }
    static KeychainResult success(QByteArray bytes = {}) { return { Status::Ok, std::move(bytes), {} }; }
    static KeychainResult notFound() { return { Status::NotFound, {}, {} }; }
    static KeychainResult failure(QString message) { return { Status::Failed, {}, std::move(message) }; }
    static KeychainResult timeout(QString message) { return { Status::Failed, {}, std::move(message), true }; }
};

// Generic-password items, found by service and account, holding bytes.
class Keychain {
public:
    virtual ~Keychain() = default;
    virtual QCoro::Task<KeychainResult> read(QString service, QString account) = 0;
    virtual QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray data) = 0;
    // Removing an absent item is NotFound, which callers usually treat as done.
    virtual QCoro::Task<KeychainResult> remove(QString service, QString account) = 0;
};

} // namespace lirwen
