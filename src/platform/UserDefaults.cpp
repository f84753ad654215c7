#include "platform/UserDefaults.h"

#include "platform/Log.h"
#include "platform/StoredFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace lirwen {

UserDefaults::UserDefaults(QObject *parent)
    : QObject(parent)
{
}

QVariant UserDefaults::normalized(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON has no NaN or infinity: storing one would make the whole file unreadable.
        if (!std::isfinite(value.toDouble()))
            return {};
        return QVariant(value.toDouble());
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::LongLong:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return {};
        return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? value : QVariant();
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &s : value.toStringList())
            list << s;
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &item : value.toList()) {
            QVariant n = normalized(item);
            if (!n.isValid())
                return {};
            list << n;
        }
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap in = value.toMap();
        for (auto it = in.begin(); it != in.end(); ++it) {
            QVariant n = normalized(it.value());
            if (!n.isValid())
                return {};
            map.insert(it.key(), n);
        }
        return map;
    }
    default:
        return {};
    }
}

std::optional<QString> UserDefaults::keepAside(const QString &key)
{
    const QVariant value = object(key);
    if (!value.isValid())
        return std::nullopt;
    const QByteArray data = value.typeId() == QMetaType::QByteArray
        ? value.toByteArray()
        : QJsonDocument(QJsonArray { QJsonValue::fromVariant(value) }).toJson(QJsonDocument::Compact);
    const QString asideKey = key + StoredFile::asideSuffix(data);
    // An equal copy from an earlier run is kept as it is; anything else there is not ours.
    if (!contains(asideKey))
        set(asideKey, value);
    if (object(asideKey) != value)
        return std::nullopt;
    return asideKey;
}

QVariant UserDefaults::object(const QString &key) const
{
    QReadLocker lock(&m_lock);
    return m_values.value(key);
}

bool UserDefaults::contains(const QString &key) const
{
    QReadLocker lock(&m_lock);
    return m_values.contains(key);
}

QStringList UserDefaults::keys() const
{
    QReadLocker lock(&m_lock);
    return m_values.keys();
}

void UserDefaults::set(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    const QVariant stored = normalized(value);
    if (!stored.isValid()) {
        Log::error("set(_:forKey:)", QStringLiteral("Refused a value of a type user defaults cannot keep"),
            LogCategory::system,
            { { QStringLiteral("key"), key }, { QStringLiteral("type"), QString::fromLatin1(value.typeName()) } });
        return;
    }
    {
        QWriteLocker lock(&m_lock);
        m_values.insert(key, stored);
    }
    didChange(key);
    emit valueChanged(key);
}

void UserDefaults::remove(const QString &key)
{
    {
        QWriteLocker lock(&m_lock);
        if (m_values.remove(key) == 0)
            return;
    }
    didChange(key);
    emit valueChanged(key);
}

std::optional<bool> UserDefaults::boolValue(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

bool UserDefaults::boolReading(const QString &key) const
{
    const QVariant v = object(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    case QMetaType::QString: {
        // Spaces, then an optional sign and leading zeros, as the platform's reading does.
        const QString text = v.toString();
        qsizetype i = 0;
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        while (i < text.size() && text[i] == u'0')
            ++i;
        return i < text.size() && QStringLiteral("YyTt123456789").contains(text[i]);
    }
    default:
        return false;
    }
}

std::optional<qint64> UserDefaults::integerValue(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return v.toLongLong();
}

std::optional<double> UserDefaults::doubleValue(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return v.toDouble();
}

std::optional<QString> UserDefaults::stringValue(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QVariantList> UserDefaults::listValue(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return v.toList();
}

std::optional<QStringList> UserDefaults::stringListValue(const QString &key) const
{
    const auto list = listValue(key);
    if (!list)
        return std::nullopt;
    QStringList out;
    for (const QVariant &item : *list) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

std::optional<QVariantMap> UserDefaults::dictionaryValue(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

std::optional<QByteArray> UserDefaults::dataValue(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

std::optional<QDateTime> UserDefaults::dateValue(const QString &key) const
{
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    return v.toDateTime();
}

QVariantMap UserDefaults::snapshot() const
{
    QReadLocker lock(&m_lock);
    return m_values;
}

void UserDefaults::replaceAll(QVariantMap values)
{
    QWriteLocker lock(&m_lock);
    m_values = std::move(values);
}

} // namespace lirwen
