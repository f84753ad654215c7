#pragma once

#include "history/DictationHistoryStorage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace lirwen {

// One user's history database: the table "entries" (position, item_id, json), ordered by
// position, and "PRAGMA user_version" once it is set up: 1 when every row holds a record's
// JSON object, 2 when rows may hold compact records (the column keeps its first name). An
// earlier version refuses a database of a later one, so this build marks a database 2 in the
// same transaction as its first change of it. Every statement binds its values. Used on one
// thread at a time.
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

    // 0 before setUp() has completed, then 1 or 2; a larger number is a newer version's format.
    int version() const { return m_version; }
    static constexpr int currentVersion = 2;
    // Makes the table and stores `entries`, all in one transaction. A database another
    // connection has set up since this one opened it keeps its rows and takes none of
    // `entries`; `stored` then says false.
    Result setUp(const QList<DictationHistoryStorage::Entry> &entries, bool *stored = nullptr);

    // Rewrites every row with the bytes `convert` gives for it and marks the database current,
    // all in one transaction; a row it gives none for stops it. One that stops or fails leaves
    // every row as it was.
    Result convertRows(const std::function<std::optional<QByteArray>(QByteArrayView)> &convert);
    Result readAll(QList<QByteArray> &entries);
    // Hands the rows to `take` in batches of about `batchBytes` as they are read.
    Result readInBatches(
        const std::function<void(DictationHistoryStorage::RecordBatch)> &take, qsizetype batchBytes = 48 * 1024);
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
    // Runs a change, in one transaction with marking the database current when it is not yet.
    template <typename Steps> Result change(Steps steps);

    sqlite3 *m_handle = nullptr;
    int m_version = 0;
};

} // namespace lirwen
