#include "ui/HistoryListModel.h"

#include "history/DictationHistory.h"
#include "platform/Clock.h"
#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"

namespace lirwen {

using namespace std::chrono_literals;

HistoryListModel::HistoryListModel(const DictationRowServices &services, UserDefaults &defaults, QObject *parent)
    : DictationItemListModel(services, parent)
    , m_services(services)
    , m_defaults(defaults)
    , m_searchDebounce(services.clock.makeTimer(this))
{
    connect(m_searchDebounce.get(), &ClockTimer::timeout, this, [this] {
        if (m_pendingSearch == m_debouncedSearchText)
            return;
        const QString emptyBefore = emptyStateDescription();
        m_debouncedSearchText = m_pendingSearch;
        emit debouncedSearchTextChanged();
        setRows(filteredRows());
        noteStateChange(controlIdentity(), emptyBefore, false);
    });
    connect(&services.history, &DictationHistory::itemsChanged, this, &HistoryListModel::historyChanged);
    connect(&defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == sortOrderKey) {
            resetRows(filteredRows());
            emit controlIdentityChanged();
            emit menusChanged();
        } else if (key == privacyCalloutKey) {
            emit privacyCalloutDismissedChanged();
        }
    });
    m_indexes = SourceFilterIndexes::build(services.history.items(), services.appNames, services.locale, &m_foldCache);
    resetRows(filteredRows());
}

HistoryListModel::~HistoryListModel() = default;

DictationItemList HistoryListModel::filteredRows() const
{
    return filteredHistoryItems(
        m_services.history.items(), m_indexes, effectiveSourceFilterKey(), m_debouncedSearchText, sortOrder());
}

void HistoryListModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    const QString emptyBefore = emptyStateDescription();
    m_searchText = text;
    emit searchTextChanged();
    m_pendingSearch = UnicodeText::trimmed(text);
    m_searchDebounce->stop();
    m_searchDebounce->start(150ms, false);
    if (emptyStateDescription() != emptyBefore)
        emit emptyStateDescriptionChanged();
}

void HistoryListModel::pageLeft()
{
    m_searchDebounce->stop();
    m_pendingSearch.clear();
    const QString emptyBefore = emptyStateDescription();
    if (!m_searchText.isEmpty()) {
        m_searchText.clear();
        emit searchTextChanged();
    }
    if (!m_debouncedSearchText.isEmpty()) {
        m_debouncedSearchText.clear();
        emit debouncedSearchTextChanged();
        setRows(filteredRows());
    }
    if (emptyStateDescription() != emptyBefore)
        emit emptyStateDescriptionChanged();
    setSelectedSourceFilterKey(QString());
}

void HistoryListModel::setSelectedSourceFilterKey(const QString &key)
{
    if (key == m_selectedKey)
        return;
    const QString identityBefore = controlIdentity();
    const QString emptyBefore = emptyStateDescription();
    m_selectedKey = key;
    emit selectedSourceFilterKeyChanged();
    if (controlIdentity() != identityBefore)
        resetRows(filteredRows());
    noteStateChange(identityBefore, emptyBefore, true);
}

QString HistoryListModel::effectiveSourceFilterKey() const
{
    return !m_selectedKey.isEmpty() && m_indexes.availableKeys.contains(m_selectedKey) ? m_selectedKey : QString();
}

QString HistoryListModel::sortOrderRawValue() const
{
    return m_defaults.stringValue(sortOrderKey).value_or(rawValue(HistorySortOrder::NewestFirst));
}

void HistoryListModel::setSortOrder(const QString &value)
{
    m_defaults.set(sortOrderKey, value); // the defaults' change notice resets the list
}

QString HistoryListModel::controlIdentity() const
{
    return effectiveSourceFilterKey() + QLatin1Char('|') + sortOrderRawValue();
}

QString HistoryListModel::emptyStateDescription() const
{
    return historyEmptyStateDescription(
        !UnicodeText::trimmed(m_searchText).isEmpty(), !effectiveSourceFilterKey().isEmpty());
}

QString HistoryListModel::titleOf(const QString &key) const
{
    const auto it = m_indexes.menuTitles.constFind(key);
    if (it != m_indexes.menuTitles.constEnd())
        return *it;
    return key;
}

QString HistoryListModel::filterLabel() const
{
    const QString key = effectiveSourceFilterKey();
    return key.isEmpty() ? QStringLiteral("All apps") : titleOf(key);
}

QVariantList HistoryListModel::filterEntries() const
{
    const QString effective = effectiveSourceFilterKey();
    QVariantList entries;
    entries << QVariantMap { { QStringLiteral("key"), QString() },
        { QStringLiteral("title"), effective.isEmpty() ? QStringLiteral("✓ All apps") : QStringLiteral("All apps") },
        { QStringLiteral("divider"), false } };
    entries << QVariantMap { { QStringLiteral("divider"), true } };
    for (const QString &key : m_indexes.availableKeys)
        entries << QVariantMap { { QStringLiteral("key"), key },
            { QStringLiteral("title"), (key == effective ? QStringLiteral("✓ ") : QString()) + titleOf(key) },
            { QStringLiteral("divider"), false } };
    return entries;
}

QString HistoryListModel::sortLabel() const
{
    return historySortOrderTitle(sortOrder());
}

QVariantList HistoryListModel::sortEntries() const
{
    QVariantList entries;
    for (HistorySortOrder order : allHistorySortOrders)
        entries << QVariantMap { { QStringLiteral("key"), rawValue(order) },
            { QStringLiteral("title"),
                (order == sortOrder() ? QStringLiteral("✓ ") : QString()) + historySortOrderTitle(order) } };
    return entries;
}

bool HistoryListModel::privacyCalloutDismissed() const
{
    return m_defaults.boolValue(privacyCalloutKey).value_or(false);
}

void HistoryListModel::dismissPrivacyCallout()
{
    m_defaults.set(privacyCalloutKey, true);
}

void HistoryListModel::historyChanged()
{
    const QString identityBefore = controlIdentity();
    const QString emptyBefore = emptyStateDescription();
    m_indexes
        = SourceFilterIndexes::build(m_services.history.items(), m_services.appNames, m_services.locale, &m_foldCache);
    if (controlIdentity() != identityBefore)
        resetRows(filteredRows());
    else
        setRows(filteredRows());
    noteStateChange(identityBefore, emptyBefore, true);
}

void HistoryListModel::noteStateChange(const QString &identityBefore, const QString &emptyBefore, bool menus)
{
    if (controlIdentity() != identityBefore)
        emit controlIdentityChanged();
    if (emptyStateDescription() != emptyBefore)
        emit emptyStateDescriptionChanged();
    if (menus)
        emit menusChanged();
}

} // namespace lirwen
