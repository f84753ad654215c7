#pragma once

#include "history/DictationHistoryStorage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

struct sqlite3;

namespace lirwen {

// One user's history database: the table "entries" (position, item_id, json), ordered by
// position, and "PRAGMA user_version" 1 once it is set up. Every statement binds its values.
// Used on one thread at a time.
class HistoryDatabase {
public:
    struct Result {
        bool ok = true;
        bool damaged = false; // the file is not a database or is corrupt
        QString error;
        explicit operator bool() const { return ok; }
    };

    struct Opened {
        std::unique_ptr<HistoryDatabase> database;
        Result result;
    };
    // Opens the file, which must exist, or with `create` makes it (mode 0600) when it does not.
    static Opened open(const QString &path, bool create);

    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase &) = delete;
    HistoryDatabase &operator=(const HistoryDatabase &) = delete;

    // 0 before setUp() has completed, 1 after; a larger number is a newer version's format.
    int version() const { return m_version; }
    static constexpr int currentVersion = 1;
    // Makes the table and stores `entries`, all in one transaction.
    Result setUp(const QList<DictationHistoryStorage::Entry> &entries);

    Result readAll(QList<QByteArray> &entries);
    Result replaceAll(const QList<DictationHistoryStorage::Entry> &entries);
    Result insertFirst(const DictationHistoryStorage::Entry &entry);
    Result replaceFirst(const QUuid &id, const DictationHistoryStorage::Entry &entry);
    Result removeAll(const QUuid &id);

private:
    explicit HistoryDatabase(sqlite3 *handle)
        : m_handle(handle)
    {
    }
    Result failure(const char *step) const;
    Result execute(const char *sql);
    Result insertAll(const QList<DictationHistoryStorage::Entry> &entries);
    template <typename Steps> Result transaction(Steps steps);

    sqlite3 *m_handle = nullptr;
    int m_version = 0;
};

} // namespace lirwen
