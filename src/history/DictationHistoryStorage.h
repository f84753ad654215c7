#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>

namespace lirwen {

// Where the per-user histories are kept: per key, an ordered list of entries, each the record
// of one dictation as bytes (the store's compact record, or the JSON object that earlier
// versions wrote). A change touches the entries it names, so that its cost does not grow with
// the history. Used only from the history store's thread.
class DictationHistoryStorage {
public:
    struct Entry {
        QUuid id; // the dictation's identifier, by which replace and remove find it
        QByteArray json; // the record
    };

    // Entries read one after another, packed into one buffer.
    struct RecordBatch {
        QByteArray bytes;
        QList<qsizetype> ends; // where each entry ends in `bytes`
        qsizetype size() const { return ends.size(); }
        QByteArrayView at(qsizetype i) const
        {
            const qsizetype begin = i == 0 ? 0 : ends[i - 1];
            return QByteArrayView(bytes).sliced(begin, ends[i] - begin);
        }
        void append(QByteArrayView entry)
        {
            bytes.append(entry);
            ends.append(bytes.size());
        }
    };

    struct Read {
        enum class Status { Absent, Present, Unreadable };
        Status status = Status::Absent;
        QList<QByteArray> entries; // when Present, in stored order
        QString error; // when Unreadable
        // Stored data that could not be read and was kept aside on the way (the key is
        // readable all the same): one description each.
        QStringList keptAside;
    };

    virtual ~DictationHistoryStorage() = default;

    virtual Read read(const QString &key) = 0;
    // The same, with the entries handed to `take` batch by batch in stored order as they are
    // read, not put in `entries`; when the read fails on the way, the batches taken are void.
    virtual Read readInBatches(const QString &key, const std::function<void(RecordBatch)> &take)
    {
        Read read = this->read(key);
        RecordBatch batch;
        for (const QByteArray &entry : std::as_const(read.entries))
            batch.append(entry);
        read.entries.clear();
        if (batch.size() > 0)
            take(std::move(batch));
        return read;
    }
    // Replaces the list whole: afterwards the key holds either the old or the new list.
    virtual bool write(const QString &key, const QList<Entry> &entries, QString *error) = 0;
    // Puts the entry before every other one.
    virtual bool insertFirst(const QString &key, const Entry &entry, QString *error) = 0;
    // Puts the entry in the place of the first one with `id`; succeeds without one.
    virtual bool replaceFirst(const QString &key, const QUuid &id, const Entry &entry, QString *error) = 0;
    // Removes every entry with `id`.
    virtual bool removeAll(const QString &key, const QUuid &id, QString *error) = 0;
    // Removes the key with everything stored under it.
    virtual void remove(const QString &key) = 0;
    // Keeps a copy of data that could not be read beside the key, never over an earlier copy;
    // returns where it went, or empty when it could not be kept.
    virtual QString keepAside(const QString &key, const QByteArray &data) = 0;
};

} // namespace lirwen
