#include "dictionary/ForeignDatabase.h"

#include "dictionary/ThirdPartyDictionaryImportError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <sqlite3.h>

namespace lirwen {

namespace {

bool isNonEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

// The copy is ours: owner read and write, whatever the original's mode, so SQLite can merge
// the journal into it.
bool copyPrivately(const QString &from, const QString &to)
{
    return QFile::copy(from, to) && QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

} // namespace

ForeignDatabase::ForeignDatabase(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList pending;
    for (const char *suffix : { "-wal", "-journal" })
        if (isNonEmptyFile(absolute + QLatin1String(suffix)))
            pending << QLatin1String(suffix);

    if (pending.isEmpty()) {
        // Percent-encoded: the path may hold spaces, "?" or "#".
        const QByteArray uri = "file:" + QUrl::toPercentEncoding(absolute, "/") + "?mode=ro&immutable=1";
        open(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX);
        return;
    }
    m_copy = std::make_unique<QTemporaryDir>(); // 0700
    if (!m_copy->isValid())
        throw ThirdPartyDictionaryImportError::databaseOpenFailed();
    const QString copy = m_copy->filePath(QFileInfo(absolute).fileName());
    if (!copyPrivately(absolute, copy))
        throw ThirdPartyDictionaryImportError::databaseOpenFailed();
    for (const QString &suffix : std::as_const(pending))
        if (!copyPrivately(absolute + suffix, copy + suffix))
            throw ThirdPartyDictionaryImportError::databaseOpenFailed();
    open(QFile::encodeName(copy), SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX);
}

void ForeignDatabase::open(const QByteArray &name, int flags)
{
    const int status = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (status != SQLITE_OK || !m_db) {
        sqlite3_close(m_db); // a failed open may still hand out a handle
        m_db = nullptr;
        throw ThirdPartyDictionaryImportError::databaseOpenFailed();
    }
}

ForeignDatabase::~ForeignDatabase()
{
    sqlite3_close(m_db);
}

void ForeignDatabase::forEachRow(const char *sql, const std::function<bool(sqlite3_stmt *)> &onRow)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &raw, nullptr) != SQLITE_OK || !raw) {
        sqlite3_finalize(raw);
        throw ThirdPartyDictionaryImportError::sqlitePrepareFailed();
    }
    const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
    for (;;) {
        const int status = sqlite3_step(statement.get());
        if (status == SQLITE_DONE)
            return;
        if (status != SQLITE_ROW)
            throw ThirdPartyDictionaryImportError::sqlitePrepareFailed();
        if (!onRow(statement.get()))
            return;
    }
}

} // namespace lirwen
