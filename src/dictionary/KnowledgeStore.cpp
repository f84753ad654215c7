#include "dictionary/KnowledgeStore.h"

#include "app/CrashReporting.h"
#include "dictionary/DictionaryError.h"
#include "platform/JSONReader.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace lirwen {

namespace {

QList<KnowledgeEntry> decodeEntries(const QByteArray &data)
{
    JSONRecords<KnowledgeEntry> read = JSONReader::parseArray(data, &KnowledgeEntry::fromJson);
    if (read.fault && read.fault->kind == JSONArrayFault::Kind::NotJSON)
        throw DictionaryError(DictionaryError::Kind::NotJSON, read.fault->parserMessage);
    if (read.fault)
        throw DictionaryError(DictionaryError::Kind::WrongType, KnowledgeStore::defaultsKey);
    return std::move(read.records);
}

} // namespace

KnowledgeStore::KnowledgeStore(UserDefaults &defaults, bool shouldPersist, QObject *parent)
    : QObject(parent)
    , m_shouldPersist(shouldPersist)
    , m_defaults(defaults)
{
}

void KnowledgeStore::setEntries(const QList<KnowledgeEntry> &entries)
{
    const bool changed = entries != m_entries;
    m_entries = entries;
    saveEntries();
    if (changed)
        emit entriesChanged();
}

void KnowledgeStore::loadEntries()
{
    if (!m_shouldPersist)
        return;
    const std::optional<QByteArray> data = m_defaults.dataValue(defaultsKey);
    if (!data) {
        // A value of another type: kept, as the next change writes over it.
        if (m_defaults.contains(defaultsKey))
            keepUnreadableDataAside();
        return;
    }
    try {
        setEntries(decodeEntries(*data));
    } catch (const DictionaryError &error) {
        CrashReporting::captureError(error.platformError());
        keepUnreadableDataAside();
    }
}

void KnowledgeStore::keepUnreadableDataAside()
{
    // The next change replaces the stored data with the entries added from then on.
    const std::optional<QString> key = m_defaults.keepAside(defaultsKey);
    if (!key) {
        Log::error("loadEntries()", QStringLiteral("Could not keep the unreadable knowledge entries aside"),
            LogCategory::system, { { QStringLiteral("key"), defaultsKey } });
        return;
    }
    m_keptAsideKey = *key;
    Log::error("loadEntries()", QStringLiteral("Kept the unreadable knowledge entries aside"), LogCategory::system,
        { { QStringLiteral("key"), m_keptAsideKey } });
}

void KnowledgeStore::saveEntries()
{
    if (!m_shouldPersist)
        return;
    QJsonArray array;
    for (const KnowledgeEntry &entry : std::as_const(m_entries))
        array.append(entry.toJson());
    m_defaults.set(defaultsKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

KnowledgeEntry KnowledgeStore::addEntry(const QString &name, const QString &description, const QString &value)
{
    const KnowledgeEntry entry { QUuid::createUuid(), name, description, value };
    m_entries.append(entry);
    saveEntries();
    emit entriesChanged();
    return entry;
}

void KnowledgeStore::deleteEntry(const QUuid &id)
{
    m_entries.removeIf([&id](const KnowledgeEntry &entry) { return entry.id == id; });
    saveEntries();
    emit entriesChanged();
}

void KnowledgeStore::moveEntries(const QSet<int> &fromOffsets, int toOffset)
{
    QList<KnowledgeEntry> moved;
    QList<KnowledgeEntry> kept;
    int destination = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (fromOffsets.contains(i)) {
            moved.append(m_entries[i]);
        } else {
            kept.append(m_entries[i]);
            if (i < toOffset)
                ++destination;
        }
    }
    for (int i = 0; i < moved.size(); ++i)
        kept.insert(destination + i, moved[i]);
    m_entries = kept;
    saveEntries();
    emit entriesChanged();
}

} // namespace lirwen
