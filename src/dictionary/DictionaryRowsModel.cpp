#include "dictionary/DictionaryRowsModel.h"

namespace lirwen {

DictionaryRowsModel::DictionaryRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int DictionaryRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DictionaryRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DictionaryListRow &row = m_rows.at(index.row());
    switch (role) {
    case RowIdRole:
        return row.id();
    case IsVocabularyRole:
        return row.isVocabulary();
    case TermRole:
        return row.isVocabulary() ? row.term().term : QString();
    case FromRole:
        return row.isVocabulary() ? QString() : row.rule().from;
    case ToRole:
        return row.isVocabulary() ? QString() : row.rule().to;
    case LearnedAutomaticallyRole:
        return row.isVocabulary() && row.term().learnedAutomatically;
    default:
        return {};
    }
}

QHash<int, QByteArray> DictionaryRowsModel::roleNames() const
{
    return { { RowIdRole, "rowId" }, { IsVocabularyRole, "isVocabulary" }, { TermRole, "term" }, { FromRole, "from" },
        { ToRole, "to" }, { LearnedAutomaticallyRole, "learnedAutomatically" } };
}

QList<DictionaryListRow> DictionaryRowsModel::setRows(QList<DictionaryListRow> rows)
{
    const int before = count();
    beginResetModel();
    std::swap(m_rows, rows);
    endResetModel();
    if (count() != before)
        emit countChanged();
    return rows;
}

} // namespace lirwen
