#pragma once

#include "ui/DictationRowState.h"
#include "ui/HistoryListPresentation.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace lirwen {

class UserDefaults;

// The history list tab: the rows of the history after the source filter, the search (150 ms
// after the last keystroke) and the sort order, with the menus' labels and entries. A change
// of the history inserts, removes and updates rows; a new filter or order resets the list.
class HistoryListModel final : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString debouncedSearchText READ debouncedSearchText NOTIFY debouncedSearchTextChanged)
    Q_PROPERTY(QString selectedSourceFilterKey READ selectedSourceFilterKey WRITE setSelectedSourceFilterKey NOTIFY
            selectedSourceFilterKeyChanged)
    Q_PROPERTY(QString controlIdentity READ controlIdentity NOTIFY controlIdentityChanged)
    Q_PROPERTY(QString emptyStateDescription READ emptyStateDescription NOTIFY emptyStateDescriptionChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY countChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY menusChanged)
    Q_PROPERTY(QVariantList filterEntries READ filterEntries NOTIFY menusChanged)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY menusChanged)
    Q_PROPERTY(QVariantList sortEntries READ sortEntries NOTIFY menusChanged)
    Q_PROPERTY(bool privacyCalloutDismissed READ privacyCalloutDismissed NOTIFY privacyCalloutDismissedChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, TextRole };

    static inline const QString sortOrderKey = QStringLiteral("history.sortOrder");
    static inline const QString privacyCalloutKey = QStringLiteral("history.privacyCallout.dismissed");

    HistoryListModel(const DictationRowServices &services, UserDefaults &defaults, QObject *parent = nullptr);
    ~HistoryListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString debouncedSearchText() const { return m_debouncedSearchText; }
    QString selectedSourceFilterKey() const { return m_selectedKey; }
    void setSelectedSourceFilterKey(const QString &key);
    QString effectiveSourceFilterKey() const;
    QString sortOrderRawValue() const;
    HistorySortOrder sortOrder() const { return historySortOrder(sortOrderRawValue()); }
    Q_INVOKABLE void setSortOrder(const QString &rawValue);
    QString controlIdentity() const;
    QString emptyStateDescription() const;
    bool isEmpty() const { return m_rows.isEmpty(); }
    int count() const { return int(m_rows.size()); }
    const QList<DictationItem> &rows() const { return m_rows; }
    const SourceFilterIndexes &indexes() const { return m_indexes; }
    QString filterLabel() const;
    QVariantList filterEntries() const;
    QString sortLabel() const;
    QVariantList sortEntries() const;
    bool privacyCalloutDismissed() const;
    Q_INVOKABLE void dismissPrivacyCallout();

    // The row's state, owned by `parent` (the delegate), so rows exist only while shown.
    Q_INVOKABLE lirwen::DictationRowState *makeRow(int row, QObject *parent);
    // Drops a pending search, as leaving the page does.
    Q_INVOKABLE void cancelSearchDebounce();

signals:
    void searchTextChanged();
    void debouncedSearchTextChanged();
    void selectedSourceFilterKeyChanged();
    void controlIdentityChanged();
    void emptyStateDescriptionChanged();
    void countChanged();
    void menusChanged();
    void privacyCalloutDismissedChanged();

private:
    void historyChanged();
    void updateRows();
    void resetRows();
    void noteStateChange(const QString &identityBefore, const QString &emptyBefore, bool menus);
    QString titleOf(const QString &key) const;

    const DictationRowServices &m_services;
    UserDefaults &m_defaults;
    std::unique_ptr<ClockTimer> m_searchDebounce;
    QString m_searchText;
    QString m_debouncedSearchText;
    QString m_pendingSearch;
    QString m_selectedKey;
    SourceFilterIndexes m_indexes;
    SourceFilterIndexes::FoldCache m_foldCache;
    QList<DictationItem> m_rows;
};

} // namespace lirwen
