#include "ui/HistoryListModel.h"

#include "history/DictationHistory.h"
#include "platform/Clock.h"
#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"

#include <QSet>

namespace lirwen {

using namespace std::chrono_literals;

HistoryListModel::HistoryListModel(const DictationRowServices &services, UserDefaults &defaults, QObject *parent)
    : QAbstractListModel(parent)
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
        updateRows();
        noteStateChange(controlIdentity(), emptyBefore, false);
    });
    connect(&services.history, &DictationHistory::itemsChanged, this, &HistoryListModel::historyChanged);
    connect(&defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == sortOrderKey) {
            resetRows();
            emit controlIdentityChanged();
            emit menusChanged();
        } else if (key == privacyCalloutKey) {
            emit privacyCalloutDismissedChanged();
        }
    });
    m_indexes = SourceFilterIndexes::build(services.history.items(), services.appNames, services.locale, &m_foldCache);
    m_rows = filteredHistoryItems(
        services.history.items(), m_indexes, effectiveSourceFilterKey(), m_debouncedSearchText, sortOrder());
}

HistoryListModel::~HistoryListModel() = default;

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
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

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return { { IdRole, "itemId" }, { TextRole, "itemText" } };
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

void HistoryListModel::cancelSearchDebounce()
{
    m_searchDebounce->stop();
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
        resetRows();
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

DictationRowState *HistoryListModel::makeRow(int row, QObject *parent)
{
    // A delegate shows one row at a time: when it is reused or its index moves, the row state
    // it had goes.
    if (parent)
        for (DictationRowState *old : parent->findChildren<DictationRowState *>(Qt::FindDirectChildrenOnly))
            old->deleteLater();
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return new DictationRowState(m_rows.at(row), m_services, parent);
}

void HistoryListModel::historyChanged()
{
    const QString identityBefore = controlIdentity();
    const QString emptyBefore = emptyStateDescription();
    m_indexes
        = SourceFilterIndexes::build(m_services.history.items(), m_services.appNames, m_services.locale, &m_foldCache);
    if (controlIdentity() != identityBefore)
        resetRows();
    else
        updateRows();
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

void HistoryListModel::resetRows()
{
    beginResetModel();
    m_rows = filteredHistoryItems(
        m_services.history.items(), m_indexes, effectiveSourceFilterKey(), m_debouncedSearchText, sortOrder());
    endResetModel();
    emit countChanged();
}

void HistoryListModel::updateRows()
{
    // Removes vanished rows, inserts new ones and updates changed ones in place, so the view
    // keeps its scroll position; when kept rows change their order, the list starts again.
    const QList<DictationItem> next = filteredHistoryItems(
        m_services.history.items(), m_indexes, effectiveSourceFilterKey(), m_debouncedSearchText, sortOrder());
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
    qsizetype kept = 0;
    for (const DictationItem &item : next) {
        if (!keptIDs.contains(item.id))
            continue;
        if (m_rows.at(kept).id != item.id) {
            resetRows();
            return;
        }
        ++kept;
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        const DictationItem &item = next.at(i);
        if (i < m_rows.size() && m_rows.at(i).id == item.id) {
            if (!(m_rows.at(i) == item)) {
                // A changed record is a new row: its delegate builds a new view model.
                beginRemoveRows({}, int(i), int(i));
                m_rows.removeAt(i);
                endRemoveRows();
                beginInsertRows({}, int(i), int(i));
                m_rows.insert(i, item);
                endInsertRows();
            }
            continue;
        }
        beginInsertRows({}, int(i), int(i));
        m_rows.insert(i, item);
        endInsertRows();
    }
    if (m_rows.size() != countBefore)
        emit countChanged();
}

} // namespace lirwen
