#include "ui/DictationItemListModel.h"

#include <QSet>

namespace lirwen {

DictationItemListModel::DictationItemListModel(const DictationRowServices &services, QObject *parent)
    : QAbstractListModel(parent)
    , m_services(services)
{
}

DictationItemListModel::~DictationItemListModel() = default;

int DictationItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DictationItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DictationItem &item = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return item.id.toString(QUuid::WithoutBraces);
    case TextRole:
        return DictationRowPresentation::laidOutText(item.enhancedText);
    default:
        return {};
    }
}

QHash<int, QByteArray> DictationItemListModel::roleNames() const
{
    return { { IdRole, "itemId" }, { TextRole, "itemText" } };
}

DictationRowState *DictationItemListModel::makeRow(int row, QObject *parent)
{
    const DictationItem *item = row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
    DictationRowState *kept = nullptr;
    // A delegate whose row went (removed, or pooled) keeps the row state it showed until it
    // shows another: its card reads it to the end.
    if (!item && parent)
        return parent->findChild<DictationRowState *>(QString(), Qt::FindDirectChildrenOnly);
    if (parent) {
        for (DictationRowState *old : parent->findChildren<DictationRowState *>(Qt::FindDirectChildrenOnly)) {
            if (!kept && item && old->viewModel()->item() == *item)
                kept = old;
            else
                old->deleteLater();
        }
    }
    if (kept || !item)
        return kept;
    return new DictationRowState(*item, m_services, parent);
}

void DictationItemListModel::resetRows(const DictationItemList &next)
{
    beginResetModel();
    m_rows = next;
    endResetModel();
    emit countChanged();
}

void DictationItemListModel::setRows(const DictationItemList &next)
{
    const qsizetype countBefore = m_rows.size();
    QSet<QUuid> nextIDs;
    for (const DictationItem &item : next)
        nextIDs.insert(item.id);
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (nextIDs.contains(m_rows.at(i).id))
            continue;
        qsizetype first = i;
        while (first > 0 && !nextIDs.contains(m_rows.at(first - 1).id))
            --first;
        beginRemoveRows({}, int(first), int(i));
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first;
    }
    QSet<QUuid> keptIDs;
    for (const DictationItem &item : std::as_const(m_rows))
        keptIDs.insert(item.id);
    // Kept rows in another order move, with their delegates.
    qsizetype kept = 0;
    for (const DictationItem &item : next) {
        if (!keptIDs.contains(item.id))
            continue;
        if (m_rows.at(kept).id != item.id) {
            qsizetype from = kept + 1;
            while (m_rows.at(from).id != item.id)
                ++from;
            beginMoveRows({}, int(from), int(from), {}, int(kept));
            m_rows.move(from, kept);
            endMoveRows();
        }
        ++kept;
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        const DictationItem &item = next.at(i);
        if (i < m_rows.size() && m_rows.at(i).id == item.id) {
            if (!m_rows.entryEquals(i, next, i)) {
                // A changed record is a new row: its delegate builds a new view model.
                beginRemoveRows({}, int(i), int(i));
                m_rows.removeAt(i);
                endRemoveRows();
                beginInsertRows({}, int(i), int(i));
                m_rows.insertFrom(i, next, i);
                endInsertRows();
            }
            continue;
        }
        beginInsertRows({}, int(i), int(i));
        m_rows.insertFrom(i, next, i);
        endInsertRows();
    }
    if (m_rows.size() != countBefore)
        emit countChanged();
}

} // namespace lirwen
