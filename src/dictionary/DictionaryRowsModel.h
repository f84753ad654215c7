#pragma once

#include "dictionary/DictionaryListRow.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// The rows the dictionary page lists, in their sorted and filtered order.
class DictionaryRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by DictionaryPageViewModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        IsVocabularyRole,
        TermRole,
        FromRole,
        ToRole,
        LearnedAutomaticallyRole,
    };

    explicit DictionaryRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<DictionaryListRow> &rows() const { return m_rows; }
    // Gives back the rows it held, for the caller to free where it suits.
    QList<DictionaryListRow> setRows(QList<DictionaryListRow> rows);

signals:
    void countChanged();

private:
    QList<DictionaryListRow> m_rows;
};

} // namespace lirwen
