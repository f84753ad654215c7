#pragma once

#include "ui/DictationItemListModel.h"
#include "ui/HistoryListPresentation.h"

#include <QtQml/qqmlregistration.h>
#include <memory>

namespace lirwen {

class UserDefaults;

// The history list tab: the rows of the history after the source filter, the search (150 ms
// after the last keystroke) and the sort order, with the menus' labels and entries. A change
// of the history inserts, removes and updates rows; a new filter or order resets the list.
// The search and the filter last one visit of the page; the order stays.
class HistoryListModel final : public lirwen::DictationItemListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString debouncedSearchText READ debouncedSearchText NOTIFY debouncedSearchTextChanged)
    Q_PROPERTY(QString selectedSourceFilterKey READ selectedSourceFilterKey WRITE setSelectedSourceFilterKey NOTIFY
            selectedSourceFilterKeyChanged)
    Q_PROPERTY(QString controlIdentity READ controlIdentity NOTIFY controlIdentityChanged)
    Q_PROPERTY(QString emptyStateDescription READ emptyStateDescription NOTIFY emptyStateDescriptionChanged)
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY menusChanged)
    Q_PROPERTY(QVariantList filterEntries READ filterEntries NOTIFY menusChanged)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY menusChanged)
    Q_PROPERTY(QVariantList sortEntries READ sortEntries NOTIFY menusChanged)
    Q_PROPERTY(bool privacyCalloutDismissed READ privacyCalloutDismissed NOTIFY privacyCalloutDismissedChanged)
public:
    static inline const QString sortOrderKey = QStringLiteral("history.sortOrder");
    static inline const QString privacyCalloutKey = QStringLiteral("history.privacyCallout.dismissed");

    HistoryListModel(const DictationRowServices &services, UserDefaults &defaults, QObject *parent = nullptr);
    ~HistoryListModel() override;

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
    const SourceFilterIndexes &indexes() const { return m_indexes; }
    QString filterLabel() const;
    QVariantList filterEntries() const;
    QString sortLabel() const;
    QVariantList sortEntries() const;
    bool privacyCalloutDismissed() const;
    Q_INVOKABLE void dismissPrivacyCallout();

    // Leaving the page: the search, a pending one and the filter go.
    Q_INVOKABLE void pageLeft();

signals:
    void searchTextChanged();
    void debouncedSearchTextChanged();
    void selectedSourceFilterKeyChanged();
    void controlIdentityChanged();
    void emptyStateDescriptionChanged();
    void menusChanged();
    void privacyCalloutDismissedChanged();

private:
    void historyChanged();
    DictationItemList filteredRows() const;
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
};

} // namespace lirwen
