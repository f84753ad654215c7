#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace lirwen {

// Where the per-user histories are kept: per key, an ordered list of entries, each the JSON
// object of one dictation (as bytes). A change touches the entries it names, so that its cost
// does not grow with the history. Used only from the history store's thread.
class DictationHistoryStorage {
public:
    struct Entry {
        QUuid id; // the dictation's identifier, by which replace and remove find it
        QByteArray json;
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
