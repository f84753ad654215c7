#include "history/DictationHistoryDatabaseStorage.h"

#include "history/CompactDictationRecord.h"
#include "history/DictationHistoryListStorage.h"
#include "history/HistoryDatabase.h"
#include "platform/StoredFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lirwen {

namespace {

// One element of an earlier form's array as an entry: its compact JSON, whatever it holds, so
// that even an element that is no record reaches the store, which keeps it aside.
DictationHistoryStorage::Entry entryOf(const QJsonValue &element)
{
    QByteArray json = QJsonDocument(QJsonArray { element }).toJson(QJsonDocument::Compact);
    json = json.mid(1, json.size() - 2);
    return { QUuid::fromString(element.toObject().value(QStringLiteral("id")).toString()), json };
}

// The entries of an earlier form as records, when every one of them reads: otherwise as they
// are, so that the store keeps exactly those aside.
void convertEntries(QList<DictationHistoryStorage::Entry> &entries)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<DictationHistoryStorage::Entry> converted;
    converted.reserve(entries.size());
    for (const DictationHistoryStorage::Entry &entry : std::as_const(entries)) {
        std::optional<QByteArray> record = CompactDictationRecord::compactOf(entry.json, now);
        if (!record)
            return;
        converted.append({ entry.id, std::move(*record) });
    }
    entries = std::move(converted);
}

const QString walSuffix = QStringLiteral("-wal");
const QString sharedMemorySuffix = QStringLiteral("-shm");

} // namespace

DictationHistoryDatabaseStorage::DictationHistoryDatabaseStorage(
    QString folder, std::vector<DictationHistoryListStorage *> earlierForms)
    : m_folder(std::move(folder))
    , m_earlierForms(std::move(earlierForms))
{
}

DictationHistoryDatabaseStorage::~DictationHistoryDatabaseStorage() = default;

QString DictationHistoryDatabaseStorage::databasePath(const QString &key) const
{
    return QDir(m_folder).filePath(key + QStringLiteral(".sqlite"));
}

bool DictationHistoryDatabaseStorage::collectEarlierForms(
    const QString &key, QList<Entry> &entries, QStringList &keptAside, QString &error)
{
    for (DictationHistoryListStorage *form : m_earlierForms) {
        const DictationHistoryListStorage::Read read = form->read(key);
        if (read.status == DictationHistoryListStorage::Read::Status::Absent)
            continue;
        if (read.status == DictationHistoryListStorage::Read::Status::Unreadable) {
            error = read.error;
            return false;
        }
        QJsonParseError parseError {};
        const QJsonDocument document = QJsonDocument::fromJson(read.data, &parseError);
        if (document.isArray()) {
            for (const QJsonValue &element : document.array())
                entries.append(entryOf(element));
            continue;
        }
        // Not a list at all: kept aside whole, then it no longer stands for the key.
        const QString aside = form->keepAside(key, read.data);
        if (aside.isEmpty()) {
            error = QStringLiteral("An earlier history that could not be read could not be kept aside.");
            return false;
        }
        form->remove(key);
        keptAside << (parseError.error != QJsonParseError::NoError
                             ? QStringLiteral("The data is not JSON: ") + parseError.errorString()
                             : QStringLiteral("The data is not a JSON array."))
                + QStringLiteral(" Kept aside as ") + aside;
    }
    return true;
}

QString DictationHistoryDatabaseStorage::moveAside(const QString &key)
{
    m_open.remove(key);
    const QString path = databasePath(key);
    // The log first: it belongs to the damaged file and must never meet a new one.
    if (QFileInfo::exists(path + walSuffix) && !StoredFile::moveAside(path + walSuffix))
        return {};
    QFile::remove(path + sharedMemorySuffix);
    return StoredFile::moveAside(path).value_or(QString());
}

DictationHistoryDatabaseStorage::Opened DictationHistoryDatabaseStorage::openExisting(const QString &key)
{
    HistoryDatabase::Opened opened = HistoryDatabase::open(databasePath(key), false);
    QStringList keptAside;
    if (opened.result.damaged) {
        const QString aside = moveAside(key);
        if (aside.isEmpty())
            return { nullptr,
                QStringLiteral("The history database is damaged and could not be kept aside: ") + opened.result.error };
        keptAside << QStringLiteral("The history database could not be read (") + opened.result.error
                + QStringLiteral("). Kept aside as ") + aside;
        return { nullptr, {}, keptAside };
    }
    if (!opened.database)
        return { nullptr, opened.result.error };
    if (opened.database->version() > HistoryDatabase::currentVersion)
        return { nullptr, QStringLiteral("The history database was made by a newer version.") };
    HistoryDatabase *database = opened.database.get();
    if (database->version() == 1) {
        // The rows an earlier version wrote become records, once. Should a row not read, or the
        // write fail, they stay as they are, readable all the same: the store then keeps aside
        // what does not read and writes the rest, or the next opening tries again.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        database->convertRows([&now](QByteArrayView row) { return CompactDictationRecord::compactOf(row, now); });
    }
    m_open.insert(key, std::shared_ptr<HistoryDatabase>(std::move(opened.database)));
    return { database, {}, keptAside };
}

DictationHistoryDatabaseStorage::Opened DictationHistoryDatabaseStorage::setUp(const QString &key, Opened opened)
{
    QList<Entry> adopted;
    QString error;
    // Before any file is made: a database must never stand in front of data it did not take.
    if (!collectEarlierForms(key, adopted, opened.keptAside, error)) {
        m_open.remove(key);
        return { nullptr, error, opened.keptAside };
    }
    convertEntries(adopted);
    if (!opened.database) {
        HistoryDatabase::Opened made = HistoryDatabase::open(databasePath(key), true);
        if (!made.database)
            return { nullptr, made.result.error, opened.keptAside };
        opened.database = made.database.get();
        m_open.insert(key, std::shared_ptr<HistoryDatabase>(std::move(made.database)));
    }
    bool stored = false;
    if (HistoryDatabase::Result result = opened.database->setUp(adopted, &stored); !result) {
        m_open.remove(key);
        return { nullptr, result.error, opened.keptAside };
    }
    if (opened.database->version() > HistoryDatabase::currentVersion) {
        m_open.remove(key);
        return { nullptr, QStringLiteral("The history database was made by a newer version."), opened.keptAside };
    }
    // Only once the database holds them do the earlier forms let go; a database another
    // connection set up meanwhile did not take this one's, which stay where they are.
    if (stored)
        for (DictationHistoryListStorage *form : m_earlierForms)
            form->remove(key);
    return opened;
}

DictationHistoryDatabaseStorage::Opened DictationHistoryDatabaseStorage::open(const QString &key, bool create)
{
    if (const auto it = m_open.constFind(key); it != m_open.constEnd())
        return { it->get(), {}, {} };
    Opened opened;
    if (QFileInfo::exists(databasePath(key))) {
        opened = openExisting(key);
        // Set up, unusable, or damaged and kept aside (then made anew below). A set-up killed
        // before its commit (version 0) is done again: the earlier forms still hold their data.
        if (!opened.error.isEmpty() || (opened.database && opened.database->version() > 0))
            return opened;
    }
    if (!opened.database && !create) {
        // Nothing to make a database for unless an earlier form holds something.
        bool earlier = false;
        for (DictationHistoryListStorage *form : m_earlierForms)
            earlier = earlier || form->read(key).status != DictationHistoryListStorage::Read::Status::Absent;
        if (!earlier)
            return opened;
    }
    return setUp(key, std::move(opened));
}

DictationHistoryStorage::Read DictationHistoryDatabaseStorage::read(const QString &key)
{
    return readWith(key, [](HistoryDatabase &database, Read &read) { return database.readAll(read.entries); });
}

DictationHistoryStorage::Read DictationHistoryDatabaseStorage::readInBatches(
    const QString &key, const std::function<void(RecordBatch)> &take)
{
    return readWith(key, [&take](HistoryDatabase &database, Read &) { return database.readInBatches(take); });
}

template <typename Reading>
DictationHistoryStorage::Read DictationHistoryDatabaseStorage::readWith(const QString &key, Reading reading)
{
    Opened opened = open(key, false);
    if (!opened.error.isEmpty())
        return { Read::Status::Unreadable, {}, opened.error, opened.keptAside };
    if (!opened.database)
        return { Read::Status::Absent, {}, {}, opened.keptAside };
    Read read { Read::Status::Present, {}, {}, opened.keptAside };
    const HistoryDatabase::Result result = reading(*opened.database, read);
    if (result)
        return read;
    if (!result.damaged)
        return { Read::Status::Unreadable, {}, result.error, read.keptAside };
    const QString aside = moveAside(key);
    if (aside.isEmpty())
        return { Read::Status::Unreadable, {},
            QStringLiteral("The history database is damaged and could not be kept aside: ") + result.error,
            read.keptAside };
    read.keptAside << QStringLiteral("The history database could not be read (") + result.error
            + QStringLiteral("). Kept aside as ") + aside;
    return { Read::Status::Absent, {}, {}, read.keptAside };
}

template <typename Change>
bool DictationHistoryDatabaseStorage::change(const QString &key, QString *error, Change change)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const Opened opened = open(key, true);
    if (!opened.database)
        return fail(opened.error);
    const HistoryDatabase::Result result = change(*opened.database);
    if (result)
        return true;
    if (result.damaged) {
        const QString aside = moveAside(key);
        return fail(result.error
            + (aside.isEmpty() ? QStringLiteral(". The damaged database could not be kept aside.")
                               : QStringLiteral(". The damaged database was kept aside as ") + aside));
    }
    return fail(result.error);
}

bool DictationHistoryDatabaseStorage::write(const QString &key, const QList<Entry> &entries, QString *error)
{
    return change(key, error, [&entries](HistoryDatabase &database) { return database.replaceAll(entries); });
}

bool DictationHistoryDatabaseStorage::insertFirst(const QString &key, const Entry &entry, QString *error)
{
    return change(key, error, [&entry](HistoryDatabase &database) { return database.insertFirst(entry); });
}

bool DictationHistoryDatabaseStorage::replaceFirst(
    const QString &key, const QUuid &id, const Entry &entry, QString *error)
{
    return change(key, error, [&id, &entry](HistoryDatabase &database) { return database.replaceFirst(id, entry); });
}

bool DictationHistoryDatabaseStorage::removeAll(const QString &key, const QUuid &id, QString *error)
{
    return change(key, error, [&id](HistoryDatabase &database) { return database.removeAll(id); });
}

void DictationHistoryDatabaseStorage::remove(const QString &key)
{
    m_open.remove(key);
    const QString path = databasePath(key);
    // The log before the file, so that a log never outlives its database.
    QFile::remove(path + walSuffix);
    QFile::remove(path + sharedMemorySuffix);
    QFile::remove(path);
    for (DictationHistoryListStorage *form : m_earlierForms)
        form->remove(key);
}

QString DictationHistoryDatabaseStorage::keepAside(const QString &key, const QByteArray &data)
{
    return StoredFile::keepAside(databasePath(key), data).value_or(QString());
}

} // namespace lirwen
