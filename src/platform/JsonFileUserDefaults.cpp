#include "platform/JsonFileUserDefaults.h"

#include "platform/Log.h"
#include "platform/StoredFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace lirwen {

namespace {

const QString formatName = QStringLiteral("pelko-user-defaults");
constexpr qint64 maxExactJsonInteger = (qint64(1) << 53);

} // namespace

JsonFileUserDefaults::JsonFileUserDefaults(QString filePath, QObject *parent)
    : UserDefaults(parent)
    , m_filePath(std::move(filePath))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &JsonFileUserDefaults::saveInBackground);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &JsonFileUserDefaults::saveInBackground);
    load();
}

JsonFileUserDefaults::~JsonFileUserDefaults()
{
    sync();
}

QJsonValue JsonFileUserDefaults::encodeValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJsonObject { { QStringLiteral("bool"), value.toBool() } };
    case QMetaType::LongLong: {
        const qint64 n = value.toLongLong();
        if (n > -maxExactJsonInteger && n < maxExactJsonInteger)
            return QJsonObject { { QStringLiteral("int"), double(n) } };
        return QJsonObject { { QStringLiteral("int"), QString::number(n) } };
    }
    case QMetaType::Double:
        return QJsonObject { { QStringLiteral("double"), value.toDouble() } };
    case QMetaType::QString:
        return QJsonObject { { QStringLiteral("string"), value.toString() } };
    case QMetaType::QByteArray:
        return QJsonObject { { QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()) } };
    case QMetaType::QDateTime:
        return QJsonObject { { QStringLiteral("date"), value.toDateTime().toUTC().toString(Qt::ISODateWithMs) } };
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &item : value.toList())
            array.append(encodeValue(item));
        return QJsonObject { { QStringLiteral("list"), array } };
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), encodeValue(it.value()));
        return QJsonObject { { QStringLiteral("dictionary"), object } };
    }
    default:
        return QJsonValue::Undefined;
    }
}

QVariant JsonFileUserDefaults::decodeValue(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    if (object.size() != 1)
        return {};
    const QString type = object.begin().key();
    const QJsonValue v = object.begin().value();
    if (type == u"bool" && v.isBool())
        return v.toBool();
    if (type == u"int") {
        // Small integers are JSON numbers; anything else under "int" is not ours.
        if (v.isDouble()) {
            const double d = v.toDouble();
            if (d != std::trunc(d) || d <= -double(maxExactJsonInteger) || d >= double(maxExactJsonInteger))
                return {};
            return QVariant::fromValue<qint64>(qint64(d));
        }
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        return ok ? QVariant::fromValue<qint64>(n) : QVariant();
    }
    if (type == u"double" && v.isDouble())
        return v.toDouble();
    if (type == u"string" && v.isString())
        return v.toString();
    if (type == u"data" && v.isString()) {
        auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? QVariant(*decoded) : QVariant();
    }
    if (type == u"date" && v.isString()) {
        const QDateTime date = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    if (type == u"list" && v.isArray()) {
        QVariantList list;
        for (const QJsonValue &item : v.toArray()) {
            QVariant decoded = decodeValue(item);
            if (!decoded.isValid())
                return {};
            list << decoded;
        }
        return list;
    }
    if (type == u"dictionary" && v.isObject()) {
        QVariantMap map;
        const QJsonObject inner = v.toObject();
        for (auto it = inner.begin(); it != inner.end(); ++it) {
            QVariant decoded = decodeValue(it.value());
            if (!decoded.isValid())
                return {};
            map.insert(it.key(), decoded);
        }
        return map;
    }
    return {};
}

void JsonFileUserDefaults::load()
{
    if (const int removed = StoredFile::removeLeftovers(m_filePath)) {
        Log::notice("load()", QStringLiteral("Removed what an interrupted settings save left"), LogCategory::system,
            { { QStringLiteral("path"), m_filePath }, { QStringLiteral("count"), QString::number(removed) } });
    }
    QFile file(m_filePath);
    if (!file.exists())
        return;
    QString problem;
    QByteArray bytes;
    bool bytesRead = false;
    QJsonObject stored;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        QJsonParseError parseError {};
        bytes = file.readAll();
        bytesRead = file.error() == QFileDevice::NoError;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
        file.close();
        const QJsonObject root = doc.object();
        if (parseError.error != QJsonParseError::NoError)
            problem = parseError.errorString();
        else if (root.value(QStringLiteral("format")).toString() != formatName
            || !root.value(QStringLiteral("values")).isObject())
            problem = QStringLiteral("not a user-defaults file");
        else
            stored = root.value(QStringLiteral("values")).toObject();
    }

    if (!problem.isEmpty()) {
        // Keep what could not be read; the program starts empty and never writes over it.
        const std::optional<QString> moved = StoredFile::moveAside(m_filePath);
        m_movedAsidePath = moved.value_or(QString());
        Log::error("load()",
            moved
                ? QStringLiteral("Settings file could not be read; moved it aside and started with empty settings")
                : QStringLiteral("Settings file could not be read nor moved aside; changes are saved once it is kept"),
            LogCategory::system,
            { { QStringLiteral("path"), m_filePath }, { QStringLiteral("moved_to"), m_movedAsidePath },
                { QStringLiteral("error"), problem } });
        // A file whose bytes are in hand is kept before the first save; one that could not be
        // read at all is never written over.
        if (!moved && bytesRead)
            m_keepBeforeSaving = bytes;
        else if (!moved)
            m_filePath.clear();
        return;
    }

    QVariantMap values;
    QStringList unreadableKeys;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QVariant value = decodeValue(it.value());
        if (value.isValid())
            values.insert(it.key(), value);
        else
            unreadableKeys << it.key();
    }
    replaceAll(std::move(values));
    if (!unreadableKeys.isEmpty())
        keepUnreadableValuesAside(bytes, unreadableKeys);
}

void JsonFileUserDefaults::keepUnreadableValuesAside(const QByteArray &bytes, const QStringList &keys)
{
    // The next save drops the unreadable values, so the file as it was is kept first.
    const std::optional<QString> kept = StoredFile::keepAside(m_filePath, bytes);
    for (const QString &key : keys) {
        Log::error("load()",
            kept
                ? QStringLiteral("Settings value could not be read; kept the settings file aside and loaded the others")
                : QStringLiteral("Settings value could not be read nor kept aside; changes are saved once it is kept"),
            LogCategory::system,
            { { QStringLiteral("path"), m_filePath }, { QStringLiteral("key"), key },
                { QStringLiteral("kept_at"), kept.value_or(QString()) } });
    }
    if (!kept)
        m_keepBeforeSaving = bytes;
}

void JsonFileUserDefaults::didChange(const QString &)
{
    m_dirty = true;
    // Changes may come from any thread; the timer lives on ours.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_saveTimer.isActive())
                m_saveTimer.start();
        },
        Qt::AutoConnection);
}

void JsonFileUserDefaults::saveInBackground()
{
    if (!m_dirty.exchange(false))
        return;
    // A copy of the map shares its values: the caller's share is this, whatever their size.
    m_writer.post([this, all = snapshot()] { write(all); });
}

bool JsonFileUserDefaults::sync()
{
    m_writer.waitForIdle();
    if (!m_dirty.exchange(false))
        return true;
    return write(snapshot());
}

bool JsonFileUserDefaults::write(const QVariantMap &all)
{
    if (m_filePath.isEmpty())
        return false;
    StoredFile::WriteResult written;
    if (m_keepBeforeSaving && !StoredFile::keepAside(m_filePath, *m_keepBeforeSaving)) {
        written.error = QStringLiteral("The settings file that could not be read could not be kept aside");
    } else {
        m_keepBeforeSaving.reset();
        QJsonObject values;
        for (auto it = all.begin(); it != all.end(); ++it)
            values.insert(it.key(), encodeValue(it.value()));
        const QJsonObject root { { QStringLiteral("format"), formatName }, { QStringLiteral("version"), 1 },
            { QStringLiteral("values"), values } };
        written = StoredFile::write(m_filePath, QJsonDocument(root).toJson(QJsonDocument::Indented));
    }
    if (written) {
        if (m_failing.exchange(false)) {
            Log::notice("sync()", QStringLiteral("Wrote the settings file again"), LogCategory::system,
                { { QStringLiteral("path"), m_filePath } });
        }
        QMetaObject::invokeMethod(this, &JsonFileUserDefaults::stopRetrying, Qt::AutoConnection);
        return true;
    }
    // The values stay in memory; the next change, sync() or the retry timer writes them.
    m_dirty = true;
    if (!m_failing.exchange(true)) {
        Log::error("sync()", QStringLiteral("Could not write the settings file"), LogCategory::system,
            { { QStringLiteral("path"), m_filePath }, { QStringLiteral("error"), written.error } });
    }
    QMetaObject::invokeMethod(this, &JsonFileUserDefaults::scheduleRetry, Qt::AutoConnection);
    return false;
}

void JsonFileUserDefaults::scheduleRetry()
{
    if (m_retryTimer.isActive())
        return;
    m_retryTimer.start(m_retryDelayMs);
    m_retryDelayMs = std::min(m_retryDelayMs * 2, longestRetryDelayMs);
}

void JsonFileUserDefaults::stopRetrying()
{
    m_retryTimer.stop();
    m_retryDelayMs = firstRetryDelayMs;
}

} // namespace lirwen
