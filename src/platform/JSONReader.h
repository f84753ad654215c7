#pragma once

#include "platform/ComponentError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <type_traits>
#include <utility>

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

// Why a body is not a JSON array of records, for the caller to turn into its own error.
struct JSONArrayFault {
    enum class Kind { NotJSON, NotAnArray };
    Kind kind;
    QString parserMessage; // Qt's parser's, for NotJSON
};

// The records read from a JSON array. With a fault nothing was read. Records whose decoder
// threw the error type the caller skips are left out and counted; the first one is named.
template <typename Record> struct JSONRecords {
    QList<Record> records;
    std::optional<JSONArrayFault> fault;
    qsizetype elementCount = 0;
    qsizetype skippedCount = 0;
    qsizetype firstSkippedIndex = -1;
    QString firstSkippedMessage;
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

    // A stored list of records: a JSON array whose elements `decode` (QJsonValue -> Record)
    // reads in order. With `Skipped` void a decoder's error goes to the caller, so one bad
    // record fails the list; else a record whose decoder throws `Skipped` is left out. A body
    // that is not JSON gives the parser's message, which the stores' errors carry.
    template <typename Skipped = void, typename Decode> static auto parseArray(const QByteArray &body, Decode &&decode);
    // The same for an array already parsed, such as a member of a stored object.
    template <typename Skipped = void, typename Decode>
    static auto parseArray(const QJsonValue &value, Decode &&decode);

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

    // Qt's reading of a whole body, with the parser's message when it is not JSON.
    static std::optional<QJsonValue> parseDocument(const QByteArray &body, QString &parserMessage);
};

template <typename Skipped, typename Decode> auto JSONReader::parseArray(const QJsonValue &value, Decode &&decode)
{
    using Record = std::decay_t<std::invoke_result_t<Decode &, const QJsonValue &>>;
    JSONRecords<Record> read;
    if (!value.isArray()) {
        read.fault = JSONArrayFault { JSONArrayFault::Kind::NotAnArray, {} };
        return read;
    }
    const QJsonArray array = value.toArray();
    read.elementCount = array.size();
    read.records.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        if constexpr (std::is_void_v<Skipped>) {
            read.records.append(decode(array.at(i)));
        } else {
            try {
                read.records.append(decode(array.at(i)));
            } catch (const Skipped &error) {
                if (read.skippedCount++ == 0) {
                    read.firstSkippedIndex = i;
                    read.firstSkippedMessage = error.message();
                }
            }
        }
    }
    return read;
}

template <typename Skipped, typename Decode> auto JSONReader::parseArray(const QByteArray &body, Decode &&decode)
{
    QString parserMessage;
    const std::optional<QJsonValue> value = parseDocument(body, parserMessage);
    if (!value) {
        decltype(parseArray<Skipped>(QJsonValue(), decode)) read;
        read.fault = JSONArrayFault { JSONArrayFault::Kind::NotJSON, parserMessage };
        return read;
    }
    return parseArray<Skipped>(*value, decode);
}

} // namespace lirwen
