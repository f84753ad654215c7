#pragma once

#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

// SQLite files of other applications' shapes, made with the SQLite C API.
namespace lirwen::test {

class SQLiteWriter {
public:
    explicit SQLiteWriter(const QString &path)
    {
        if (sqlite3_open_v2(
                QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            ADD_FAILURE() << "cannot create " << path.toStdString();
    }
    ~SQLiteWriter() { sqlite3_close(m_db); }
    SQLiteWriter(const SQLiteWriter &) = delete;
    SQLiteWriter &operator=(const SQLiteWriter &) = delete;

    void exec(const char *sql)
    {
        char *message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message ? message : "?");
        sqlite3_free(message);
    }
    // One statement with its values bound in order; an invalid QVariant binds NULL and a
    // QByteArray a blob.
    void run(const char *sql, const QVariantList &values)
    {
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values.at(i);
            if (!value.isValid() || value.isNull()) {
                sqlite3_bind_null(statement, i + 1);
            } else if (value.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = value.toByteArray();
                sqlite3_bind_blob(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            } else {
                const QByteArray text = value.toString().toUtf8();
                sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(m_db);
        sqlite3_finalize(statement);
    }

private:
    sqlite3 *m_db = nullptr;
};

struct WisprRow {
    QVariant phrase;
    QVariant replacement;
    QVariant isSnippet;
    QVariant isDeleted;
};

inline void createWisprTable(SQLiteWriter &db)
{
    db.exec("CREATE TABLE Dictionary (id INTEGER PRIMARY KEY, phrase TEXT, replacement TEXT, "
            "isSnippet INTEGER, isDeleted INTEGER, createdAt TEXT)");
}

inline void insertWisprRows(SQLiteWriter &db, const QList<WisprRow> &rows)
{
    for (const WisprRow &row : rows)
        db.run("INSERT INTO Dictionary (phrase, replacement, isSnippet, isDeleted) VALUES (?, ?, ?, ?)",
            { row.phrase, row.replacement, row.isSnippet, row.isDeleted });
}

inline void makeWisprDatabase(const QString &path, const QList<WisprRow> &rows)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    SQLiteWriter db(path);
    createWisprTable(db);
    insertWisprRows(db, rows);
}

struct CachedResponse {
    QString requestKey;
    QString timeStamp;
    QVariant body; // QByteArray: a blob; QString: text; invalid: NULL
};

inline void makeWillowCache(const QString &path, const QList<CachedResponse> &responses)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    SQLiteWriter db(path);
    db.exec("CREATE TABLE cfurl_cache_response (entry_ID INTEGER PRIMARY KEY AUTOINCREMENT, version INTEGER, "
            "hash_value INTEGER, storage_policy INTEGER, request_key TEXT UNIQUE, time_stamp TIMESTAMP "
            "NOT NULL DEFAULT CURRENT_TIMESTAMP, partition TEXT)");
    db.exec("CREATE TABLE cfurl_cache_receiver_data (entry_ID INTEGER PRIMARY KEY, isDataOnFS INTEGER, "
            "receiver_data BLOB)");
    qint64 id = 0;
    for (const CachedResponse &response : responses) {
        ++id;
        db.run("INSERT INTO cfurl_cache_response (entry_ID, request_key, time_stamp) VALUES (?, ?, ?)",
            { id, response.requestKey, response.timeStamp });
        db.run("INSERT INTO cfurl_cache_receiver_data (entry_ID, isDataOnFS, receiver_data) VALUES (?, 0, ?)",
            { id, response.body });
    }
}

// Every file below the folder with the SHA-256 of its bytes: equal before and after means
// nothing was changed, added or removed.
inline QMap<QString, QByteArray> folderFingerprint(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        files.insert(QDir(folder).relativeFilePath(path),
            info.isDir() ? QByteArray("folder")
                         : QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex());
    }
    return files;
}

// What the sqlite3 program reads from a scratch copy of the database (it may write beside
// the file it opens).
inline QStringList sqlite3Lines(const QString &database, const QStringList &sidecars, const QString &query)
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QFileInfo(database).fileName());
    QFile::copy(database, copy);
    for (const QString &suffix : sidecars)
        QFile::copy(database + suffix, copy + suffix);
    QProcess sqlite3;
    sqlite3.start(QStringLiteral("sqlite3"), { QStringLiteral("-batch"), copy, query });
    EXPECT_TRUE(sqlite3.waitForFinished(60000));
    EXPECT_EQ(sqlite3.exitCode(), 0) << sqlite3.readAllStandardError().toStdString();
    return QString::fromUtf8(sqlite3.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace lirwen::test
