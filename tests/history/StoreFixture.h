#pragma once

#include "HistoryTestSupport.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "history/DictationHistoryStore.h"
#include "history/UserDefaultsHistoryStorage.h"
#include "platform/UserDefaults.h"
#include "support/ManualClock.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingSystemLog.h"

#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirwen::test {

// The histories in a database storage in a temporary folder, adopting what the in-memory
// defaults hold under a user's key, with writes that a test can make fail.
class ControllableHistoryStorage final : public DictationHistoryStorage {
public:
    explicit ControllableHistoryStorage(UserDefaults &defaults)
        : m_defaultsForm(defaults)
    {
    }

    DictationHistoryDatabaseStorage &inner() { return m_inner; }

    Read read(const QString &key) override { return m_inner.read(key); }
    Read readInBatches(const QString &key, const std::function<void(RecordBatch)> &take) override
    {
        return m_inner.readInBatches(key, take);
    }
    bool write(const QString &key, const QList<Entry> &entries, QString *error) override
    {
        return allowed(key, error) && m_inner.write(key, entries, error);
    }
    bool insertFirst(const QString &key, const Entry &entry, QString *error) override
    {
        return allowed(key, error) && m_inner.insertFirst(key, entry, error);
    }
    bool replaceFirst(const QString &key, const QUuid &id, const Entry &entry, QString *error) override
    {
        return allowed(key, error) && m_inner.replaceFirst(key, id, entry, error);
    }
    bool removeAll(const QString &key, const QUuid &id, QString *error) override
    {
        return allowed(key, error) && m_inner.removeAll(key, id, error);
    }
    void remove(const QString &key) override { m_inner.remove(key); }
    QString keepAside(const QString &key, const QByteArray &data) override
    {
        QMutexLocker lock(&m_mutex);
        return m_failWrites ? QString() : m_inner.keepAside(key, data);
    }

    void setFailWrites(bool fail)
    {
        QMutexLocker lock(&m_mutex);
        m_failWrites = fail;
    }
    QStringList writes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_writes;
    }

private:
    bool allowed(const QString &key, QString *error)
    {
        QMutexLocker lock(&m_mutex);
        m_writes << key;
        if (m_failWrites && error)
            *error = QStringLiteral("No space left on device");
        return !m_failWrites;
    }

    QTemporaryDir m_folder;
    UserDefaultsHistoryStorage m_defaultsForm;
    DictationHistoryDatabaseStorage m_inner { m_folder.path(), { &m_defaultsForm } };
    mutable QMutex m_mutex;
    QStringList m_writes;
    bool m_failWrites = false;
};

class StoreFixture : public ::testing::Test {
protected:
    const QUuid accountA = QUuid::fromString(QStringLiteral("6A2F41A3-C54C-4E4A-8A0E-1D2B3C4D5E6F"));
    const QUuid accountB = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
    const QUuid guest = QUuid::fromString(QStringLiteral("99999999-8888-4777-8666-555555555555"));

    DictationHistoryStore::Services services(bool withGroupSuite = true)
    {
        return { defaults, withGroupSuite ? &group : nullptr, storage, clock, names };
    }

    QDateTime at(int minutesAgo) const { return clock.now().addSecs(-60 * minutesAgo); }

    void putList(UserDefaults &where, const QString &key, const DictationItemList &items)
    {
        where.set(key, DictationHistoryStore::encodeItems(items));
    }
    DictationItemList storedList(UserDefaults &where, const QString &key)
    {
        const auto data = where.dataValue(key);
        EXPECT_TRUE(data.has_value()) << key.toStdString();
        return data ? DictationHistoryStore::decodeItemList(*data, clock.now()).items : DictationItemList();
    }
    // What the user's database holds, read through a connection of its own.
    DictationHistoryStorage::Read storedEntries(const QString &key)
    {
        DictationHistoryDatabaseStorage reader(storage.inner().folder());
        return reader.read(key);
    }
    DictationItemList storedList(const QUuid &user)
    {
        const auto read = storedEntries(DictationHistoryStore::historyKey(user));
        EXPECT_EQ(read.status, DictationHistoryStorage::Read::Status::Present);
        return DictationHistoryStore::decodeEntries(read.entries, clock.now()).items;
    }

    RecordingSystemLog log;
    RecordingCrashReporter crashes;
    UserDefaults defaults;
    UserDefaults group;
    ControllableHistoryStorage storage { defaults };
    ManualClock clock;
    FakeAppDisplayNames names { { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor") } };
};

inline QList<QUuid> ids(const DictationItemList &items)
{
    QList<QUuid> result;
    for (const DictationItem &item : items)
        result << item.id;
    return result;
}

} // namespace lirwen::test
