#pragma once

#include "history/DictationHistoryStorage.h"

#include <QHash>
#include <memory>
#include <vector>

namespace lirwen {

class DictationHistoryListStorage;
class HistoryDatabase;

// The histories as one SQLite database per key, "<folder>/<key>.sqlite", readable by the user
// alone: one row per dictation holding its record, in write-ahead-log mode, so that a change
// writes the rows it touches and a change killed midway leaves the history as it was before.
// A key's database is opened on first use, on the calling (the store's) thread.
//
// The first use of a key adopts what the earlier forms hold under it, in their order, and
// removes it from them only once the database holds it. A database that is not one, or is
// damaged, is kept aside by the stored-file naming rule before a new one is made.
class DictationHistoryDatabaseStorage final : public DictationHistoryStorage {
public:
    DictationHistoryDatabaseStorage(QString folder, std::vector<DictationHistoryListStorage *> earlierForms = {});
    ~DictationHistoryDatabaseStorage() override;

    QString folder() const { return m_folder; }
    QString databasePath(const QString &key) const;

    Read read(const QString &key) override;
    Read readInBatches(const QString &key, const std::function<void(RecordBatch)> &take) override;
    bool write(const QString &key, const QList<Entry> &entries, QString *error) override;
    bool insertFirst(const QString &key, const Entry &entry, QString *error) override;
    bool replaceFirst(const QString &key, const QUuid &id, const Entry &entry, QString *error) override;
    bool removeAll(const QString &key, const QUuid &id, QString *error) override;
    void remove(const QString &key) override;
    QString keepAside(const QString &key, const QByteArray &data) override;

private:
    struct Opened {
        HistoryDatabase *database = nullptr; // null when the key has nothing stored
        QString error; // why the key cannot be used, when not empty
        QStringList keptAside;
    };
    // With `create`, makes the database when the key has none (adopting the earlier forms).
    Opened open(const QString &key, bool create);
    Opened openExisting(const QString &key);
    // Adopts the earlier forms into the opened database, or into a new one.
    Opened setUp(const QString &key, Opened opened);
    // Reads the earlier forms' lists for a key; false when one of them holds data that could be
    // neither read nor kept aside, which then must not be shadowed by a database.
    bool collectEarlierForms(const QString &key, QList<Entry> &entries, QStringList &keptAside, QString &error);
    QString moveAside(const QString &key);
    template <typename Change> bool change(const QString &key, QString *error, Change change);
    template <typename Reading> Read readWith(const QString &key, Reading reading);

    QString m_folder;
    std::vector<DictationHistoryListStorage *> m_earlierForms;
    QHash<QString, std::shared_ptr<HistoryDatabase>> m_open;
};

} // namespace lirwen
