#pragma once

#include "backend/AppAPIClient.h"
#include "platform/Clock.h"

#include <QObject>
#include <optional>

namespace lirwen {

// Fetches the backend's minimum application version at launch and every six hours, and says
// whether this build is older than it. Main thread only.
class AppVersionGate : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString policyMinimumVersion READ policyMinimumVersionText NOTIFY policyMinimumVersionChanged)
    Q_PROPERTY(bool isUpdateRequired READ isUpdateRequired NOTIFY policyMinimumVersionChanged)
    Q_PROPERTY(bool lastPolicyRefreshSucceeded READ lastPolicyRefreshSucceeded NOTIFY lastPolicyRefreshSucceededChanged)

public:
    static constexpr std::chrono::seconds refreshPeriod { 21'600 };
    static constexpr std::chrono::seconds minimumRefreshSpacing { 60 };

    // `applicationVersion` is the bundle's short version string, none when it has none.
    AppVersionGate(
        AppAPIClient apiClient, Clock &clock, std::optional<QString> applicationVersion, QObject *parent = nullptr);
    ~AppVersionGate() override;

    // Made on first use with the configured backend; lives for the whole process.
    static AppVersionGate &shared();

    // Starts the refresh loop once; later calls do nothing.
    void start();
    bool isLoopRunning() const { return m_loopRunning; }

    // One refresh: joins one in flight, and skips when the last one started under 60 s ago.
    QCoro::Task<void> refreshPolicy();
    // The body of one refresh; absorbs every error, keeping the last known minimum.
    QCoro::Task<void> fetchAndApplyPolicy();

    const std::optional<QString> &policyMinimumVersion() const { return m_policyMinimumVersion; }
    QString policyMinimumVersionText() const { return m_policyMinimumVersion.value_or(QString()); }
    bool lastPolicyRefreshSucceeded() const { return m_lastPolicyRefreshSucceeded; }
    bool isRefreshInFlight() const { return m_inFlightRefresh; }
    // On the continuous clock, which is never set back.
    std::optional<Duration> lastRefreshStartedAt() const { return m_lastRefreshStartedAt; }
    bool isUpdateRequired() const;

signals:
    void policyMinimumVersionChanged();
    void lastPolicyRefreshSucceededChanged();
    void refreshFinished();

private:
    QCoro::Task<void> runLoop();
    void setPolicyMinimumVersion(std::optional<QString> version);
    void setLastPolicyRefreshSucceeded(bool succeeded);

    AppAPIClient m_apiClient;
    Clock &m_clock;
    std::optional<QString> m_applicationVersion;
    std::optional<QString> m_policyMinimumVersion;
    bool m_lastPolicyRefreshSucceeded = false;
    bool m_loopRunning = false;
    bool m_inFlightRefresh = false;
    std::optional<Duration> m_lastRefreshStartedAt;
    CancellationToken m_loopCancellation;
};

} // namespace lirwen
