#pragma once

#include "platform/ComponentError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace lirwen {

// A JSON body that does not have the shape a payload needs. The message is the decoder's
// fixed text; the key path is kept for debugging only.
// Crash reports carry it in the coder's read-error domain and codes.
class JSONDecodingError : public ComponentError {
public:
    enum class Kind { DataCorrupted, KeyNotFound, ValueNotFound, TypeMismatch };

    JSONDecodingError(Kind kind, QString keyPath);

    Kind kind() const { return m_kind; }
    const QString &keyPath() const { return m_keyPath; }

private:
    Kind m_kind;
    QString m_keyPath;
};

// A value that JSON cannot carry (a number that is not finite).
class JSONEncodingError : public ComponentError {
public:
    enum class Kind { InvalidValue };

    explicit JSONEncodingError(QString keyPath);
    Kind kind() const { return Kind::InvalidValue; }
};

// Strict reads of one JSON object, as a payload decoder needs them: a required member that is
// missing or null, or a member of the wrong type, fails the whole payload; optional members may
// be missing or null; unknown members are ignored.
class JSONReader {
public:
    // Throws TypeMismatch when the value is not an object.
    explicit JSONReader(const QJsonValue &value, QString keyPath = {});

    // Parses a whole body: it must be valid UTF-8 and JSON.
    static QJsonValue parse(const QByteArray &body);

    QString string(const QString &key) const;
    std::optional<QString> optionalString(const QString &key) const;
    bool boolean(const QString &key) const;
    std::optional<bool> optionalBoolean(const QString &key) const;
    double number(const QString &key) const;
    std::optional<double> optionalNumber(const QString &key) const;
    // A number with a whole value that fits 64 bits; 2.5 is a type mismatch.
    std::optional<qint64> optionalInteger(const QString &key) const;
    JSONReader object(const QString &key) const;
    std::optional<JSONReader> optionalObject(const QString &key) const;
    QJsonArray array(const QString &key) const;

    const QJsonObject &json() const { return m_object; }
    QString keyPath(const QString &key) const;

    // For encoders: a number JSON can carry, or JSONEncodingError.
    static QJsonValue finiteNumber(double value, const QString &keyPath);

private:
    QJsonValue required(const QString &key) const;
    QJsonValue required(const QString &key, QJsonValue::Type type) const;
    std::optional<QJsonValue> optional(const QString &key) const;
    std::optional<QJsonValue> optional(const QString &key, QJsonValue::Type type) const;

    QJsonObject m_object;
    QString m_keyPath;
};

} // namespace lirwen
