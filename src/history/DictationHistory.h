#pragma once

#include "history/DictationHistoryProjection.h"
#include "history/DictationHistoryStore.h"

#include <QCoroTask>
#include <QObject>
#include <QUuid>
#include <memory>
#include <optional>

namespace lirwen {

// The one main-thread face of the dictation history: it hands every change to its store,
// which saves and projects on its own thread, and publishes each returned projection whole.
class DictationHistory final : public QObject {
    Q_OBJECT
    Q_PROPERTY(lirwen::DictationItemList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(lirwen::DictationHistoryHomeSummary homeSummary READ homeSummary NOTIFY homeSummaryChanged)
    Q_PROPERTY(lirwen::DictationStatsSnapshots statsSnapshots READ statsSnapshots NOTIFY statsSnapshotsChanged)
    Q_PROPERTY(lirwen::DictationActivityGridMetrics currentActivityMetrics READ currentActivityMetrics NOTIFY
            currentActivityMetricsChanged)
public:
    explicit DictationHistory(DictationHistoryStore::Services services, QObject *parent = nullptr);
    ~DictationHistory() override;

    // Completed and failed entries of the current user, newest first; never "processing".
    const DictationItemList &items() const { return m_items; }
    const DictationHistoryHomeSummary &homeSummary() const { return m_homeSummary; }
    const DictationStatsSnapshots &statsSnapshots() const { return m_statsSnapshots; }
    const DictationActivityGridMetrics &currentActivityMetrics() const { return m_currentActivityMetrics; }

    // For callers that change the store directly and then apply() what it returns.
    DictationHistoryStore &store() { return *m_store; }
    std::optional<QUuid> userID() const { return m_userID; }
    bool isGuest() const { return m_isGuest; }

    // Each change reaches the store in call order and publishes the projection it returns.
    QCoro::Task<void> setUser(std::optional<QUuid> userID, bool isGuest);
    QCoro::Task<void> addItem(DictationItem item);
    QCoro::Task<void> replaceItem(QUuid id, DictationItem item);
    QCoro::Task<void> removeItem(QUuid id);
    QCoro::Task<void> clearAll();
    // Published only when the account is the current user by the time the merge is done.
    QCoro::Task<void> adoptGuestHistory(QUuid guestID, QUuid accountID);

    // Publishes all four values at once, then notifies, in this order, those that changed:
    // items, homeSummary, statsSnapshots, currentActivityMetrics. Lists of entries count as
    // unchanged when they are the same shared data, which is how the store hands them back.
    void apply(const DictationHistoryProjection &projection);

signals:
    void itemsChanged();
    void homeSummaryChanged();
    void statsSnapshotsChanged();
    void currentActivityMetricsChanged();

private:
    QCoro::Task<void> publish(QCoro::Task<DictationHistoryProjection> change);

    std::unique_ptr<DictationHistoryStore> m_store;
    std::optional<QUuid> m_userID;
    bool m_isGuest = false;
    DictationItemList m_items;
    DictationHistoryHomeSummary m_homeSummary;
    DictationStatsSnapshots m_statsSnapshots;
    DictationActivityGridMetrics m_currentActivityMetrics;
};

} // namespace lirwen
