#pragma once

#include "history/DictationItemList.h"
#include "ui/DictationRowState.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

// Dictations shown as rows: a new list inserts, removes, moves and replaces rows instead of
// resetting, so a view keeps its delegates, its scroll position and what their rows hold.
// A delegate's row state follows its record, not its index.
class DictationItemListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY countChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, TextRole };

    explicit DictationItemListModel(const DictationRowServices &services, QObject *parent = nullptr);
    ~DictationItemListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isEmpty() const { return m_rows.isEmpty(); }
    int count() const { return int(m_rows.size()); }
    const DictationItemList &rows() const { return m_rows; }

    // The row state of the row `parent` (the delegate) shows, owned by it, so rows exist only
    // while shown. A delegate whose index moves while it shows the same record (a row inserted
    // above) keeps its state: an open feedback sheet, a retry under way.
    Q_INVOKABLE lirwen::DictationRowState *makeRow(int row, QObject *parent);

    // Moves the rows to `next`, one row per entry, an id that repeats included: vanished rows
    // go, kept rows in another order move, new ones come in, a changed record is replaced.
    void setRows(const DictationItemList &next);
    void resetRows(const DictationItemList &next);

signals:
    void countChanged();

private:
    const DictationRowServices &m_services;
    DictationItemList m_rows;
};

} // namespace lirwen
