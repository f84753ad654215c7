#include "history/HistoryDatabase.h"

#include "platform/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lirwen {

namespace {

bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

QByteArray idText(const QUuid &id)
{
    return id.toByteArray(QUuid::WithoutBraces);
}

// One prepared statement; finalized when it goes.
class Statement {
public:
    Statement(sqlite3 *handle, const char *sql) { m_code = sqlite3_prepare_v2(handle, sql, -1, &m_statement, nullptr); }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool prepared() const { return m_code == SQLITE_OK; }
    int code() const { return m_code; }
    void bind(int index, const QByteArray &value)
    {
        if (m_code == SQLITE_OK)
            m_code = sqlite3_bind_blob64(
                m_statement, index, value.constData(), sqlite3_uint64(value.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value)
    {
        if (m_code == SQLITE_OK)
            m_code = sqlite3_bind_int64(m_statement, index, value);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step()
    {
        if (m_code != SQLITE_OK && m_code != SQLITE_ROW && m_code != SQLITE_DONE)
            return m_code;
        m_code = sqlite3_step(m_statement);
        return m_code;
    }
    // Runs a statement that returns no rows; then it can be bound and run again.
    int run()
    {
        const int code = step();
        sqlite3_reset(m_statement);
        if (code == SQLITE_DONE)
            m_code = SQLITE_OK;
        return code;
    }
    // After the rows of a query: then it can be bound and run again.
    void reset()
    {
        sqlite3_reset(m_statement);
        if (m_code == SQLITE_ROW || m_code == SQLITE_DONE)
            m_code = SQLITE_OK;
    }
    QByteArrayView blob(int column) const
    {
        const void *data = sqlite3_column_blob(m_statement, column);
        return QByteArrayView(static_cast<const char *>(data), sqlite3_column_bytes(m_statement, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt *m_statement = nullptr;
    int m_code = SQLITE_OK;
};

// Creates the file for the user alone; SQLite gives its journal files the same mode.
bool createPrivateFile(const QString &path, QString &error)
{
    if (!StoredFile::makeFolder(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("Could not create the folder ") + QFileInfo(path).absolutePath();
        return false;
    }
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        error = QStringLiteral("open: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // O_CREAT's mode is reduced by the umask, never raised by it.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    return true;
}

} // namespace

HistoryDatabase::Opened HistoryDatabase::open(const QString &path, bool create)
{
    const bool made = !QFileInfo::exists(path);
    if (made) {
        if (!create)
            return { nullptr, { false, false, QStringLiteral("The history database does not exist.") } };
        // A log without its database belongs to no database; SQLite must not replay it here.
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        QString error;
        if (!createPrivateFile(path, error))
            return { nullptr, { false, false, error } };
    }
    sqlite3 *handle = nullptr;
    const int code = sqlite3_open_v2(
        QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    std::unique_ptr<HistoryDatabase> database(new HistoryDatabase(handle));
    if (code != SQLITE_OK)
        return { nullptr, database->failure("open") };
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, 5000);
    // Pages of 16 KiB: a load reads every row, and with pages four times the default it makes
    // a quarter of the reads. Only a database without a page yet takes it, before its log.
    if (made) {
        if (Result result = database->execute("PRAGMA page_size = 16384"); !result)
            return { nullptr, result };
    }
    // The first statement reads the file: here a file that is not a database shows.
    if (Result result = database->execute("PRAGMA journal_mode = WAL"); !result)
        return { nullptr, result };
    // FULL: a commit reaches the disk before it returns, as the whole-file writes did.
    if (Result result = database->execute("PRAGMA synchronous = FULL"); !result)
        return { nullptr, result };
    Statement version(handle, "PRAGMA user_version");
    if (version.step() != SQLITE_ROW)
        return { nullptr, database->failure("PRAGMA user_version") };
    database->m_version = int(version.integer(0));
    return { std::move(database), {} };
}

HistoryDatabase::~HistoryDatabase()
{
    sqlite3_close_v2(m_handle);
}

HistoryDatabase::Result HistoryDatabase::failure(const char *step) const
{
    const int code = m_handle ? sqlite3_extended_errcode(m_handle) : SQLITE_NOMEM;
    const QString message = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QStringLiteral("out of memory");
    return { false, isDamage(code), QString::fromLatin1(step) + QStringLiteral(": ") + message };
}

HistoryDatabase::Result HistoryDatabase::execute(const char *sql)
{
    Statement statement(m_handle, sql);
    if (!statement.prepared())
        return failure(sql);
    int code = statement.step();
    while (code == SQLITE_ROW)
        code = statement.step();
    return code == SQLITE_DONE ? Result {} : failure(sql);
}

template <typename Steps> HistoryDatabase::Result HistoryDatabase::transaction(Steps steps)
{
    if (Result begun = execute("BEGIN IMMEDIATE"); !begun)
        return begun;
    Result result = steps();
    if (result)
        result = execute("COMMIT");
    if (!result)
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    return result;
}

template <typename Steps> HistoryDatabase::Result HistoryDatabase::change(Steps steps)
{
    if (m_version >= currentVersion)
        return steps();
    Result result = transaction([&] {
        Result changed = steps();
        return changed ? execute("PRAGMA user_version = 2") : changed;
    });
    if (result)
        m_version = currentVersion;
    return result;
}

HistoryDatabase::Result HistoryDatabase::insertAll(const QList<DictationHistoryStorage::Entry> &entries)
{
    Statement insert(m_handle, "INSERT INTO entries (position, item_id, json) VALUES (?1, ?2, ?3)");
    if (!insert.prepared())
        return failure("INSERT");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        insert.bind(1, qint64(i));
        insert.bind(2, idText(entries[i].id));
        insert.bind(3, entries[i].json);
        if (insert.run() != SQLITE_DONE)
            return failure("INSERT");
    }
    return {};
}

HistoryDatabase::Result HistoryDatabase::setUp(const QList<DictationHistoryStorage::Entry> &entries, bool *stored)
{
    int found = 0;
    Result result = transaction([&] {
        // The version read at opening may be stale: under the write lock it is final. One set up
        // meanwhile holds what another connection wrote since, which the clearing below would lose.
        Statement version(m_handle, "PRAGMA user_version");
        if (version.step() != SQLITE_ROW)
            return failure("PRAGMA user_version");
        found = int(version.integer(0));
        if (found > 0)
            return Result {};
        Result steps = execute("CREATE TABLE IF NOT EXISTS entries (position INTEGER PRIMARY KEY, "
                               "item_id BLOB NOT NULL, json BLOB NOT NULL)");
        if (steps)
            steps = execute("CREATE INDEX IF NOT EXISTS entries_by_item ON entries (item_id, position)");
        // What a set-up killed before its commit left is rolled back; this clears anything else.
        if (steps)
            steps = execute("DELETE FROM entries");
        if (steps)
            steps = insertAll(entries);
        // Inside the transaction: the version says set up only together with the rows.
        if (steps)
            steps = execute("PRAGMA user_version = 2");
        return steps;
    });
    if (result)
        m_version = found > 0 ? found : currentVersion;
    if (stored)
        *stored = result && found == 0;
    return result;
}

HistoryDatabase::Result HistoryDatabase::convertRows(
    const std::function<std::optional<QByteArray>(QByteArrayView)> &convert)
{
    Result result = transaction([&] {
        // In runs of rows, each read to its end before its rows change: a statement never reads
        // a table that changes under it.
        Statement select(
            m_handle, "SELECT position, json FROM entries WHERE position > ?1 ORDER BY position LIMIT 256");
        Statement update(m_handle, "UPDATE entries SET json = ?1 WHERE position = ?2");
        if (!select.prepared() || !update.prepared())
            return failure("SELECT");
        qint64 after = std::numeric_limits<qint64>::min();
        for (;;) {
            QList<std::pair<qint64, QByteArray>> converted;
            qsizetype rows = 0;
            select.bind(1, after);
            int code = select.step();
            for (; code == SQLITE_ROW; code = select.step(), ++rows) {
                after = select.integer(0);
                std::optional<QByteArray> bytes = convert(select.blob(1));
                if (!bytes)
                    return Result { false, false, QStringLiteral("A row cannot be converted.") };
                converted.append({ after, std::move(*bytes) });
            }
            select.reset();
            if (code != SQLITE_DONE)
                return failure("SELECT");
            for (const auto &[position, bytes] : std::as_const(converted)) {
                update.bind(1, bytes);
                update.bind(2, position);
                if (update.run() != SQLITE_DONE)
                    return failure("UPDATE");
            }
            if (rows == 0)
                return execute("PRAGMA user_version = 2");
        }
    });
    if (result)
        m_version = currentVersion;
    return result;
}

HistoryDatabase::Result HistoryDatabase::readAll(QList<QByteArray> &entries)
{
    entries.clear();
    Statement select(m_handle, "SELECT json FROM entries ORDER BY position");
    if (!select.prepared())
        return failure("SELECT");
    int code = select.step();
    while (code == SQLITE_ROW) {
        entries.append(select.blob(0).toByteArray());
        code = select.step();
    }
    // The pages read stay cached with the connection, which lives as long as the history:
    // a whole read does not need them again.
    sqlite3_db_release_memory(m_handle);
    return code == SQLITE_DONE ? Result {} : failure("SELECT");
}

HistoryDatabase::Result HistoryDatabase::readInBatches(
    const std::function<void(DictationHistoryStorage::RecordBatch)> &take, qsizetype batchBytes)
{
    Statement select(m_handle, "SELECT json FROM entries ORDER BY position");
    if (!select.prepared())
        return failure("SELECT");
    // Small batches, under the size the allocator maps on its own: a batch taken and freed by
    // another thread leaves its memory for the next one instead of unmapping it.
    DictationHistoryStorage::RecordBatch batch;
    int code = select.step();
    while (code == SQLITE_ROW) {
        if (batch.bytes.isEmpty())
            batch.bytes.reserve(batchBytes + 4096);
        batch.append(select.blob(0));
        if (batch.bytes.size() >= batchBytes)
            take(std::exchange(batch, {}));
        code = select.step();
    }
    if (batch.size() > 0)
        take(std::move(batch));
    sqlite3_db_release_memory(m_handle);
    return code == SQLITE_DONE ? Result {} : failure("SELECT");
}

HistoryDatabase::Result HistoryDatabase::replaceAll(const QList<DictationHistoryStorage::Entry> &entries)
{
    Result result = transaction([&] {
        Result steps = execute("DELETE FROM entries");
        if (steps)
            steps = insertAll(entries);
        if (steps && m_version < currentVersion)
            steps = execute("PRAGMA user_version = 2");
        return steps;
    });
    if (result)
        m_version = currentVersion;
    return result;
}

HistoryDatabase::Result HistoryDatabase::insertFirst(const DictationHistoryStorage::Entry &entry)
{
    Statement insert(m_handle,
        "INSERT INTO entries (position, item_id, json) "
        "VALUES ((SELECT IFNULL(MIN(position), 1) - 1 FROM entries), ?1, ?2)");
    insert.bind(1, idText(entry.id));
    insert.bind(2, entry.json);
    return change([&] { return insert.run() == SQLITE_DONE ? Result {} : failure("INSERT"); });
}

HistoryDatabase::Result HistoryDatabase::replaceFirst(const QUuid &id, const DictationHistoryStorage::Entry &entry)
{
    Statement update(m_handle,
        "UPDATE entries SET item_id = ?1, json = ?2 "
        "WHERE position = (SELECT MIN(position) FROM entries WHERE item_id = ?3)");
    update.bind(1, idText(entry.id));
    update.bind(2, entry.json);
    update.bind(3, idText(id));
    return change([&] { return update.run() == SQLITE_DONE ? Result {} : failure("UPDATE"); });
}

HistoryDatabase::Result HistoryDatabase::removeAll(const QUuid &id)
{
    Statement remove(m_handle, "DELETE FROM entries WHERE item_id = ?1");
    remove.bind(1, idText(id));
    return change([&] { return remove.run() == SQLITE_DONE ? Result {} : failure("DELETE"); });
}

} // namespace lirwen
