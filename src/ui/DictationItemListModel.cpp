#include "ui/DictationItemListModel.h"

#include <QHash>
#include <algorithm>

namespace lirwen {

namespace {

struct RowMatch {
    qsizetype target = -1; // its entry in the new list; -1: the row goes
    bool changed = false; // paired with another record of its id
};

// Pairs each row with an entry of the new list. A history may repeat an id (restored, edited,
// or written by another build; it is shown as stored), so a row pairs with an entry of its id
// not taken yet: first one with an equal record, so that its delegate stays, then the first
// left in order, which replaces it.
QList<RowMatch> matchRows(const DictationItemList &rows, const DictationItemList &next)
{
    QHash<QUuid, qsizetype> firstOfID;
    firstOfID.reserve(next.size());
    QList<qsizetype> nextOfSameID(next.size(), -1);
    for (qsizetype j = next.size() - 1; j >= 0; --j) {
        const auto known = firstOfID.find(next.at(j).id);
        if (known == firstOfID.end()) {
            firstOfID.insert(next.at(j).id, j);
        } else {
            nextOfSameID[j] = *known;
            *known = j;
        }
    }
    QList<bool> taken(next.size(), false);
    QList<RowMatch> matches(rows.size());
    const auto pair = [&](bool equalOnly) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (matches.at(i).target >= 0)
                continue;
            const auto first = firstOfID.constFind(rows.at(i).id);
            for (qsizetype j = first == firstOfID.cend() ? -1 : *first; j >= 0; j = nextOfSameID.at(j)) {
                if (taken.at(j) || (equalOnly && !rows.entryEquals(i, next, j)))
                    continue;
                taken[j] = true;
                matches[i] = { j, !equalOnly };
                break;
            }
        }
    };
    pair(true);
    pair(false);
    return matches;
}

} // namespace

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
    QList<RowMatch> matches = matchRows(m_rows, next);
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (matches.at(i).target >= 0)
            continue;
        qsizetype first = i;
        while (first > 0 && matches.at(first - 1).target < 0)
            --first;
        beginRemoveRows({}, int(first), int(i));
        m_rows.remove(first, i - first + 1);
        matches.remove(first, i - first + 1);
        endRemoveRows();
        i = first;
    }
    // Kept rows in another order move, with their delegates: row `kept` takes the kept entry
    // that comes next in `next`.
    QList<qsizetype> order;
    order.reserve(matches.size());
    for (const RowMatch &match : std::as_const(matches))
        order << match.target;
    std::sort(order.begin(), order.end());
    for (qsizetype kept = 0; kept < m_rows.size(); ++kept) {
        if (matches.at(kept).target == order.at(kept))
            continue;
        qsizetype from = kept + 1;
        while (matches.at(from).target != order.at(kept))
            ++from;
        beginMoveRows({}, int(from), int(from), {}, int(kept));
        m_rows.move(from, kept);
        matches.move(from, kept);
        endMoveRows();
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (i < m_rows.size() && matches.at(i).target == i) {
            if (matches.at(i).changed) {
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
        matches.insert(i, { i, false });
        endInsertRows();
    }
    if (m_rows.size() != countBefore)
        emit countChanged();
}

} // namespace lirwen
