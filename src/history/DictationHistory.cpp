#include "history/DictationHistory.h"

#include "platform/Clock.h"

#include <QPointer>

namespace lirwen {

DictationHistory::DictationHistory(DictationHistoryStore::Services services, QObject *parent)
    : QObject(parent)
    , m_store(std::make_unique<DictationHistoryStore>(services))
{
    const DictationHistoryProjection initial = DictationHistoryProjection::empty(services.clock.now());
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

namespace {

// The store hands out an unchanged list as the same shared data, so identity tells.
bool sameList(const DictationItemList &a, const DictationItemList &b)
{
    return a.size() == b.size() && (a.isEmpty() || a.isSharedWith(b));
}

bool sameSnapshots(const DictationStatsSnapshots &a, const DictationStatsSnapshots &b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
        const DictationStatsSnapshot &other = b[it.key()];
        if (!sameList(it->filteredItems, other.filteredItems) || it->totalWords != other.totalWords
            || it->averageWPM != other.averageWPM || it->topSources != other.topSources)
            return false;
    }
    return true;
}

bool sameSummary(const DictationHistoryHomeSummary &a, const DictationHistoryHomeSummary &b)
{
    return sameList(a.recentItems, b.recentItems) && a.totalDictations == b.totalDictations
        && a.totalWords == b.totalWords && a.averageWPM == b.averageWPM && a.currentStreak == b.currentStreak
        && a.topApps == b.topApps;
}

} // namespace

void DictationHistory::apply(const DictationHistoryProjection &projection)
{
    const bool itemsChanged = !sameList(m_items, projection.items);
    const bool summaryChanged = !sameSummary(m_homeSummary, projection.homeSummary);
    const bool snapshotsChanged = !sameSnapshots(m_statsSnapshots, projection.statsSnapshots);
    const bool metricsChanged = m_currentActivityMetrics != projection.currentActivityMetrics;
    // All four first, so an observer of any signal reads one consistent projection. The
    // values replaced may hold the last references to thousands of entries: they are freed
    // on the store's thread.
    DictationHistoryProjection replaced { std::exchange(m_items, projection.items),
        std::exchange(m_homeSummary, projection.homeSummary),
        std::exchange(m_statsSnapshots, projection.statsSnapshots),
        std::exchange(m_currentActivityMetrics, projection.currentActivityMetrics) };
    m_store->release(std::move(replaced));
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
