#pragma once

#include <QString>
#include <functional>
#include <memory>

class QTemporaryDir;
struct sqlite3;
struct sqlite3_stmt;

namespace lirwen {

// A connection to another application's SQLite database that never changes it and leaves
// nothing beside it: the file is opened read-only and immutable, so no lock, journal or
// shared-memory file is made. When a non-empty "-wal" or "-journal" file lies beside it,
// immutable mode would miss or mangle those changes, so the database and that file are copied
// into a private temporary folder and the copy is opened instead. Closed on destruction.
class ForeignDatabase {
public:
    // Throws ThirdPartyDictionaryImportError::databaseOpenFailed.
    explicit ForeignDatabase(const QString &path);
    ~ForeignDatabase();
    ForeignDatabase(const ForeignDatabase &) = delete;
    ForeignDatabase &operator=(const ForeignDatabase &) = delete;

    // Whether the changes beside the file made a private copy necessary.
    bool readsPrivateCopy() const { return m_copy != nullptr; }

    // Runs a fixed statement and hands each row to `onRow` until it returns false or the rows
    // end. A statement that cannot be prepared, or a step that gives anything but a row or the
    // end (busy, corrupt, I/O error), throws ThirdPartyDictionaryImportError::sqlitePrepareFailed.
    void forEachRow(const char *sql, const std::function<bool(sqlite3_stmt *)> &onRow);

private:
    void open(const QByteArray &name, int flags);

    std::unique_ptr<QTemporaryDir> m_copy;
    sqlite3 *m_db = nullptr;
};

} // namespace lirwen
