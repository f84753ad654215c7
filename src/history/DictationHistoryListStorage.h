#pragma once

#include <QByteArray>
#include <QString>

namespace lirwen {

// Where earlier versions kept the per-user histories: one JSON array (as bytes) per key. The
// history database adopts them from here. Used only from the history store's thread.
class DictationHistoryListStorage {
public:
    struct Read {
        enum class Status { Absent, Present, Unreadable };
        Status status = Status::Absent;
        QByteArray data; // when Present
        QString error; // when Unreadable
    };

    virtual ~DictationHistoryListStorage() = default;

    virtual Read read(const QString &key) = 0;
    // Replaces the value whole: afterwards the key holds either the old or the new value.
    virtual bool write(const QString &key, const QByteArray &data, QString *error) = 0;
    virtual void remove(const QString &key) = 0;
    // Keeps a copy of data that could not be read beside the key, never over an earlier copy;
    // returns where it went, or empty when it could not be kept.
    virtual QString keepAside(const QString &key, const QByteArray &data) = 0;
};

} // namespace lirwen
