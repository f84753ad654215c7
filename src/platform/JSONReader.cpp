#include "platform/JSONReader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>
#include <cmath>

namespace lirwen {

namespace {

const QString coderDomain = QStringLiteral("NSCocoaErrorDomain");
constexpr qint64 readCorruptCode = 4864;
constexpr qint64 valueNotFoundCode = 4865;
constexpr qint64 invalidValueCode = 4866;

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool isMissing(JSONDecodingError::Kind kind)
{
    return kind == JSONDecodingError::Kind::KeyNotFound || kind == JSONDecodingError::Kind::ValueNotFound;
}

} // namespace

JSONDecodingError::JSONDecodingError(Kind kind, QString keyPath)
    : ComponentError(coderDomain, isMissing(kind) ? valueNotFoundCode : readCorruptCode,
        isMissing(kind) ? QStringLiteral("The data couldn\u2019t be read because it is missing.")
                        : QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format."))
    , m_kind(kind)
    , m_keyPath(std::move(keyPath))
{
    if (!m_keyPath.isEmpty())
        addUserInfo(QStringLiteral("keyPath"), m_keyPath);
}

JSONEncodingError::JSONEncodingError(QString keyPath)
    : ComponentError(coderDomain, invalidValueCode,
        QStringLiteral("The data couldn\u2019t be written because it isn\u2019t in the correct format."))
{
    if (!keyPath.isEmpty())
        addUserInfo(QStringLiteral("keyPath"), keyPath);
}

JSONReader::JSONReader(const QJsonValue &value, QString keyPath)
    : m_keyPath(std::move(keyPath))
{
    if (value.isNull() || value.isUndefined())
        throw JSONDecodingError(JSONDecodingError::Kind::ValueNotFound, m_keyPath);
    if (!value.isObject())
        throw JSONDecodingError(JSONDecodingError::Kind::TypeMismatch, m_keyPath);
    m_object = value.toObject();
}

QJsonValue JSONReader::parse(const QByteArray &body)
{
    // Qt's parser would read broken UTF-8 with replacement characters; the body is corrupt.
    if (!isValidUtf8(body))
        throw JSONDecodingError(JSONDecodingError::Kind::DataCorrupted, {});
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        throw JSONDecodingError(JSONDecodingError::Kind::DataCorrupted, {});
    if (document.isArray())
        return document.array();
    return document.object();
}

std::optional<QJsonValue> JSONReader::parseDocument(const QByteArray &body, QString &parserMessage)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        parserMessage = error.errorString();
        return std::nullopt;
    }
    if (document.isArray())
        return document.array();
    return document.object();
}

QString JSONReader::keyPath(const QString &key) const
{
    return m_keyPath.isEmpty() ? key : m_keyPath + u'.' + key;
}

QJsonValue JSONReader::required(const QString &key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd())
        throw JSONDecodingError(JSONDecodingError::Kind::KeyNotFound, keyPath(key));
    if (it->isNull())
        throw JSONDecodingError(JSONDecodingError::Kind::ValueNotFound, keyPath(key));
    return *it;
}

std::optional<QJsonValue> JSONReader::optional(const QString &key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd() || it->isNull())
        return std::nullopt;
    return *it;
}

QJsonValue JSONReader::required(const QString &key, QJsonValue::Type type) const
{
    const QJsonValue v = required(key);
    if (v.type() != type)
        throw JSONDecodingError(JSONDecodingError::Kind::TypeMismatch, keyPath(key));
    return v;
}

std::optional<QJsonValue> JSONReader::optional(const QString &key, QJsonValue::Type type) const
{
    const auto v = optional(key);
    if (v && v->type() != type)
        throw JSONDecodingError(JSONDecodingError::Kind::TypeMismatch, keyPath(key));
    return v;
}

QString JSONReader::string(const QString &key) const
{
    return required(key, QJsonValue::String).toString();
}

std::optional<QString> JSONReader::optionalString(const QString &key) const
{
    const auto v = optional(key, QJsonValue::String);
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

bool JSONReader::boolean(const QString &key) const
{
    return required(key, QJsonValue::Bool).toBool();
}

std::optional<bool> JSONReader::optionalBoolean(const QString &key) const
{
    const auto v = optional(key, QJsonValue::Bool);
    return v ? std::optional<bool>(v->toBool()) : std::nullopt;
}

double JSONReader::number(const QString &key) const
{
    return required(key, QJsonValue::Double).toDouble();
}

std::optional<double> JSONReader::optionalNumber(const QString &key) const
{
    const auto v = optional(key, QJsonValue::Double);
    return v ? std::optional<double>(v->toDouble()) : std::nullopt;
}

std::optional<qint64> JSONReader::optionalInteger(const QString &key) const
{
    const auto v = optional(key, QJsonValue::Double);
    if (!v)
        return std::nullopt;
    // Qt keeps integers it parsed exactly; any other number must be whole and in range.
    const double d = v->toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::abs(d) > 9.2e18)
        throw JSONDecodingError(JSONDecodingError::Kind::DataCorrupted, keyPath(key));
    return v->toInteger(qint64(d));
}

JSONReader JSONReader::object(const QString &key) const
{
    return JSONReader(required(key), keyPath(key));
}

std::optional<JSONReader> JSONReader::optionalObject(const QString &key) const
{
    const auto v = optional(key);
    if (!v)
        return std::nullopt;
    return JSONReader(*v, keyPath(key));
}

QJsonArray JSONReader::array(const QString &key) const
{
    return required(key, QJsonValue::Array).toArray();
}

QJsonValue JSONReader::finiteNumber(double value, const QString &keyPath)
{
    if (!std::isfinite(value))
        throw JSONEncodingError(keyPath);
    return value;
}

} // namespace lirwen
