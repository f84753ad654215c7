#include "history/DictationHistory.h"

#include "platform/Clock.h"

#include <QPointer>

namespace lirwen {

DictationHistory::DictationHistory(DictationHistoryStore::Services services, QObject *parent)
    : QObject(parent), m_store(std::make_unique<DictationHistoryStore>(services))
{
    const DictationHistoryProjection initial = DictationHistoryProjection::empty(services.clock->now());
    m_items = initial.items;
    m_homeSummary = initial.homeSummary;
    m_statsSnapshots = initial.statsSnapshots;
    m_currentActivityMetrics = initial.currentActivityMetrics;
}

DictationHistory::~DictationHistory() = default;

QCoro::Task<void> DictationHistory::publish(QCoro::Task<DictationHistoryProjection> change)
{
    QPointer<DictationHistory> self(this);
    const DictationHistoryProjection projection = co_await std::move(change);
    if (self)
        apply(projection);
}

QCoro::Task<void> DictationHistory::setUser(std::optional<QUuid> userID, bool isGuest)
{
    if (userID == m_userID && isGuest == m_isGuest)
        co_return;
    // Recorded before suspending, so a second call with the same values returns above.
    m_userID = userID;
    m_isGuest = isGuest;
    co_await publish(m_store->setUser(userID, isGuest));
}

QCoro::Task<void> DictationHistory::addItem(DictationItem item)
{
    return publish(m_store->addItem(std::move(item)));
}

QCoro::Task<void> DictationHistory::replaceItem(QUuid id, DictationItem item)
{
    return publish(m_store->replaceItem(id, std::move(item)));
}

QCoro::Task<void> DictationHistory::removeItem(QUuid id)
{
    return publish(m_store->removeItem(id));
}

QCoro::Task<void> DictationHistory::clearAll()
{
    return publish(m_store->clearAll());
}

QCoro::Task<void> DictationHistory::adoptGuestHistory(QUuid guestID, QUuid accountID)
{
    QPointer<DictationHistory> self(this);
    const DictationHistoryProjection projection = co_await m_store->adoptGuestHistory(guestID, accountID);
    if (self && m_userID == accountID)
        apply(projection);
}

void DictationHistory::apply(const DictationHistoryProjection &projection)
{
    const bool itemsChanged = m_items != projection.items;
    const bool summaryChanged = m_homeSummary != projection.homeSummary;
    const bool snapshotsChanged = m_statsSnapshots != projection.statsSnapshots;
    const bool metricsChanged = m_currentActivityMetrics != projection.currentActivityMetrics;
    // All four first, so an observer of any signal reads one consistent projection.
    m_items = projection.items;
    m_homeSummary = projection.homeSummary;
    m_statsSnapshots = projection.statsSnapshots;
    m_currentActivityMetrics = projection.currentActivityMetrics;
    if (itemsChanged)
        emit this->itemsChanged();
    if (summaryChanged)
        emit homeSummaryChanged();
    if (snapshotsChanged)
        emit statsSnapshotsChanged();
    if (metricsChanged)
        emit currentActivityMetricsChanged();
}

} // namespace lirwen
