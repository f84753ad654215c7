#pragma once

#include "dictionary/KnowledgeEntry.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace lirwen {

class KnowledgeStore;

// The knowledge page: one row per entry of the store, edited in place. A keystroke changes one
// row (dataChanged), never the whole list: a reset would make every row's fields again and
// take the focus from the field being typed in.
class KnowledgePageViewModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the main window and passed in as a required property")
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY isEmptyChanged)
public:
    enum Role { EntryIdRole = Qt::UserRole + 1, NameRole, DescriptionRole, ValueRole };
    enum class Field { Name, Description, Value };
    Q_ENUM(Field)

    explicit KnowledgePageViewModel(KnowledgeStore &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isEmpty() const { return m_entries.isEmpty(); }

    // Writes one field of the entry with that id exactly as typed; an entry that is gone is
    // left alone.
    Q_INVOKABLE void setField(const QString &entryId, lirwen::KnowledgePageViewModel::Field field, const QString &text);
    // Appends an entry with three empty fields.
    Q_INVOKABLE void addEntry();
    Q_INVOKABLE void deleteEntry(const QString &entryId);
    // A drag: the rows at `fromOffsets` go before the row that stood at `toOffset`.
    Q_INVOKABLE void moveEntries(const QList<int> &fromOffsets, int toOffset);

signals:
    void isEmptyChanged();

private:
    void syncFromStore();

    KnowledgeStore &m_store;
    QList<KnowledgeEntry> m_entries; // what the rows show
};

} // namespace lirwen
