#include "dictionary/KnowledgePageViewModel.h"

#include "dictionary/KnowledgeStore.h"
#include "platform/UuidText.h"

#include <algorithm>

namespace lirwen {

namespace {

QList<QUuid> idsOf(const QList<KnowledgeEntry> &entries)
{
    QList<QUuid> ids;
    ids.reserve(entries.size());
    for (const KnowledgeEntry &entry : entries)
        ids.append(entry.id);
    return ids;
}

// The list without the element at `index`.
template <typename T> QList<T> without(QList<T> list, qsizetype index)
{
    list.removeAt(index);
    return list;
}

// The index of the one element `before` lost to become `after`, or -1.
qsizetype removedIndex(const QList<QUuid> &before, const QList<QUuid> &after)
{
    if (after.size() + 1 != before.size())
        return -1;
    const qsizetype index = std::mismatch(after.begin(), after.end(), before.begin()).first - after.begin();
    return without(before, index) == after ? index : -1;
}

} // namespace

KnowledgePageViewModel::KnowledgePageViewModel(KnowledgeStore &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_entries(store.entries())
{
    connect(&store, &KnowledgeStore::entriesChanged, this, &KnowledgePageViewModel::syncFromStore);
}

int KnowledgePageViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant KnowledgePageViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const KnowledgeEntry &entry = m_entries.at(index.row());
    switch (role) {
    case EntryIdRole:
        return UuidText::of(entry.id);
    case NameRole:
        return entry.name;
    case DescriptionRole:
        return entry.description;
    case ValueRole:
        return entry.value;
    default:
        return {};
    }
}

QHash<int, QByteArray> KnowledgePageViewModel::roleNames() const
{
    return { { EntryIdRole, "entryId" }, { NameRole, "name" }, { DescriptionRole, "entryDescription" },
        { ValueRole, "value" } };
}

void KnowledgePageViewModel::setField(const QString &entryId, Field field, const QString &text)
{
    const std::optional<QUuid> id = UuidText::parse(entryId);
    if (!id)
        return;
    QList<KnowledgeEntry> entries = m_store.entries();
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const KnowledgeEntry &e) { return e.id == *id; });
    if (it == entries.end())
        return; // deleted while its field still held the focus
    switch (field) {
    case Field::Name:
        it->name = text;
        break;
    case Field::Description:
        it->description = text;
        break;
    case Field::Value:
        it->value = text;
        break;
    }
    m_store.setEntries(entries);
}

void KnowledgePageViewModel::addEntry()
{
    m_store.addEntry(QString(), QString(), QString());
}

void KnowledgePageViewModel::deleteEntry(const QString &entryId)
{
    if (const std::optional<QUuid> id = UuidText::parse(entryId))
        m_store.deleteEntry(*id);
}

void KnowledgePageViewModel::moveEntries(const QList<int> &fromOffsets, int toOffset)
{
    m_store.moveEntries(QSet<int>(fromOffsets.begin(), fromOffsets.end()), toOffset);
}

void KnowledgePageViewModel::syncFromStore()
{
    const QList<KnowledgeEntry> &next = m_store.entries();
    const QList<QUuid> before = idsOf(m_entries);
    const QList<QUuid> after = idsOf(next);
    const bool wasEmpty = m_entries.isEmpty();

    if (before == after) {
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (m_entries.at(i) == next.at(i))
                continue;
            m_entries[i] = next.at(i);
            emit dataChanged(index(int(i)), index(int(i)));
        }
    } else if (after.size() == before.size() + 1
        && std::mismatch(before.begin(), before.end(), after.begin()).first == before.end()) {
        beginInsertRows({}, int(before.size()), int(before.size()));
        m_entries = next;
        endInsertRows();
    } else if (const qsizetype removed = removedIndex(before, after); removed >= 0) {
        beginRemoveRows({}, int(removed), int(removed));
        m_entries = next;
        endRemoveRows();
    } else {
        // One row moved keeps every other row's delegate; anything else starts afresh.
        int from = -1;
        int to = -1;
        for (qsizetype i = 0; i < before.size() && before.size() == after.size() && from < 0; ++i) {
            QList<QUuid> moved = without(before, i);
            const qsizetype target = after.indexOf(before.at(i));
            if (target < 0)
                break;
            moved.insert(target, before.at(i));
            if (moved == after) {
                from = int(i);
                to = int(target);
            }
        }
        if (from >= 0 && from != to) {
            beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
            m_entries.move(from, to);
            endMoveRows();
            for (qsizetype i = 0; i < next.size(); ++i) {
                if (m_entries.at(i) == next.at(i))
                    continue;
                m_entries[i] = next.at(i);
                emit dataChanged(index(int(i)), index(int(i)));
            }
        } else {
            beginResetModel();
            m_entries = next;
            endResetModel();
        }
    }
    if (wasEmpty != m_entries.isEmpty())
        emit isEmptyChanged();
}

} // namespace lirwen
