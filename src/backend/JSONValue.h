#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

namespace lirwen {

// An arbitrary JSON value with value semantics. Numbers are doubles; a number that came in as
// a JSON integer also keeps its exact 64-bit value, so identifiers and counts the backend sends
// go back unchanged.
class JSONValue {
public:
    enum class Kind { String, Number, Bool, Object, Array, Null };
    using Object = QMap<QString, JSONValue>;
    using Array = QList<JSONValue>;

    JSONValue(); // null
    static JSONValue null() { return {}; }
    static JSONValue string(QString text);
    static JSONValue number(double value);
    static JSONValue integer(qint64 value);
    static JSONValue boolean(bool value);
    static JSONValue object(Object members);
    static JSONValue array(Array elements);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    const QString &toString() const { return m_string; }
    double toNumber() const { return m_number; }
    std::optional<qint64> exactInteger() const { return m_integer; }
    bool toBool() const { return m_bool; }
    const Object &toObject() const;
    const Array &toArray() const;
    // The member of an object, or none (also for a value that is no object).
    std::optional<JSONValue> member(const QString &key) const;

    static JSONValue fromJson(const QJsonValue &json);
    // None when the text is not JSON.
    static std::optional<JSONValue> parse(const QByteArray &json);
    // None when the value holds a number JSON cannot write (infinite or not a number).
    std::optional<QJsonValue> toJson() const;
    // Compact JSON text; "{}" when the value cannot be written.
    QString jsonString() const;

    // A copy in which every "tool-call" part whose "toolCallId" equals the identifier has
    // "input" set to the new input.
    JSONValue replacingToolCallInput(const QString &toolCallId, const JSONValue &input) const;

    friend bool operator==(const JSONValue &a, const JSONValue &b);

private:
    Kind m_kind = Kind::Null;
    QString m_string;
    double m_number = 0;
    std::optional<qint64> m_integer;
    bool m_bool = false;
    // Shared and never changed after construction, so copies behave as independent values.
    std::shared_ptr<const Object> m_object;
    std::shared_ptr<const Array> m_array;
};

} // namespace lirwen
