#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QVariant>
#include <optional>

namespace lirwen {

// The user's defaults: typed values under string keys, kept exactly as given. The types are
// bool, integer (qint64), double, string, list, dictionary, data (QByteArray) and date
// (QDateTime); lists and dictionaries hold the same types. This class keeps them in memory
// (tests use it as it is); JsonFileUserDefaults also keeps them on disk.
// Readers ask for the type they expect and get none when the stored value has another type.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    explicit UserDefaults(QObject *parent = nullptr);

    QVariant object(const QString &key) const; // invalid when absent
    bool contains(const QString &key) const;
    QStringList keys() const;

    // Stores a value; an invalid QVariant removes the key. Values of other types are refused
    // (logged) and leave the key as it was.
    void set(const QString &key, const QVariant &value);
    void remove(const QString &key);

    std::optional<bool> boolValue(const QString &key) const;
    // The loose Boolean reading of whatever is stored: a number is true when not zero, a text
    // when it starts (after spaces, a sign and zeros) with Y, y, T, t or a digit 1-9; anything else is false.
    bool boolReading(const QString &key) const;
    std::optional<qint64> integerValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const; // integers read as doubles too
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QVariantList> listValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const; // every element a string
    std::optional<QVariantMap> dictionaryValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;
    std::optional<QDateTime> dateValue(const QString &key) const;

    // A value in the stored form, or an invalid QVariant when it has no stored form.
    static QVariant normalized(const QVariant &value);

    // Keeps the value stored under `key` beside it, under `key` and StoredFile's suffix of
    // its data (of its JSON form when it is no data), before the caller may replace it. That
    // key, or none when nothing is stored or another value already holds that key.
    std::optional<QString> keepAside(const QString &key);

signals:
    void valueChanged(const QString &key);

protected:
    // Called after every change, on the changing thread, outside the lock.
    virtual void didChange(const QString &key) { Q_UNUSED(key); }
    QVariantMap snapshot() const;
    void replaceAll(QVariantMap values); // no signals: for loading

private:
    mutable QReadWriteLock m_lock;
    QVariantMap m_values;
};

} // namespace lirwen
