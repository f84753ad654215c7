#include "backend/JSONValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace lirwen {

JSONValue::JSONValue() = default;

JSONValue JSONValue::string(QString text)
{
    JSONValue v;
    v.m_kind = Kind::String;
    v.m_string = std::move(text);
    return v;
}

JSONValue JSONValue::number(double value)
{
    JSONValue v;
    v.m_kind = Kind::Number;
    v.m_number = value;
    return v;
}

JSONValue JSONValue::integer(qint64 value)
{
    JSONValue v = number(double(value));
    v.m_integer = value;
    return v;
}

JSONValue JSONValue::boolean(bool value)
{
    JSONValue v;
    v.m_kind = Kind::Bool;
    v.m_bool = value;
    return v;
}

JSONValue JSONValue::object(Object members)
{
    JSONValue v;
    v.m_kind = Kind::Object;
    v.m_object = std::make_shared<const Object>(std::move(members));
    return v;
}

JSONValue JSONValue::array(Array elements)
{
    JSONValue v;
    v.m_kind = Kind::Array;
    v.m_array = std::make_shared<const Array>(std::move(elements));
    return v;
}

const JSONValue::Object &JSONValue::toObject() const
{
    static const Object empty;
    return m_object ? *m_object : empty;
}

const JSONValue::Array &JSONValue::toArray() const
{
    static const Array empty;
    return m_array ? *m_array : empty;
}

std::optional<JSONValue> JSONValue::member(const QString &key) const
{
    if (m_kind != Kind::Object)
        return std::nullopt;
    const auto it = m_object->constFind(key);
    if (it == m_object->constEnd())
        return std::nullopt;
    return *it;
}

JSONValue JSONValue::fromJson(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return boolean(json.toBool());
    case QJsonValue::Double:
        // Qt keeps a JSON integer that fits in 64 bits as an integer.
        if (json.toVariant().typeId() == QMetaType::LongLong)
            return integer(json.toInteger());
        return number(json.toDouble());
    case QJsonValue::String:
        return string(json.toString());
    case QJsonValue::Array: {
        Array elements;
        for (const QJsonValue &e : json.toArray())
            elements.append(fromJson(e));
        return array(std::move(elements));
    }
    case QJsonValue::Object: {
        Object members;
        const QJsonObject o = json.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            members.insert(it.key(), fromJson(it.value()));
        return object(std::move(members));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return null();
}

std::optional<JSONValue> JSONValue::parse(const QByteArray &json)
{
    // Wrapped, so that a bare scalar is read as well as an object or array.
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + json + "]", &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        return std::nullopt;
    return fromJson(doc.array().at(0));
}

std::optional<QJsonValue> JSONValue::toJson() const
{
    switch (m_kind) {
    case Kind::String:
        return QJsonValue(m_string);
    case Kind::Number:
        if (m_integer)
            return QJsonValue(*m_integer);
        if (!std::isfinite(m_number))
            return std::nullopt;
        return QJsonValue(m_number);
    case Kind::Bool:
        return QJsonValue(m_bool);
    case Kind::Object: {
        QJsonObject o;
        for (auto it = m_object->begin(); it != m_object->end(); ++it) {
            auto v = it.value().toJson();
            if (!v)
                return std::nullopt;
            o.insert(it.key(), *v);
        }
        return QJsonValue(o);
    }
    case Kind::Array: {
        QJsonArray a;
        for (const JSONValue &e : *m_array) {
            auto v = e.toJson();
            if (!v)
                return std::nullopt;
            a.append(*v);
        }
        return QJsonValue(a);
    }
    case Kind::Null:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

QString JSONValue::jsonString() const
{
    const auto json = toJson();
    if (!json)
        return QStringLiteral("{}");
    // QJsonDocument writes only objects and arrays: write the value inside an array and unwrap.
    const QByteArray wrapped = QJsonDocument(QJsonArray { *json }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

JSONValue JSONValue::replacingToolCallInput(const QString &toolCallId, const JSONValue &input) const
{
    if (m_kind == Kind::Array) {
        Array out;
        out.reserve(m_array->size());
        for (const JSONValue &e : *m_array)
            out.append(e.replacingToolCallInput(toolCallId, input));
        return array(std::move(out));
    }
    if (m_kind != Kind::Object)
        return *this;
    const auto type = member(QStringLiteral("type"));
    const auto id = member(QStringLiteral("toolCallId"));
    if (type && type->kind() == Kind::String && type->toString() == u"tool-call" && id && id->kind() == Kind::String
        && id->toString() == toolCallId) {
        Object copy = *m_object;
        copy.insert(QStringLiteral("input"), input);
        return object(std::move(copy));
    }
    Object out;
    for (auto it = m_object->begin(); it != m_object->end(); ++it)
        out.insert(it.key(), it.value().replacingToolCallInput(toolCallId, input));
    return object(std::move(out));
}

bool operator==(const JSONValue &a, const JSONValue &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case JSONValue::Kind::String:
        return a.m_string == b.m_string;
    case JSONValue::Kind::Number:
        if (a.m_integer && b.m_integer)
            return *a.m_integer == *b.m_integer;
        return a.m_number == b.m_number;
    case JSONValue::Kind::Bool:
        return a.m_bool == b.m_bool;
    case JSONValue::Kind::Object:
        return a.toObject() == b.toObject();
    case JSONValue::Kind::Array:
        return a.toArray() == b.toArray();
    case JSONValue::Kind::Null:
        return true;
    }
    return false;
}

} // namespace lirwen
