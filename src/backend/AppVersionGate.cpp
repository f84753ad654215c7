#include "backend/AppVersionGate.h"

#include "app/AppInfo.h"
#include "app/VersionNumber.h"
#include "backend/APIConfiguration.h"
#include "platform/Log.h"

#include <QCoroSignal>
#include <QPointer>

namespace lirwen {

AppVersionGate::AppVersionGate(
    AppAPIClient apiClient, Clock &clock, std::optional<QString> applicationVersion, QObject *parent)
    : QObject(parent)
    , m_apiClient(std::move(apiClient))
    , m_clock(clock)
    , m_applicationVersion(std::move(applicationVersion))
{
}

AppVersionGate::~AppVersionGate()
{
    m_loopCancellation.cancel();
}

AppVersionGate &AppVersionGate::shared()
{
    static AppVersionGate *gate = [] {
        const AppInfo info = AppInfo::main();
        return new AppVersionGate(AppAPIClient(APIHTTPClient(APIConfiguration::resolveBaseURLString(std::nullopt, info),
                                      APIHTTPClient::sharedSession(), SystemClock::shared())),
            SystemClock::shared(), info.stringValue(AppInfo::Key::Version));
    }();
    return *gate;
}

void AppVersionGate::start()
{
    if (m_loopRunning)
        return;
    m_loopRunning = true;
    runLoop();
}

QCoro::Task<void> AppVersionGate::runLoop()
{
    QPointer<AppVersionGate> self(this);
    const CancellationToken cancellation = m_loopCancellation;
    Clock *clock = &m_clock;
    try {
        while (!cancellation.isCancelled()) {
            co_await self->refreshPolicy();
            if (!self || cancellation.isCancelled())
                co_return;
            // The continuous clock: time asleep counts toward the six hours.
            co_await clock->sleep(refreshPeriod, cancellation);
            if (!self)
                co_return;
        }
    } catch (const std::exception &e) {
        Log::error("start()", QStringLiteral("Version policy loop ended"), LogCategory::app,
            { { QStringLiteral("error"), QString::fromUtf8(e.what()) } });
    }
}

QCoro::Task<void> AppVersionGate::refreshPolicy()
{
    QPointer<AppVersionGate> self(this);
    if (m_inFlightRefresh) {
        co_await qCoro(this, &AppVersionGate::refreshFinished);
        co_return;
    }
    // Spacing on the continuous clock, not the wall clock: a clock set back must not hold
    // refreshes off until it catches up, and time asleep counts as time passed.
    const Duration now = m_clock.continuousNow();
    if (m_lastRefreshStartedAt && now - *m_lastRefreshStartedAt < minimumRefreshSpacing)
        co_return;
    m_lastRefreshStartedAt = now;
    m_inFlightRefresh = true;
    co_await fetchAndApplyPolicy();
    if (!self)
        co_return;
    m_inFlightRefresh = false;
    emit refreshFinished();
}

QCoro::Task<void> AppVersionGate::fetchAndApplyPolicy()
{
    QPointer<AppVersionGate> self(this);
    const AppAPIClient client = m_apiClient;
    std::optional<AppVersionPolicy> policy;
    try {
        policy = co_await client.fetchVersionPolicy(m_loopCancellation);
    } catch (...) {
        // The client has reported its own failure; the last known minimum stays in force.
    }
    if (!self)
        co_return;
    if (!policy) {
        setLastPolicyRefreshSucceeded(false);
        co_return;
    }
    std::optional<QString> minimum;
    if (policy->minimumVersion) {
        const QString trimmed = policy->minimumVersion->trimmed();
        if (!trimmed.isEmpty())
            minimum = trimmed;
    }
    setPolicyMinimumVersion(minimum);
    setLastPolicyRefreshSucceeded(true);
}

bool AppVersionGate::isUpdateRequired() const
{
    if (!m_policyMinimumVersion)
        return false;
    const QString minimum = m_policyMinimumVersion->trimmed();
    if (minimum.isEmpty())
        return false;
    const QString version = m_applicationVersion.value_or(QString()).trimmed();
    return isVersionLowerThan(version, minimum);
}

void AppVersionGate::setPolicyMinimumVersion(std::optional<QString> version)
{
    if (m_policyMinimumVersion == version)
        return;
    m_policyMinimumVersion = std::move(version);
    emit policyMinimumVersionChanged();
}

void AppVersionGate::setLastPolicyRefreshSucceeded(bool succeeded)
{
    if (m_lastPolicyRefreshSucceeded == succeeded)
        return;
    m_lastPolicyRefreshSucceeded = succeeded;
    emit lastPolicyRefreshSucceededChanged();
}

} // namespace lirwen
