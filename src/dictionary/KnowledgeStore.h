#pragma once

#include "dictionary/KnowledgeEntry.h"

#include <QList>
#include <QObject>
#include <QSet>

namespace lirwen {

class UserDefaults;

// The user's knowledge entries in the order the user arranged them, kept under
// "settings.knowledge" in the user defaults as the data of a compact JSON array and written
// whole after every change.
class KnowledgeStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<lirwen::KnowledgeEntry> entries READ entries WRITE setEntries NOTIFY entriesChanged)
public:
    static inline const QString defaultsKey = QStringLiteral("settings.knowledge");

    // A store made with `shouldPersist` false neither loads nor saves (previews and tests).
    explicit KnowledgeStore(UserDefaults &defaults, bool shouldPersist = true, QObject *parent = nullptr);

    const QList<KnowledgeEntry> &entries() const { return m_entries; }
    bool shouldPersist() const { return m_shouldPersist; }
    // Saves in every case; notifies only when the list differs.
    void setEntries(const QList<KnowledgeEntry> &entries);

    void loadEntries();
    void saveEntries();

    KnowledgeEntry addEntry(const QString &name, const QString &description, const QString &value);
    void deleteEntry(const QUuid &id);
    // Moves the entries at `fromOffsets`, in their order, before the entry that stood at
    // `toOffset` (the count means the end), as a list's drag-to-reorder reports it.
    void moveEntries(const QSet<int> &fromOffsets, int toOffset);

    // The user-defaults key under which unreadable stored data was kept, or empty.
    QString keptAsideKey() const { return m_keptAsideKey; }

signals:
    void entriesChanged();

private:
    void keepUnreadableDataAside();

    bool m_shouldPersist;
    QList<KnowledgeEntry> m_entries;
    UserDefaults &m_defaults;
    QString m_keptAsideKey;
};

} // namespace lirwen
